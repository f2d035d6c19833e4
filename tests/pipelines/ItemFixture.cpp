#include "tests/pipelines/ItemFixture.h"

#include "phantoms/Painting.h"
#include "segmentation/ReservedValues.h"

#include <gtest/gtest.h>
#include <itkImageToImageFilter.h>

namespace vesk::test
{
namespace
{

WorldPoint ToWorld(const Index3D& voxel)
{
  WorldPoint point;
  for (unsigned axis = 0; axis < 3; ++axis)
    point[axis] = kOrigin[axis] + kSpacing[axis] * static_cast<float>(voxel[axis]);
  return point;
}

template <class T>
BaseParam* NewParam(int id, T value)
{
  return new TypeParam<T>(id, "", "", true, true, value, 0, 1);
}

BaseParam* NewParam(int id, bool value)
{
  return new BoolParam(id, "", "", true, true, value);
}

BaseParam* NewParam(int id, WorldPoint point)
{
  return new WorldPointParam(id, "", "", true, true, point);
}

BaseParam* NewParam(int id, Index3D voxel)
{
  return NewParam(id, ToWorld(voxel));
}

BaseParam* NewParam(int id, Points voxels)
{
  const auto pointSet = PointSet::New();
  for (const Index3D& voxel : voxels)
    pointSet->SetPoint(pointSet->GetSize(), PointSet::PointType(ToWorld(voxel)));
  return new PointSetParam(id, "", "", true, true, pointSet);
}

} // namespace

ShortImage::Pointer LesionScan(short lesion, unsigned edge)
{
  const phantoms::Grid grid{itk::Size<3>::Filled(edge), MakeVector(1, 1, 1)};
  const Point3D centre(edge / 2.0);
  const auto scan = phantoms::UniformScan(grid, 100);
  phantoms::Paint(*scan, *phantoms::MaskOf(grid, [&](const Point3D& p) { return p.EuclideanDistanceTo(centre) <= 6; }),
                  lesion);
  phantoms::AddNoise(*scan, /*sigma=*/5, /*seed=*/1);
  scan->SetSpacing(kSpacing);
  scan->SetOrigin(kOrigin);
  return scan;
}

ShortImage::Pointer CentreSeeds(const ShortImage& scan)
{
  const auto seeds = volumes::NewVolumeOn<short>(scan);
  seeds->SetPixel(Index3D::Filled(scan.GetBufferedRegion().GetSize(0) / 2), itk::segmentation::kObjectSeed<short>);
  return seeds;
}

std::unique_ptr<FilterDescriptor> Describe(const std::vector<Value>& values)
{
  auto descriptor = std::make_unique<FilterDescriptor>("name", "caption", "description");
  for (const Value& value : values)
    std::visit([&](const auto& held) { descriptor->AddParam(NewParam(descriptor->GetParamCount(), held)); }, value);
  return descriptor;
}

FilterFactoryItem<ShortImage>& Item(const std::string& name)
{
  for (auto* item : FilterFactoryItem<ShortImage>::GetRegistry())
    if (item->GetName() == name + "_ShortInput_ShortOutput")
      return *item;
  throw std::invalid_argument("There is no item " + name);
}

bool Configure(const std::string& item, itk::ProcessObject* filter, const std::vector<Value>& values)
{
  return Item(item).Configure(filter, Describe(values).get(), kSpacing, kOrigin);
}

itk::ProcessObject::Pointer Configured(const std::string& item, const std::vector<Value>& values)
{
  const itk::ProcessObject::Pointer filter = Item(item).CreateFilter();
  EXPECT_TRUE(Configure(item, filter, values)) << item;
  return filter;
}

std::vector<short> Filtered(itk::ProcessObject* filter, const ShortImage* scan)
{
  auto& typed = dynamic_cast<itk::ImageToImageFilter<ShortImage, ShortImage>&>(*filter);
  typed.SetInput(scan);
  typed.UpdateLargestPossibleRegion();
  return VoxelsOf(ShortImage::Pointer(typed.GetOutput()));
}

} // namespace vesk::test
