#include "platform/rendering/ImageStyle.h"

#include <algorithm>
#include <cmath>

namespace vesk
{

namespace
{

struct Window
{
  double lower, upper;
};

constexpr Window kSoftTissueHU{-160, 240};

/// Air or the padding around the field of view at the bottom, and at least soft tissue at the top.
bool HasTheValuesOfACT(double minimum, double maximum)
{
  return minimum >= -3100 && minimum <= -900 && maximum >= 50;
}

std::vector<double> SampleFiniteValues(const Image& image)
{
  constexpr std::size_t kSamples = 100'000;

  // An odd stride does not fall into step with rows whose length is a power of two.
  const std::size_t stride = (image.GetNumberOfVoxels() / kSamples) | 1;
  std::vector<double> samples;
  image.VisitVoxels([&](const auto voxels) {
    for (std::size_t offset = 0; offset < voxels.size(); offset += stride)
      if (std::isfinite(static_cast<double>(voxels[offset])))
        samples.push_back(voxels[offset]);
  });
  return samples;
}

Window ChooseWindow(const Image& image, double minimum, double maximum)
{
  constexpr double kExtremeShare = 0.002;

  if (HasTheValuesOfACT(minimum, maximum))
    return kSoftTissueHU;

  std::vector<double> samples = SampleFiniteValues(image);
  std::ranges::sort(samples);
  const auto extremes = static_cast<std::ptrdiff_t>(kExtremeShare * static_cast<double>(samples.size()));
  if (!samples.empty() && samples.begin()[extremes] < samples.rbegin()[extremes])
    return {samples.begin()[extremes], samples.rbegin()[extremes]};
  return {minimum, minimum < maximum ? maximum : minimum + 1};
}

} // namespace

ImageStyle ImageStyleOf(const DataNode& node, const BaseRenderer* renderer)
{
  const bool hasTable = node.GetPropertyValue<LookupTable::Pointer>("LookupTable", renderer).value_or(nullptr);
  if (hasTable && !node.GetBoolProperty("use color", renderer).value_or(true))
    return ImageStyle::LookupTable;
  return node.GetBoolProperty("binary", renderer).value_or(false) ? ImageStyle::Mask : ImageStyle::Grey;
}

Color MaskColorOf(const DataNode& node, const BaseRenderer* renderer)
{
  return node.GetPropertyValue<Color>("color", renderer).value_or(Color{1, 0, 0});
}

bool CanShow(const Image* image, unsigned timeStep)
{
  return image && image->IsInitialized() && timeStep < image->GetTimeSteps() &&
         DispatchPixelType(image->GetPixelType().GetTypeId(), []<class>() {});
}

bool LooksLikeMask(const Image& image)
{
  bool mask = false;
  image.VisitVoxels([&]<class T>(const std::span<const T> voxels) {
    mask =
      std::is_integral_v<T> && (std::ranges::all_of(voxels, [](double value) { return std::abs(value) <= 1; }) ||
                                std::ranges::all_of(voxels, [](double value) { return value == 0 || value == 255; }));
  });
  return mask;
}

LevelWindow DefaultLevelWindow(const Image& image)
{
  const auto [minimum, maximum] = image.ComputeScalarRange();
  const auto [lower, upper] = ChooseWindow(image, minimum, maximum);
  return {.level = (lower + upper) / 2,
          .window = upper - lower,
          .rangeMin = std::min(minimum, lower),
          .rangeMax = std::max(maximum, upper)};
}

LevelWindow LevelWindowOf(const DataNode& node, const BaseRenderer* renderer)
{
  const auto levelWindow = node.GetPropertyValue<LevelWindow>("levelwindow", renderer);
  return levelWindow ? *levelWindow : DefaultLevelWindow(*node.GetDataAs<Image>());
}

} // namespace vesk
