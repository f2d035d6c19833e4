#include "segmentation/tumour/HypodenseTumorAlgorithm.h"

#include "platform/pipeline/BoundingObjectCutter.h"
#include "platform/pipeline/ImageCast.h"
#include "segmentation/tumour/HypodenseTumorSegmentationFilter.h"

#include <iostream>

namespace vesk
{
namespace
{

constexpr double kShortestLineMM = 5;
constexpr double kSurroundMM = 10;
constexpr double kEdgeGrowth = 1.05;

Cuboid::Pointer CubeAround(const Point3D& from, const Point3D& to)
{
  const double edge = (std::max(kShortestLineMM, from.EuclideanDistanceTo(to)) + kSurroundMM) * kEdgeGrowth;
  const auto cube = Cuboid::New();
  cube->GetGeometry()->SetOrigin(from + (to - from) / 2.0);
  cube->GetGeometry()->SetSpacing(Vector3D(edge / 2));
  return cube;
}

/// Null unless the whole cube lies in the image: the filter takes the centre of the crop for the lesion, and a clipped
/// crop has its centre elsewhere.
Image::Pointer CropWholeCube(const Image* image, const Cuboid* cube)
{
  const auto cutter = BoundingObjectCutter::New();
  cutter->SetInput(image);
  cutter->SetBoundingObject(cube);
  try
  {
    cutter->UpdateLargestPossibleRegion();
  }
  catch (const itk::ExceptionObject&)
  {
    return nullptr;
  }
  return cutter->WasClipped() ? nullptr : cutter->GetOutput();
}

template <typename TPixel>
Image::Pointer SegmentHypodenseTumor(const itk::Image<TPixel, 3>* crop)
{
  const auto filter = itk::HypodenseTumorSegmentationFilter<itk::Image<TPixel, 3>, itk::Image<unsigned char, 3>>::New();
  filter->SetInput(crop);
  return ITKImageImport(filter->GetOutput());
}

} // namespace

bool HypodenseTumorAlgorithm::ReadyToRun()
{
  try
  {
    return Superclass::ReadyToRun();
  }
  catch (const std::invalid_argument&)
  {
    return false;
  }
}

bool HypodenseTumorAlgorithm::ThreadedUpdateFunction()
{
  const auto image = GetPointerParameter<Image>("Input");
  const auto from = GetParameter<Point3D>("Point1");
  const auto to = GetParameter<Point3D>("Point2");

  // Whichever way this run fails, the previous lesion must not pass for its result.
  SetPointerParameter("Output", nullptr);

  const auto crop = CropWholeCube(image, CubeAround(from, to));
  if (!crop)
  {
    std::cerr << "Sorry, the bounding box has to be completely inside the image." << std::endl;
    std::cerr << "The possibility to drag it larger than the image a bug and has to be fixed." << std::endl;
    return false;
  }
  return AccessByItk(crop,
                     [this](const auto* voxels) { SetPointerParameter("Output", SegmentHypodenseTumor(voxels)); });
}

} // namespace vesk
