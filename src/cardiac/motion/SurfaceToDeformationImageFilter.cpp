#include "cardiac/motion/SurfaceToDeformationImageFilter.h"

#include "cardiac/motion/ThinPlateSpline.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/Volumes.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/ProgressBar.h"

#include <itkIndexRange.h>
#include <itkMultiThreaderBase.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>

#include <iostream>
#include <numeric>

namespace vesk
{
namespace
{

using Filter = SurfaceToDeformationImageFilter;
using Mask = itk::Image<unsigned char, 3>;

constexpr vtkIdType kPointsPerLandmark = 3;
constexpr const char* kStepsDiffer = "Number of available time steps in surface and mask image differ!";

ThinPlateSpline::Landmarks WorldLandmarks(vtkPolyData& surface, vtkLinearTransform& toWorld)
{
  ThinPlateSpline::Landmarks landmarks;
  for (vtkIdType point = 0; point < surface.GetNumberOfPoints(); point += kPointsPerLandmark)
    landmarks.emplace_back(toWorld.TransformDoublePoint(surface.GetPoint(point)));
  return landmarks;
}

/// Also writes the displacements to `field`, unless that is null.
Image::Pointer DisplacementLengths(const ThinPlateSpline& spline, Image* mask, float outsideValue,
                                   Filter::VectorFieldType* field)
{
  const Geometry3D& grid = *mask->GetGeometry();
  const auto lengths = Image::New();
  lengths->Initialize(PixelType::Of<float>(), grid);
  const std::span<float> voxels = lengths->GetVoxels<float>();
  std::ranges::fill(voxels, outsideValue);

  const auto inside = CastToItkImage<Mask>(mask);
  const auto evaluate = [&](const Mask::RegionType& region) {
    for (const Index3D& voxel : itk::ImageRegionIndexRange<3>(region))
    {
      if (inside->GetPixel(voxel) == 0)
        continue;
      const Point3D world = grid.VoxelToWorld(voxel);
      const Vector3D displacement = spline.TransformPoint(world) - world;
      if (const auto length = static_cast<float>(displacement.GetNorm()); length > 0.0f)
        voxels[lengths->ComputeOffset(voxel)] = length;
      if (field)
        field->SetPixel(voxel, displacement);
    }
  };
  itk::MultiThreaderBase::New()->ParallelizeImageRegion<3>(inside->GetBufferedRegion(), evaluate, nullptr);
  return lengths;
}

} // namespace

struct Filter::Frame
{
  Frame(const Surface& surface, unsigned int timeStep) : polyData(surface.GetVtkPolyData(timeStep))
  {
    toWorld->SetMatrix(surface.GetGeometry(timeStep)->GetIndexToWorldTransform().GetHomogeneousMatrix().data());
  }

