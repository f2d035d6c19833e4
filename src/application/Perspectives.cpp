#include "application/Perspectives.h"

#include <initializer_list>

namespace
{

using druv::IPageLayout;
using enum IPageLayout::Relationship;

constexpr char kDataManager[] = "org.vesk.views.datamanager";
constexpr char kSwitcher[] = "org.vesk.views.perspectiveswitcher";
constexpr char kNavigator[] = "org.vesk.views.imagenavigator";

void Add(IPageLayout& layout, const char* viewId, IPageLayout::Relationship side, float ratio,
         const std::string& referenceId)
{
  layout.AddView(viewId, /*closable=*/false, side, ratio, referenceId);
}

/// Opens the column left of the editor area, with that view in it.
void StartColumn(IPageLayout& layout, const char* viewId)
{
  Add(layout, viewId, LEFT, 0.3f, layout.GetEditorArea());
}

/// The column with a task view, below the data manager.
void StartTaskColumn(IPageLayout& layout, const char* taskId, float dataManagerRatio)
{
  StartColumn(layout, taskId);
  Add(layout, kDataManager, TOP, dataManagerRatio, taskId);
}

void AddNavigatorAboveSwitcher(IPageLayout& layout)
{
  Add(layout, kNavigator, TOP, 0.9f, kSwitcher);
}

/// The navigator and the switcher, below a part that keeps `ratio` of its height.
void EndColumn(IPageLayout& layout, float ratio, const char* partId)
{
  Add(layout, kSwitcher, BOTTOM, ratio, partId);
  AddNavigatorAboveSwitcher(layout);
}

void StackUnclosable(IPageLayout& layout, druv::FolderLayout& folder, std::initializer_list<const char*> viewIds)
{
  for (const char* viewId : viewIds)
    folder.AddView(viewId);
  for (const char* viewId : viewIds)
    layout.GetViewLayout(viewId).closable = false;
}

} // namespace

void QveskSegmentationPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kTask[] = "org.vesk.views.segmentation";
  StartTaskColumn(layout, kTask, 0.2f);
  EndColumn(layout, 0.78f, kTask);
}

void QveskVolumeVisualizationPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kTask[] = "org.vesk.views.volumevisualization";
  StartTaskColumn(layout, kTask, 0.15f);
  EndColumn(layout, 0.78f, kTask);
}

void QveskBasicImageProcessingPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kTask[] = "org.vesk.views.basicimageprocessing";
  StartTaskColumn(layout, kTask, 0.2f);
  EndColumn(layout, 0.8f, kTask);
}

void QveskMeasurementPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kTask[] = "org.vesk.views.measurement";
  StartTaskColumn(layout, kTask, 0.15f);
  Add(layout, kSwitcher, BOTTOM, 0.79f, kTask);
  Add(layout, "org.vesk.views.imagestatistics", BOTTOM, 0.34f, kTask);
  AddNavigatorAboveSwitcher(layout);
}

void QveskVesseltreeSegmentationPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kTask[] = "org.vesk.views.vesseltreesegmentation";
  StartTaskColumn(layout, kTask, 0.2f);
  Add(layout, kNavigator, BOTTOM, 0.8f, kTask);
  Add(layout, kSwitcher, BOTTOM, 0.95f, kNavigator);
}

void QveskDICOMBrowserPerspective::CreateInitialLayout(IPageLayout& layout)
{
  StartColumn(layout, kDataManager);
  Add(layout, "org.vesk.views.dicombrowser", BOTTOM, 0.7f, layout.GetEditorArea());
  EndColumn(layout, 0.82f, kDataManager);
}

void QveskDiffusionImagingPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kProperties[] = "org.vesk.views.controlvisualizationpropertiesview";
  constexpr char kFolder[] = "org.vesk.leftcontrols";
  StartColumn(layout, kDataManager);
  Add(layout, kProperties, BOTTOM, 0.2f, kDataManager);
  druv::FolderLayout& folder = layout.CreateFolder(kFolder, BOTTOM, 0.125f, kProperties);
  EndColumn(layout, 0.8f, kFolder);
  StackUnclosable(layout, folder,
                  {"org.vesk.views.qballreconstruction", "org.vesk.views.tensorreconstruction",
                   "org.vesk.views.diffusionquantification", "org.vesk.views.diffusiondicomimport"});
}

void QveskRegistrationPerspective::CreateInitialLayout(IPageLayout& layout)
{
  constexpr char kFolder[] = "left";
  StartColumn(layout, kDataManager);
  StackUnclosable(layout, layout.CreateFolder(kFolder, BOTTOM, 0.15f, kDataManager),
                  {"org.vesk.views.pointbasedregistration", "org.vesk.views.rigidregistration",
                   "org.vesk.views.deformableregistration"});
  EndColumn(layout, 0.79f, kFolder);
}
