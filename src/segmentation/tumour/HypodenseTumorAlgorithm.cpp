#include "segmentation/tumour/HypodenseTumorAlgorithm.h"

#include "platform/common/Log.h"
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

struct Segmented
{
  Image::Pointer lesion;
  std::array<bool, 6> facesReached; ///< of the crop's voxel axes
};

template <typename TPixel>
Segmented SegmentHypodenseTumor(const itk::Image<TPixel, 3>* crop)
{
  const auto filter = itk::HypodenseTumorSegmentationFilter<itk::Image<TPixel, 3>, itk::Image<unsigned char, 3>>::New();
  filter->SetInput(crop);
  const Image::Pointer lesion = ITKImageImport(filter->GetOutput());
  return {lesion, filter->GetFacesReached()};
}

/// As the faces of the world's axes that lie nearest, "-x" being the one towards smaller x, in the order -x, +x, -y,
/// +y, -z, +z.
std::string NameFaces(const std::array<bool, 6>& faces, const Image& crop)
{
  std::array<bool, 6> world{};
  const Matrix3D axes = crop.GetGeometry()->GetDirection();
  for (unsigned axis = 0; axis < 3; ++axis)
  {
    const Vector3D along = Column(axes, axis);
    unsigned nearest = 0;
    for (unsigned worldAxis = 1; worldAxis < 3; ++worldAxis)
      if (std::abs(along[worldAxis]) > std::abs(along[nearest]))
        nearest = worldAxis;
    const bool turned = along[nearest] < 0;
    world[2 * nearest + (turned ? 1 : 0)] = world[2 * nearest + (turned ? 1 : 0)] || faces[2 * axis];
    world[2 * nearest + (turned ? 0 : 1)] = world[2 * nearest + (turned ? 0 : 1)] || faces[2 * axis + 1];
  }
  std::string names;
  for (unsigned face = 0; face < world.size(); ++face)
    if (world[face])
      names += (names.empty() ? "" : ", ") + std::string(face % 2 ? "+" : "-") + "xyz"[face / 2];
  return names;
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
  SetParameter(kCutAtFacesParameter, std::string());

  const auto crop = CropWholeCube(image, CubeAround(from, to));
  if (!crop)
  {
    std::cerr << "Sorry, the bounding box has to be completely inside the image." << std::endl;
    std::cerr << "The possibility to drag it larger than the image a bug and has to be fixed." << std::endl;
    return false;
  }
  return AccessByItk(crop, [&](const auto* voxels) {
    const Segmented segmented = SegmentHypodenseTumor(voxels);
    const std::string faces = NameFaces(segmented.facesReached, *crop);
    if (!faces.empty())
      VESK_WARN << "The lesion goes on beyond its cube at the faces " << faces
                << ", and only a part of it is outlined. Draw the line along it, across its whole length.";
    SetParameter(kCutAtFacesParameter, faces);
    SetPointerParameter("Output", segmented.lesion);
  });
}

} // namespace vesk
