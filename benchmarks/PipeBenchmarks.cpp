#include "benchmarks/Comparison.h"
#include "phantoms/Painting.h"
#include "pipelines/items/FilterFactoryItem.h"
#include "pipelines/parameters/FilterDescriptor.h"
#include "pipelines/parameters/Params.h"
#include "pipelines/pipes/ItkProcessObjectAdapter.h"
#include "platform/common/Volumes.h"
#include "platform/pipeline/ImageCast.h"

#include <itkConnectedThresholdImageFilter.h>
#include <itkMedianImageFilter.h>

#include <memory>

namespace vesk::bench
{
namespace
{
using phantoms::ScanImage;

constexpr unsigned kEdge = 256;
constexpr float kCentre = kEdge / 2;
constexpr int kMedianRadius = 1;
constexpr short kLabel = 1, kLower = 150, kUpper = 250;

ScanImage::Pointer NoisyBall()
{
  const phantoms::Grid grid{itk::Size<3>::Filled(kEdge), MakeVector(1, 1, 1)};
  const auto isInBall = [](const Point3D& point) { return point.EuclideanDistanceTo(Point3D(kCentre)) < kEdge / 3.0; };
  const auto scan = phantoms::UniformScan(grid, 100);
  phantoms::Paint(*scan, *phantoms::MaskOf(grid, isInBall), 200);
  phantoms::AddNoise(*scan, /*sigma=*/20, /*seed=*/1);
  return scan;
}

itk::ProcessObject::Pointer FilterOfItem(const std::string& name, std::initializer_list<BaseParam*> params)
{
  constexpr float kSpacing[] = {1, 1, 1}, kOrigin[] = {0, 0, 0};
  FilterDescriptor descriptor(name, "", "");
  for (BaseParam* param : params)
    descriptor.AddParam(param);

  using Item = FilterFactoryItem<ScanImage>;
  Item& item = **std::ranges::find(Item::GetRegistry(), name, &Item::GetName);
  const itk::ProcessObject::Pointer filter = item.CreateFilter();
  if (!item.Configure(filter, &descriptor, kSpacing, kOrigin))
    throw std::logic_error("The parameters do not fit " + name);
  return filter;
}

template <class T>
BaseParam* Number(int id, T value)
{
  return new TypeParam<T>(id, "", "", true, true, value, value, value);
}

ScanImage::Pointer GrowThroughPipe(const Image* image)
{
  const auto median = FilterOfItem("MedianImageFilterFFI_ShortInput_ShortOutput", {Number(0, kMedianRadius)});
  const auto pipe = itk::PipeObject::New();
  pipe->AddProcessObject(median);
  pipe->SetInputFilterObject(median);
  pipe->AddProcessObject(FilterOfItem("ConnectedThresholdFFI_ShortInput_ShortOutput",
                                      {Number(0, kLabel), Number(1, kLower), Number(2, kUpper),
                                       new PointSetParam(3, "", "", true, true, nullptr),
                                       new WorldPointParam(4, "", "", true, true, {kCentre, kCentre, kCentre})}));

  const auto adapter = ItkProcessObjectAdapter::New();
  adapter->SetInput(image);
  adapter->SetFilter(pipe);
  adapter->SetInputImageType(Pipe::InputImageType::Short);
  adapter->Update();
  return ImageToItk<ScanImage>(adapter->GetOutput());
}

ScanImage::Pointer GrowDirectly(const ScanImage* scan)
{
  const auto median = itk::MedianImageFilter<ScanImage, ScanImage>::New();
  median->SetInput(scan);
  median->SetRadius(kMedianRadius);

  const auto grower = itk::ConnectedThresholdImageFilter<ScanImage, ScanImage>::New();
  grower->SetInput(median->GetOutput());
  grower->SetReplaceValue(kLabel);
  grower->SetLower(kLower);
  grower->SetUpper(kUpper);
  grower->AddSeed(Index3D::Filled(kEdge / 2));
  grower->Update();
  return grower->GetOutput();
}

const Comparison kPipe("pipe", /*target=*/1.15, [] {
  const ScanImage::Pointer scan = NoisyBall();
  const Image::Pointer image = ITKImageImport(scan);
  const auto ours = std::make_shared<ScanImage::Pointer>(), peer = std::make_shared<ScanImage::Pointer>();
  return Contestants{.ours = [=] { *ours = GrowThroughPipe(image); },
                     .peer = [=] { *peer = GrowDirectly(scan); },
                     .check = [=] { ExpectSame<short>("pipe", volumes::Voxels(**ours), volumes::Voxels(**peer)); }};
});

} // namespace
} // namespace vesk::bench
