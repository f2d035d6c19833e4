#include "benchmarks/Comparison.h"
#include "phantoms/Painting.h"
#include "platform/common/Error.h"
#include "platform/interaction/ToolManager.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/Renderer2D.h"
#include "tools/HomogeneousTumorSegmentationContourTool.h"

#include <iostream>
#include <numbers>

namespace vesk::bench
{
namespace
{

const Vector3D kSpacing = MakeVector(0.7, 0.7, 1);
const Point3D kLesionCenter = MakePoint(44.8, 44.8, 64);
constexpr double kLesionRadiusMM = 15;

/// The noise is the same around the lesion whatever the scan's size, since only that part gets any.
DataNode::Pointer ScanWithLesion(const itk::Size<3>& size)
{
  const phantoms::Grid grid{size, kSpacing};
  const auto ball = [&](double radius) {
    return phantoms::MaskOf(grid,
                            [=](const Point3D& point) { return point.EuclideanDistanceTo(kLesionCenter) <= radius; });
  };
  const auto scan = phantoms::UniformScan(grid, 0);
  phantoms::Paint(*scan, *ball(kLesionRadiusMM), 100);
  phantoms::AddNoise(*scan, /*sigma=*/5, /*seed=*/1, ball(2.8 * kLesionRadiusMM));

  const auto node = DataNode::New();
  node->SetData(ITKImageImport(scan));
  return node;
}

void DrawAroundLesion(DataStorage* storage)
{
  constexpr int kVertices = 100;

  const auto plane = PlaneGeometry::New();
  plane->InitializePlane(kLesionCenter, MakeVector(0, 0, 1));
  const auto view = Renderer2D::New("axial", storage);
  view->SetPlane(*plane);

  for (int i = 0; i <= kVertices; ++i)
  {
    const double angle = 2 * std::numbers::pi * i / kVertices;
    const Point3D point = kLesionCenter + MakeVector(std::cos(angle), std::sin(angle), 0) * kLesionRadiusMM;
    const EventType type = i == 0          ? EventType::MousePress
                           : i < kVertices ? EventType::MouseMove
                                           : EventType::MouseRelease;
    GlobalInteraction::GetInstance()->HandleEvent(
      PositionEvent(view, {type, MouseButton::Left}, view->WorldToDisplay(point), point));
  }
}

/// Next to the release, making the view and drawing the outline take no time.
void OutlineLesion(DataNode* scan)
{
  const auto storage = DataStorage::New();
  storage->Add(scan);
  const auto tools = ToolManager::New(storage);
  tools->SetReferenceData(scan);
  tools->ActivateTool(tools->GetToolIdByToolType<HomogeneousTumorSegmentationContourTool>());

  std::streambuf* table = std::cout.rdbuf(nullptr);
  DrawAroundLesion(storage);
  std::cout.rdbuf(table);
  if (!tools->GetWorkingData(0))
    VESK_THROW_FROM("tumour-tool", "No lesion was found.");
}

const Comparison kTumourTool("tumour-tool", /*target=*/1.2, [] {
  const DataNode::Pointer large = ScanWithLesion({512, 512, 300});
  const DataNode::Pointer small = ScanWithLesion({128, 128, 128});
  return Contestants{.ours = [=] { OutlineLesion(large); }, .peer = [=] { OutlineLesion(small); }};
});

} // namespace
} // namespace vesk::bench
