#pragma once

#include "pipelines/items/FilterFactoryItem.h"
#include "pipelines/parameters/FilterDescriptor.h"
#include "pipelines/parameters/Params.h"
#include "platform/common/Volumes.h"

#include <variant>

namespace vesk::test
{

using ShortImage = itk::Image<short, 3>;
using Points = std::vector<Index3D>;

/// The value of a parameter, whose kind follows from the type. Voxels are those of the lesion scan, and become world
/// points and point sets.
using Value = std::variant<short, int, float, double, bool, Index3D, Points, WorldPoint>;

constexpr float kSpacing[] = {0.5f, 0.5f, 2};
constexpr float kOrigin[] = {10, -20, 5};

/// A cube of that many voxels on the grid above: a noisy ball of `lesion`, 6 voxels in radius, amid 100.
ShortImage::Pointer LesionScan(short lesion = 200, unsigned edge = 24);

/// The scan's centre as an object seed.
ShortImage::Pointer CentreSeeds(const ShortImage& scan);

/// The values get the ids 0, 1, ...
std::unique_ptr<FilterDescriptor> Describe(const std::vector<Value>& values);

/// By its name up to the underscore.
FilterFactoryItem<ShortImage>& Item(const std::string& name);

bool Configure(const std::string& item, itk::ProcessObject* filter, const std::vector<Value>& values);

/// A new filter of the item, which must accept the values.
itk::ProcessObject::Pointer Configured(const std::string& item, const std::vector<Value>& values);

template <class TImage>
auto VoxelsOf(const itk::SmartPointer<TImage>& image)
{
  const auto voxels = volumes::Voxels(*image);
  return std::vector(voxels.begin(), voxels.end());
}

/// The voxels that a filter from short to short makes of the scan.
std::vector<short> Filtered(itk::ProcessObject* filter, const ShortImage* scan);

} // namespace vesk::test
