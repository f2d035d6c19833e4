#include "platform/qt/QveskStdMultiWidget.h"

#include "platform/qt/QveskSceneView.h"
#include "platform/qt/QveskSliceView.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/RenderingManager.h"

#include <QGridLayout>
#include <cmath>

using vesk::DataNode;
using vesk::ViewDirection;

namespace
{

constexpr int kGapBetweenViews = 2;
constexpr QSize kSmallestView(120, 120);

std::string ViewName(int place)
{
  return "stdmulti.widget" + std::to_string(place + 1);
}

bool HasExtent(const DataNode* node)
{
  const vesk::BaseData* data = node ? node->GetData() : nullptr;
  return data && data->IsInitialized() && std::isnormal(data->GetGeometry()->GetDiagonalLength());
}

DataNode* DefaultReference(vesk::DataStorage::Nodes nodes)
{
  std::erase_if(nodes, [](const DataNode* node) {
    return !HasExtent(node) || node->GetBoolProperty("helper object").value_or(false);
  });

  const auto rank = [](const DataNode* node) {
    if (!node->GetDataAs<vesk::Image>())
      return 2;
    return ImageStyleOf(*node) == vesk::ImageStyle::Grey ? 0 : 1;
  };
  return nodes.empty() ? nullptr : std::ranges::min(nodes, {}, rank).GetPointer();
}

unsigned LongestTimeSteps(const vesk::DataStorage::Nodes& nodes)
{
  unsigned steps = 1;
  for (const DataNode* node : nodes)
    if (node->GetData())
      steps = std::max(steps, node->GetData()->GetTimeSteps());
  return steps;
}

bool IsOneGrid(const vesk::Geometry3D& first, const vesk::Geometry3D& second)
{
  return first.GetIndexToWorldTransform() == second.GetIndexToWorldTransform() &&
         first.GetBoundingBox() == second.GetBoundingBox();
}

} // namespace

QveskStdMultiWidget::QveskStdMultiWidget(vesk::DataStorage* storage, QWidget* parent)
  : QWidget(parent), m_Storage(storage)
{
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setSpacing(kGapBetweenViews);
  const auto place = [grid](QWidget* view) {
    view->setMinimumSize(kSmallestView);
    view->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    grid->addWidget(view, grid->count() / 2, grid->count() % 2);
  };

  for (const ViewDirection direction : vesk::kViewDirections)
  {
    auto* view = new QveskSliceView(ViewName(grid->count()), storage, m_Navigator, direction);
    m_SliceViews[static_cast<int>(direction)] = view;
    place(view);
  }
  m_SceneView = new QveskSceneView(ViewName(grid->count()), storage, m_Navigator);
  place(m_SceneView);

  m_Storage->AddNodeEvent.AddListener(this, &QveskStdMultiWidget::OnNodeAdded);
  m_Storage->ChangedNodeEvent.AddListener(this, [this](DataNode*) { FollowStorage(); });
  m_Storage->RemoveNodeEvent.AddListener(this, &QveskStdMultiWidget::OnNodeLeaving);
  FollowStorage();
}

QveskStdMultiWidget::~QveskStdMultiWidget()
{
  m_Storage->AddNodeEvent.RemoveListeners(this);
  m_Storage->ChangedNodeEvent.RemoveListeners(this);
  m_Storage->RemoveNodeEvent.RemoveListeners(this);
}

void QveskStdMultiWidget::SetReferenceNode(DataNode* node)
{
  m_ChosenReference = node;
  FollowStorage();
}

QveskSliceView* QveskStdMultiWidget::GetSliceView(ViewDirection direction) const
{
  return m_SliceViews[static_cast<int>(direction)];
}

void QveskStdMultiWidget::OnNodeAdded(DataNode* node)
{
  if (m_Leaving == node)
    m_Leaving = nullptr;
  FollowStorage();
}

void QveskStdMultiWidget::OnNodeLeaving(DataNode* node)
{
  m_Leaving = node;
  FollowStorage();
}

void QveskStdMultiWidget::FollowStorage()
{
  vesk::DataStorage::Nodes nodes = m_Storage->GetAll();
  std::erase(nodes, m_Leaving.GetPointer());

  const bool chosenIsUsable = HasExtent(m_ChosenReference) && std::ranges::count(nodes, m_ChosenReference.GetPointer(),
                                                                                 &DataNode::Pointer::GetPointer) > 0;
  ShowReference(chosenIsUsable ? m_ChosenReference.GetPointer() : DefaultReference(nodes));

  vesk::RenderingManager::GetInstance()->GetTimeStepper().SetSteps(LongestTimeSteps(nodes));
  vesk::RenderingManager::GetInstance()->RequestUpdateAll();
}

void QveskStdMultiWidget::ShowReference(DataNode* node)
{
  const bool isAnotherNode = node != m_Reference;
  m_Reference = node;
  if (!node)
    return m_Navigator->Clear();

  const vesk::BaseData& data = *node->GetData();
  for (const QveskSliceView* view : m_SliceViews)
    view->GetRenderer()->SetWorldGeometry(*data.GetTimeSlicedGeometry());
  m_SceneView->GetRenderer()->SetWorldGeometry(*data.GetTimeSlicedGeometry());

  // The slices must keep to the voxels of a scan, but should not chase a surface that the user is dragging.
  const vesk::Geometry3D& geometry = *data.GetGeometry();
  const bool hasOtherSlices =
    geometry.GetImageGeometry() ? !IsOneGrid(geometry, m_Navigator->GetGeometry()) : isAnotherNode;
  if (hasOtherSlices || !m_Navigator->HasScan())
    m_Navigator->SetGeometry(geometry);
}