  vtkPolyData* polyData;
  vtkSmartPointer<vtkTransform> toWorld = vtkSmartPointer<vtkTransform>::New();
};

Filter::SurfaceToDeformationImageFilter() = default;
Filter::~Filter() = default;

void Filter::SetTimeStepsToInclude(const TimeStepList& timeSteps)
{
  m_TimeStepsToInclude = timeSteps;
  Modified();
}

Filter::VectorFieldType::Pointer Filter::GetVectorField(unsigned int pair) const
{
  if (pair >= m_VectorFields.size())
    VESK_THROW("Trying to access vector field by index which is beyond bounds...");
  return m_VectorFields[pair];
}

Filter::TransformType::Pointer Filter::GetTransform(unsigned int pair) const
{
  if (pair >= m_Transforms.size())
    VESK_THROW("Trying to access transform by index which is beyond bounds...");
  return m_Transforms[pair];
}

itk::ModifiedTimeType Filter::GetMTime() const
{
  return std::max(Superclass::GetMTime(), m_MaskImage ? m_MaskImage->GetMTime() : 0);
}

void Filter::GenerateOutputInformation()
{
  // This also sets every voxel to 0, which is what the time steps without a pair keep.
  if (m_MaskImage && m_MaskImage->IsInitialized())
    GetOutput()->Initialize(PixelType::Of<float>(), *m_MaskImage);
  else
    itkWarningMacro("Mask image isn't properly initialized!");
}

void Filter::GenerateData()
{
  VESK_PRINT << "  itk::SurfaceToDeformationImageFilter::GenerateData()";
  const std::vector<Frame> frames = CollectFrames();
  const TimeStepList timeSteps = ChooseTimeSteps(frames.size());

  const unsigned int pairs = timeSteps.empty() ? 0 : static_cast<unsigned int>(timeSteps.size()) - 1;
  m_VectorFields.assign(m_CalculateDeformationFields ? pairs : 0, nullptr);
  m_Transforms.assign(m_PreserveTransforms ? pairs : 0, nullptr);

  ScopedProgress progress(pairs);
  for (unsigned int pair = 0; pair < pairs; ++pair)
  {
    if (timeSteps[pair] == timeSteps[pair + 1])
      VESK_THROW("source and target time step are equal.");
    const Frame& source = frames[timeSteps[pair]];
    const Frame& target = frames[timeSteps[pair + 1]];
    const unsigned int outputStep = OutputStep(timeSteps, pair);

    const Image::Pointer lengths =
      CalculateDeformation(source.polyData, source.toWorld, target.polyData, target.toWorld,
                           m_MaskImage->GetTimeStepImage(outputStep), pair);
    GetOutput()->SetImportVolume(lengths->GetSharedVolume(), outputStep);
    progress.Step();
  }
  VESK_PRINT << "  ...finished!";
}

std::vector<Filter::Frame> Filter::CollectFrames() const
{
  const Surface* first = GetInput();
  if (!first)
    VESK_THROW("Surface is NULL!");
  if (!m_MaskImage)
    VESK_THROW("MaskImage is NULL!");
  if (const unsigned int steps = m_MaskImage->GetTimeSteps();
      first->GetTimeSteps() != steps && GetNumberOfIndexedInputs() != steps)
    VESK_THROW(kStepsDiffer);

  std::vector<Frame> frames;
  if (first->GetTimeSteps() > 1)
  {
    for (unsigned int timeStep = 0; timeStep < first->GetTimeSteps(); ++timeStep)
      frames.emplace_back(*first, timeStep);
    return frames;
  }

  if (GetNumberOfIndexedInputs() < 2)
    VESK_THROW("Surface must have at least 2 time steps");
  for (unsigned int input = 0; input < GetNumberOfIndexedInputs(); ++input)
  {
    if (!GetInput(input))
      VESK_THROW("Surface is NULL!");
    frames.emplace_back(*GetInput(input), 0);
  }
  return frames;
}

Filter::TimeStepList Filter::ChooseTimeSteps(std::size_t frames) const
{
  TimeStepList timeSteps = m_TimeStepsToInclude;
  if (m_GenerateAllTimeSteps)
  {
    timeSteps.resize(frames);
    std::iota(timeSteps.begin(), timeSteps.end(), 0u);
  }

  if (std::ranges::any_of(timeSteps, [&](unsigned int timeStep) { return timeStep >= frames; }))
    VESK_THROW("time step requested is larger than number of time steps!");
  for (std::size_t pair = 0; pair + 1 < timeSteps.size(); ++pair)
    if (OutputStep(timeSteps, pair) >= m_MaskImage->GetTimeSteps())
      VESK_THROW(kStepsDiffer);
  return timeSteps;
}

unsigned int Filter::OutputStep(const TimeStepList& timeSteps, std::size_t pair) const
{
  return timeSteps[m_WriteToTargetTimeStep ? pair + 1 : pair];
}

Image::Pointer Filter::CalculateDeformation(vtkPolyData* source, vtkLinearTransform* sourceTransform,
                                            vtkPolyData* target, vtkLinearTransform* targetTransform,
                                            Image::Pointer mask, unsigned int pair)
{
  VESK_PRINT << "    Calculating step " << pair << "...";
  VerifyPair(source, sourceTransform, target, targetTransform);

  const auto spline = ThinPlateSpline::New();
  spline->Fit(WorldLandmarks(*source, *sourceTransform), WorldLandmarks(*target, *targetTransform));
  if (m_PreserveTransforms)
    m_Transforms.at(pair) = spline;

  VectorFieldType* field = m_CalculateDeformationFields ? StartVectorField(mask, pair) : nullptr;
  const Image::Pointer lengths = DisplacementLengths(*spline, mask, m_OutsideValue, field);
  VESK_PRINT << "   ...finished!";
  return lengths;
}

void Filter::VerifyPair(vtkPolyData* source, vtkLinearTransform* sourceTransform, vtkPolyData* target,
                        vtkLinearTransform* targetTransform) const
{
  if (!source)
    VESK_THROW("Surface1 is NULL!");
  if (!target)
    VESK_THROW("Surface2 is NULL!");
  if (source->GetNumberOfPoints() == 0)
    VESK_THROW("Surface1 contains no points!");
  if (target->GetNumberOfPoints() == 0)
    VESK_THROW("Surface2 contains no points!");
  if (source->GetNumberOfPoints() != target->GetNumberOfPoints())
    VESK_THROW("Surface 1 and surface 2 do not have the same number of points!");
  if (!sourceTransform)
    VESK_THROW("Source transform is NULL!");
  if (!targetTransform)
    VESK_THROW("Target transform is NULL!");
}

Filter::VectorFieldType* Filter::StartVectorField(Image* mask, unsigned int pair)
{
  const VectorFieldType::Pointer field = InitializeVectorFieldFromMask(mask);
  if (!field)
    VESK_THROW("Vector field could not be initialized!");
  if (pair >= m_VectorFields.size())
    VESK_THROW("Vector field list is not initialized properly.");
  return m_VectorFields[pair] = field;
}

Filter::VectorFieldType::Pointer Filter::InitializeVectorFieldFromMask(Image::Pointer mask)
{
  if (!mask || !mask->IsInitialized())
    VESK_THROW("converter produced NULL output!");

  return volumes::NewVolumeOn<VectorFieldType::PixelType>(*CastToItkImage<Mask>(mask));
}

} // namespace vesk
