#include "platform/rendering/SliceNavigator.h"

#include <cmath>

namespace vesk
{

namespace
{

/// The world axes that point right and up on the screen. World x, y and z run to the patient's left, back and head.
struct ScreenAxes
{
  unsigned right;
  unsigned up;
  double upSign;
};

constexpr ScreenAxes kScreenAxes[] = {{.right = 1, .up = 2, .upSign = 1},   // sagittal
                                      {.right = 0, .up = 2, .upSign = 1},   // coronal
                                      {.right = 0, .up = 1, .upSign = -1}}; // axial

/// For each world axis the index axis, chosen together so that no two share one.
std::array<unsigned, 3> NearestAxes(const Matrix3D& direction)
{
  std::array<unsigned, 3> axes{0, 1, 2};
  std::array<unsigned, 3> best = axes;
  double bestAgreement = 0;
  do
  {
    const double agreement =
      std::abs(direction(0, axes[0])) + std::abs(direction(1, axes[1])) + std::abs(direction(2, axes[2]));
    if (agreement > bestAgreement)
    {
      bestAgreement = agreement;
      best = axes;
    }
  } while (std::ranges::next_permutation(axes).found);
  return best;
}

Geometry3D::Pointer GridAround(const BoundingBox& box)
{
  constexpr double kVoxelsAcross = 256;
  constexpr double kMarginVoxels = 8;
  const double spacing = std::max(box.GetDiagonalLength(), 1.0) / kVoxelsAcross;

  Point3D size;
  for (unsigned axis = 0; axis < 3; ++axis)
    size[axis] = std::ceil((box.maximum[axis] - box.minimum[axis]) / spacing) + 1 + 2 * kMarginVoxels;

  const auto grid = Geometry3D::New();
  grid->SetImageGeometry(true);
  grid->SetSpacing(Vector3D(spacing));
  grid->SetOrigin(box.minimum - Vector3D(kMarginVoxels * spacing));
  grid->SetBoundingBox({MakePoint(0, 0, 0), size});
  return grid;
}

Geometry3D::Pointer SingleVoxel()
{
  const auto grid = Geometry3D::New();
  grid->SetImageGeometry(true);
  return grid;
}

} // namespace

SliceNavigator::SliceNavigator() : m_Grid(SingleVoxel()) {}

void SliceNavigator::Clear()
{
  if (m_HasScan)
    SetGrid(SingleVoxel(), /*isScan=*/false);
}

void SliceNavigator::SetGeometry(const Geometry3D& geometry)
{
  SetGrid(geometry.GetImageGeometry() ? geometry.Clone() : GridAround(geometry.GetWorldBoundingBox()), /*isScan=*/true);
}

void SliceNavigator::SetGrid(Geometry3D* grid, bool isScan)
{
  const Point3D position = m_HasScan && grid->IsInside(GetPosition()) ? GetPosition() : grid->GetCenter();
  m_Grid = grid;
  m_HasScan = isScan;
  m_Axes = NearestAxes(m_Grid->GetDirection());
  m_Voxel = m_Grid->WorldToVoxel(position);

  GeometryChanged.Send();
  PositionChanged.Send();
}

void SliceNavigator::SetPosition(const Point3D& world)
{
  SetVoxel(m_Grid->WorldToVoxel(world));
}

int SliceNavigator::GetSliceCount(ViewDirection direction) const
{
  return static_cast<int>(m_Grid->GetExtent(GetAxis(direction)));
}

void SliceNavigator::SetSlice(ViewDirection direction, int slice)
{
  Index3D voxel = m_Voxel;
  voxel[GetAxis(direction)] = slice;
  SetVoxel(voxel);
}

void SliceNavigator::Step(ViewDirection direction, int slices)
{
  const bool storedFlipped = m_Grid->GetDirection()(static_cast<unsigned>(direction), GetAxis(direction)) < 0;
  SetSlice(direction, GetSlice(direction) + (storedFlipped ? -slices : slices));
}

PlaneGeometry::Pointer SliceNavigator::GetPlane(ViewDirection direction) const
{
  const ScreenAxes& screen = kScreenAxes[static_cast<unsigned>(direction)];
  const Vector3D right = GetAxisTowards(screen.right);

  // The axes of a scan from a tilted gantry are not at right angles, but those of the screen are.
  Vector3D up = GetAxisTowards(screen.up) * screen.upSign;
  up -= right * (up * right);
  up.Normalize();

  const Vector3D firstEdge = m_Grid->GetAxisVector(m_Axes[screen.right]);
  const Vector3D secondEdge = m_Grid->GetAxisVector(m_Axes[screen.up]);
  const auto edgeAlong = [&](const Vector3D& unit) {
    return unit * (std::abs(firstEdge * unit) + std::abs(secondEdge * unit));
  };

  Point3D middle = m_Grid->WorldToIndex(m_Grid->GetCenter());
  middle[GetAxis(direction)] = GetSlice(direction);

  const auto plane = PlaneGeometry::New();
  plane->InitializePlane(m_Grid->IndexToWorld(middle) - (edgeAlong(right) + edgeAlong(up)) / 2.0, edgeAlong(right),
                         edgeAlong(up));

  const Vector3D toNextSlice = Column(m_Grid->GetIndexToWorldTransform().matrix, GetAxis(direction));
  Vector3D spacing = plane->GetSpacing();
  spacing[2] = std::abs(toNextSlice * plane->GetNormal());
  plane->SetSpacing(spacing);
  return plane;
}

void SliceNavigator::SetVoxel(const Index3D& voxel)
{
  const Index3D previous = m_Voxel;
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const auto last = static_cast<itk::IndexValueType>(m_Grid->GetExtent(axis)) - 1;
    m_Voxel[axis] = std::max<itk::IndexValueType>(std::min(voxel[axis], last), 0);
  }
  if (m_Voxel != previous)
    PositionChanged.Send();
}

Vector3D SliceNavigator::GetAxisTowards(unsigned worldAxis) const
{
  const Vector3D axis = Column(m_Grid->GetDirection(), m_Axes[worldAxis]);
  return axis[worldAxis] < 0 ? -axis : axis;
}

std::string OrientationLetters(const Vector3D& direction)
{
  constexpr std::string_view kTowards = "LPS";
  constexpr std::string_view kAway = "RAI";
  constexpr double kSmallestShare = 0.26; // 15 degrees

  std::array<unsigned, 3> axes{0, 1, 2};
  std::ranges::sort(axes, std::greater(), [&](unsigned axis) { return std::abs(direction[axis]); });

  std::string letters;
  for (const unsigned axis : axes)
    if (std::abs(direction[axis]) > kSmallestShare * direction.GetNorm())
      letters += direction[axis] > 0 ? kTowards[axis] : kAway[axis];
  return letters;
}

} // namespace vesk
