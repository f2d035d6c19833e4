#include "cardiac/motion/DynamicProgrammingBlockMatchingPointSetFilter.h"

#include "platform/common/Log.h"
#include "platform/pipeline/ImageCast.h"

#include <itkResampleImageFilter.h>
#include <vnl/vnl_inverse.h>

#include <algorithm>
#include <cmath>
#include <iostream>

namespace vesk
{
namespace
{

using namespace blockmatching;
using Filter = DynamicProgrammingBlockMatchingPointSetFilter;

constexpr int kWindowSize = 256;
constexpr int kWindowCenter = kWindowSize / 2;
/// Along each axis, from one time step to the next.
constexpr int kMaximumMoveVoxels = 4;
constexpr itk::Index<3> kAtRest{kReach, kReach, kReach};

itk::Point<float, 3> DisplacementOf(const itk::Index<3>& costVoxel)
{
  return (costVoxel - kAtRest).data();
}

/// Interpolates linearly, and gives 0 outside the volume.
Volume::Pointer SampleWindow(const Volume& volume, const itk::Transform<float, 3, 3>& windowToWorld)
{
  const auto resampler = itk::ResampleImageFilter<Volume, Volume, float>::New();
  resampler->SetInput(&volume);
  resampler->SetTransform(&windowToWorld);
  resampler->SetSize(Volume::SizeType::Filled(kWindowSize));
  resampler->SetOutputOrigin(Volume::PointType(-kWindowCenter));
  resampler->Update();
  return resampler->GetOutput();
}

/// The millimetres of a world vector along each of the image's axes. Exact for an image along the world axes, as the
/// inverse is by cofactors.
itk::Vector<float, 3> AlongAxes(const Volume& image, const itk::Vector<float, 3>& world)
{
  const vnl_matrix_fixed<double, 3, 3> toAxes = vnl_inverse(image.GetDirection().GetVnlMatrix());
  itk::Vector<float, 3> along;
  for (unsigned int axis = 0; axis < 3; ++axis)
    along[axis] =
      static_cast<float>(toAxes(axis, 0) * world[0] + toAxes(axis, 1) * world[1] + toAxes(axis, 2) * world[2]);
  return along;
}

} // namespace

Filter::DynamicProgrammingBlockMatchingPointSetFilter() = default;
Filter::~Filter() = default;

void Filter::SetImage(Image* image)
{
  m_Image = image;
  Modified();
}

void Filter::SetLocalTransform(LocalTransformType* transform, unsigned int timeStep)
{
  if (timeStep >= m_LocalTransforms.size())
    m_LocalTransforms.resize(std::size_t{timeStep} + 1);
  m_LocalTransforms[timeStep] = transform;
  Modified();
}

Filter::LocalTransformType* Filter::GetLocalTransform(unsigned int timeStep) const
{
  return timeStep < m_LocalTransforms.size() ? m_LocalTransforms[timeStep].GetPointer() : nullptr;
}

itk::ModifiedTimeType Filter::GetMTime() const
{
  itk::ModifiedTimeType time = std::max(Superclass::GetMTime(), m_Image ? m_Image->GetMTime() : 0);
  for (const auto& transform : m_LocalTransforms)
    if (transform)
      time = std::max(time, transform->GetMTime());
  return time;
}

void Filter::GenerateOutputInformation()
{
  if (!GetInput() || !m_Image)
    return;

  GetOutput()->Expand(m_Image->GetTimeSteps());
  m_LocalTransforms.resize(m_Image->GetTimeSteps());
  for (auto& transform : m_LocalTransforms)
    if (!transform)
      transform = LocalTransformType::New();
}

void Filter::GenerateData()
{
  if (!GetInput() || !m_Image)
    return;
  if (GetInput()->GetSize() == 0)
  {
    // The tracks of an earlier run would pass for those of these points.
    GetOutput()->Clear();
    GetOutput()->Expand(m_Image->GetTimeSteps());
    return;
  }

  const Volume::Pointer reference = CastToItkImage<Volume>(m_Image, 0);
  const WindowTransform::Pointer firstWindow = WindowToWorld(0, *reference);
  std::vector<FloatVector> offsets;
  for (const Point3D& point : GetInput()->GetWorldPoints())
    offsets.emplace_back(point.GetVectorFromOrigin() - Vector3D(firstWindow->GetOffset()));

  m_Costs.assign(m_Image->GetTimeSteps(), CostImages::value_type(offsets.size()));
  InitializeCostMatricesForT0();
  MatchBlocks(*reference, *firstWindow, offsets);

  VESK_PRINT << "Calculating Cumulative Cost Matrix..";
  CalculateCumulativeCostMatrix(kMaximumMoveVoxels);

  GetOutput()->Clear();
  for (int point = 0; point < std::ssize(offsets); ++point)
    CalculateOptimalPath(GetOutput(), point, kMaximumMoveVoxels, firstWindow, reference, offsets[point],
                         /*startAtFirstStep=*/true);
}

Filter::WindowTransform::Pointer Filter::WindowToWorld(unsigned int timeStep, const Volume& reference) const
{
  // Along the image's axes, so that a window voxel is an image voxel in a turned scan too, and a step of 4 voxels
  // means the same along every axis.
  WindowTransform::MatrixType matrix;
  for (unsigned int row = 0; row < 3; ++row)
    for (unsigned int column = 0; column < 3; ++column)
      matrix(row, column) = static_cast<float>(reference.GetDirection()(row, column) * reference.GetSpacing()[column]);
  const auto transform = WindowTransform::New();
  transform->SetMatrix(matrix);
  transform->Translate(m_LocalTransforms.at(timeStep)->GetTranslation());
  return transform;
}

void Filter::MatchBlocks(const Volume& reference, const WindowTransform& firstWindow,
                         const std::vector<FloatVector>& offsets)
{
  const Volume::Pointer referenceWindow = SampleWindow(reference, firstWindow);
  for (int timeStep = 1; timeStep < std::ssize(m_Costs); ++timeStep)
  {
    const Volume::Pointer window =
      SampleWindow(*CastToItkImage<Volume>(m_Image, timeStep), *WindowToWorld(timeStep, reference));
    for (int point = 0; point < std::ssize(offsets); ++point)
    {
      FloatVector windowPosition = AlongAxes(reference, offsets[point]);
      for (int axis = 0; axis < 3; ++axis)
        windowPosition[axis] /= static_cast<float>(reference.GetSpacing()[axis]);

      const FloatPoint displacement =
        CalculateCostMatrix(window, referenceWindow, GenerateRegion(windowPosition), timeStep, point);
      VESK_PRINT << firstWindow.TransformPoint(displacement);
    }
  }
}

itk::ImageRegion<3> Filter::GenerateRegion(const FloatVector& windowPosition)
{
  // Too far out for an index, or not a number: any place outside the window will do.
  constexpr float kFarAway = 1e9f;

  itk::Index<3> start;
  for (int axis = 0; axis < 3; ++axis)
  {
    const float position = std::abs(windowPosition[axis]) < kFarAway ? windowPosition[axis] : kFarAway;
    start[axis] = static_cast<itk::IndexValueType>(position) + kWindowCenter - kBlockSize / 2;
  }
  return {start, itk::Size<3>::Filled(kBlockSize)};
}

double Filter::EvaluateCostFunction(VolumeIterator& a, VolumeIterator& b)
{
  double sum = 0.0;
  for (a.GoToBegin(), b.GoToBegin(); !a.IsAtEnd(); ++a, ++b)
  {
    const double difference = a.Get() - b.Get();
    sum += difference * difference;
  }
  return std::sqrt(sum);
}

void Filter::InitializeCostMatricesForT0()
{
  for (auto& costs : m_Costs.at(0))
  {
    costs = MakeCostImage(kImpossible);
    costs->SetPixel(kAtRest, 0.0f);
  }
}

Filter::FloatPoint Filter::CalculateCostMatrix(const Volume* moving, const Volume* reference,
                                               const itk::ImageRegion<3>& block, int timeStep, int point)
{
  auto& costs = m_Costs.at(timeStep).at(point) = MakeCostImage(kImpossible);
  const Match best = SearchBlock(*moving, *reference, block.GetIndex(), *costs);
  const FloatPoint displacement = DisplacementOf(best.voxel);
  VESK_PRINT << timeStep << " (" << best.cost << "): " << displacement[0] << " / " << displacement[1] << " / "
             << displacement[2];
  return displacement;
}

void Filter::CalculateCumulativeCostMatrix(int radius)
{
  m_CumulativeCosts = m_Costs;
  for (std::size_t point = 0; point < m_Costs.at(0).size(); ++point)
    for (std::size_t timeStep = 1; timeStep < m_Costs.size(); ++timeStep)
    {
      const CostImage& previous = *m_CumulativeCosts[timeStep - 1][point];
      m_CumulativeCosts[timeStep][point] = Accumulate(*m_Costs[timeStep][point], previous, radius);
      const auto [outliers, inliers] = CountOutliers(previous, radius);
      VESK_PRINT << "outliers: " << outliers << '(' << inliers << ')';
    }
}

void Filter::CalculateOptimalPath(PointSet* output, int point, int radius, const WindowTransform* /*firstWindow*/,
                                  const Volume* reference, const FloatVector& offset, bool startAtFirstStep) const
{
  const auto lowestNear = [&](int timeStep, const itk::Index<3>& voxel, int reach) {
    return LowestNear(*m_CumulativeCosts.at(timeStep).at(point), voxel, reach).value_or(Match{kImpossible, voxel});
  };

  const int lastStep = static_cast<int>(m_CumulativeCosts.size()) - 1;
  Match current = lowestNear(startAtFirstStep ? 0 : lastStep, kAtRest, kReach);
  for (int timeStep = lastStep; timeStep >= 0; --timeStep)
  {
    current = lowestNear(timeStep, current.voxel, radius);
    const FloatPoint displacement = DisplacementOf(current.voxel);
    const FloatPoint position = WindowToWorld(timeStep, *reference)->TransformPoint(displacement) + offset;
    VESK_PRINT << current.cost << ": " << displacement << '\n' << position;
    output->SetPoint(point, position, timeStep);
  }
}

} // namespace vesk
