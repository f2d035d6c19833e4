#include "tests/tools/ToolBench.h"

#include "tools/AllVoxels.h"

namespace vesk::test
{

Solid Ball(const Point3D& center, double radius)
{
  return [=](const Point3D& point) { return point.EuclideanDistanceTo(center) <= radius; };
}

Geometry3D::Pointer GridAround(const Point3D& center, double sizeMM, const Vector3D& spacing)
{
  const auto count = [&](unsigned axis) { return std::round(sizeMM / spacing[axis]); };
  const auto middle = [&](unsigned axis) { return std::floor(count(axis) / 2) * spacing[axis]; };

  const auto grid = Geometry3D::New();
  grid->SetImageGeometry(true);
  grid->SetBounds({0, count(0), 0, count(1), 0, count(2)});
  grid->SetSpacing(spacing);
  grid->SetOrigin(center - MakeVector(middle(0), middle(1), middle(2)));
  return grid;
}

Image::Pointer Sample(const Geometry3D& grid, const std::function<double(const Point3D&)>& valueAt, PixelType type)
{
  const auto image = Image::New();
  image->Initialize(type, grid);
  image->VisitVoxels([&]<class T>(std::span<T> voxels) {
    for (const Index3D& voxel : AllVoxels(*image))
      voxels[image->ComputeOffset(voxel)] = static_cast<T>(valueAt(grid.VoxelToWorld(voxel)));
  });
  return image;
}

std::vector<Point3D> VoxelsOf(const Image& image, double value)
{
  std::vector<Point3D> centers;
  image.VisitVoxels([&](auto voxels) {
    for (const Index3D& voxel : AllVoxels(image))
      if (voxels[image.ComputeOffset(voxel)] == value)
        centers.push_back(image.GetGeometry()->VoxelToWorld(voxel));
  });
  return centers;
}

double Dice(const Image& mask, const Solid& solid)
{
  const std::vector<Point3D> found = VoxelsOf(mask);
  return 2.0 * std::ranges::count_if(found, solid) /
         (found.size() + VoxelsOf(*Sample(*mask.GetGeometry(), solid)).size());
}

DataNode* ToolBench::Add(BaseData* data, DataNode* parent)
{
  const auto node = DataNode::New();
  node->SetData(data);
  storage->Add(node, parent);
  return node;
}

DataNode* ToolBench::AddReference(Image* scan)
{
  tools->SetReferenceData(Add(scan));
  return tools->GetReferenceData(0);
}

DataNode* ToolBench::AddWorking(Image* mask)
{
  tools->SetWorkingData(Add(mask));
  return tools->GetWorkingData(0);
}

ViewDriver ToolBench::View(const Point3D& through, ViewDirection direction) const
{
  return {storage, *tools->GetReferenceData(0)->GetData()->GetGeometry(), direction, through};
}

} // namespace vesk::test
