#include "platform/rendering/ScanProbe.h"

#include "platform/common/Numbers.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/RenderingManager.h"

#include <cmath>

namespace vesk
{

namespace
{

/// The top one first.
DataStorage::Nodes ScansShownIn(const BaseRenderer& view)
{
  DataStorage::Nodes scans = view.GetVisibleNodes();
  std::erase_if(scans, [&](const DataNode* node) {
    return !CanShow(node->GetDataAs<Image>(), view.GetTimeStep(node->GetData())) ||
           ImageStyleOf(*node, &view) != ImageStyle::Grey;
  });
  std::ranges::stable_sort(scans, {},
                           [&](const DataNode* node) { return node->GetIntProperty("layer", &view).value_or(0); });
  std::ranges::reverse(scans);
  return scans;
}

DataNode* FindTopScan(const BaseRenderer& view)
{
  const DataStorage::Nodes scans = ScansShownIn(view);
  return scans.empty() ? nullptr : scans.front().GetPointer();
}

} // namespace

std::string DescribePosition(const BaseRenderer& view, const Point3D& world)
{
  const std::string position = "Position (" + FormatFixed(world[0], 1) + ", " + FormatFixed(world[1], 1) + ", " +
                               FormatFixed(world[2], 1) + ") mm";
  for (const DataNode* node : ScansShownIn(view))
  {
    const Image& scan = *node->GetDataAs<Image>();
    const unsigned timeStep = view.GetTimeStep(&scan);
    const Index3D voxel = scan.GetGeometry(timeStep)->WorldToVoxel(world);
    if (scan.IsIndexInside(voxel))
      return VESK_TEXT(position << "   Voxel (" << voxel[0] << ", " << voxel[1] << ", " << voxel[2] << ")   Value "
                                << scan.GetPixelValue(voxel, timeStep));
  }
  return position;
}

std::string DescribeLevelWindow(const BaseRenderer& view)
{
  constexpr int kDigits = 4;

  const DataNode* scan = FindTopScan(view);
  if (!scan)
    return {};
  const LevelWindow window = LevelWindowOf(*scan, &view);
  const auto format = [&](double value) {
    return window.window >= 100 ? FormatFixed(value, 0) : FormatSignificant(value, kDigits);
  };
  return "W " + format(window.window) + "  L " + format(window.level);
}

void DragLevelWindow(const BaseRenderer& view, const Vector2D& drag)
{
  constexpr double kUnitsToDoubleTheWindow = 150;
  constexpr double kUnitsToShiftByOneWindow = 300;
  constexpr double kNarrowestShareOfRange = 1e-5;

  DataNode* scan = FindTopScan(view);
  if (!scan)
    return;
  LevelWindow window = LevelWindowOf(*scan, &view);
  const double range = window.rangeMax - window.rangeMin;
  if (window.fixed || !(range > 0))
    return;

  window.level =
    std::clamp(window.level + window.window * drag[1] / kUnitsToShiftByOneWindow, window.rangeMin, window.rangeMax);
  window.window =
    std::clamp(window.window * std::exp2(drag[0] / kUnitsToDoubleTheWindow), range * kNarrowestShareOfRange, 2 * range);

  const bool viewHasItsOwn = scan->GetPropertyList(&view)->GetProperty("levelwindow") != nullptr;
  scan->SetPropertyValue("levelwindow", window, viewHasItsOwn ? &view : nullptr);
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace vesk
