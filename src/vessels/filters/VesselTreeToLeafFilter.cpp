#include "vessels/filters/VesselTreeToLeafFilter.h"

#include "platform/common/Log.h"
#include "platform/common/Numbers.h"
#include "vessels/data/VesselTreeData.h"

#include <cmath>

namespace vesk
{
namespace
{

constexpr float kDirectionLength = 2;

/// The point from which the direction into the end is taken.
int ReferenceIndex(int numberOfPoints)
{
  constexpr int kMostSteps = 25;
  const int steps = numberOfPoints > 3 * kMostSteps ? kMostSteps : numberOfPoints / 3 + 1;
  return numberOfPoints - 1 - steps;
}

std::optional<VesselTreeToLeafFilter::VesselData> GetVesselData(const Vessel& leaf)
{
  if (leaf.GetNumberOfPoints() < 2)
    return std::nullopt;

  const VesselPoint end = leaf.GetLastPoint();
  const VesselPoint from = leaf.GetPoint(ReferenceIndex(leaf.GetNumberOfPoints()));
  const float dx = end.x - from.x;
  const float dy = end.y - from.y;
  const float dz = end.z - from.z;
  const float length = std::hypot(dx, dy, dz);
  if (length == 0)
  {
    VESK_WARN << "Orientation is Nullvector!";
    return std::nullopt;
  }
  const float scale = kDirectionLength / length;
  return {{end.diameter, end.x, end.y, end.z, dx * scale, dy * scale, dz * scale}};
}

} // namespace

std::list<VesselTreeToLeafFilter::VesselData> VesselTreeToLeafFilter::GenerateData() const
{
  std::list<VesselData> ends;
  for (const Vessel* leaf : m_OnlySelected ? GetOnlySelectedLeafVessels() : GetLeafVessels())
    if (const std::optional<VesselData> end = GetVesselData(*leaf))
      ends.push_front(*end);
  return ends;
}

std::vector<const Vessel*> VesselTreeToLeafFilter::GetLeafVessels() const
{
  std::vector<const Vessel*> leaves;
  if (const ArVesselTree tree = m_Input ? m_Input->GetTree() : ArVesselTree())
    for (const ArVesselIterator leaf = tree->leafIterator(); leaf->hasNext();)
      leaves.push_back(leaf->next().get());
  return leaves;
}

std::vector<const Vessel*> VesselTreeToLeafFilter::GetOnlySelectedLeafVessels() const
{
  std::vector<const Vessel*> selected = GetLeafVessels();
  std::erase_if(selected, [](const Vessel* leaf) { return !leaf->GetProperties().selected; });
  return selected.empty() ? GetLeafVessels() : selected;
}

char* VesselTreeToLeafFilter::FloatToChar(float value)
{
  const std::string text = FormatSignificant(value);
  char* copy = new char[text.size() + 1]{};
  text.copy(copy, text.size());
  return copy;
}

} // namespace vesk
