#pragma once

#include "pipelines/labels/UnitBallMorphology.h"
#include "platform/data/DataStorage.h"
#include "platform/pipeline/ProgressBar.h"

#include <functional>
#include <optional>

namespace vesk
{

/// Turns a range of labels of a segmentation in the data storage into a binary image node, with a surface node below
/// it. It knows all nodes by name, and works on the first time step. For use on the GUI thread.
///
/// A run gives an existing binary node new data and replaces the surface node, so runs do not pile up nodes. A step
/// whose image is missing does nothing, and the later steps go on with what the binary node holds.
class LabeledSegmentationImageToSurfaceWrapper : public itk::Object
{
public:
  VESK_CLASS(LabeledSegmentationImageToSurfaceWrapper, itk::Object);
  VESK_NEW();

  /// A new binary node goes below the node `parent`, if there is one.
  void SetDataNodeNamesSetDataNodeNames(std::string labeledImage, std::string binaryImage, std::string surface,
                                        std::string parent);

  /// Both ends belong to the range, and may lie beyond what the pixel type can hold.
  void SetThresholdsLabeledImage(int lower, int upper);

  /// Not owned. Without a storage nothing happens.
  virtual void SetDataStorage(DataStorage* storage) { m_DataStorage = storage; }

  /// Selects the labels, fills each slice's holes, closes the mask, and makes its surface. Reports to the progress bar
  /// and the status bar. Throws `itk::ExceptionObject` when the lower label lies above the upper one.
  virtual void GenerateData();

protected:
  LabeledSegmentationImageToSurfaceWrapper() = default;

  // The steps, which a derived class may run in any order. Each that finds its input reports one step of progress.

  /// Gives the binary node a mask of 0 and 1.
  void ProcessBinaryImage();
  void ProcessClosingBinaryImage() { ProcessMorphology(MorphologyOperation::Closing); }
  void ProcessDilateBinaryImage() { ProcessMorphology(MorphologyOperation::Dilation); }
  void ProcessErodeBinaryImage() { ProcessMorphology(MorphologyOperation::Erosion); }
  void ProcessOpeningBinaryImage() { ProcessMorphology(MorphologyOperation::Opening); }
  void GenerateSurface();

  /// Whether a voxel of the first time step has a label of the range.
  bool SelectsAnyVoxel(const Image& labels) const;

  struct Step
  {
    const char* status;
    std::function<void()> run;
  };

  /// However the steps end, the bars are left idle and the views are redrawn.
  void RunSteps(std::initializer_list<Step> steps);
  void ReportProgress();

  /// Null when there is no such node, or it holds other data.
  template <class TData>
  TData* FindData(const std::string& nodeName) const
  {
    const DataNode* node = m_DataStorage ? m_DataStorage->GetNamedNode(nodeName) : nullptr;
    return DataOf<TData>(node);
  }

  /// Adds the node below the binary node. An earlier node of its name is cleared and removed.
  void ReplaceResultNode(DataNode* node);

  std::string m_LabeledImageNodeName;
  std::string m_BinaryImageNodeName;
  std::string m_SurfaceNodeName;
  std::string m_ParentNodeName;
  int m_LowerThreshold = 0;
  int m_UpperThreshold = 0;
  DataStorage* m_DataStorage = nullptr;

private:
  void ProcessMorphology(MorphologyOperation operation);
  void StoreBinaryImage(Image* mask);
  void EndRun();

  std::optional<ScopedProgress> m_Progress; ///< during RunSteps
};

} // namespace vesk
