#pragma once

#include "pipelines/items/FilterFactoryItem.h"
#include "pipelines/items/ParameterReader.h"

#include <functional>

namespace vesk
{

/// Gives a filter the values that were read for it.
template <class TFilter>
using FilterSettings = std::function<void(TFilter&)>;

/// The item that configures any `TFilter`, and makes a `TMade`. Reading and setting are two steps, so that a faulty
/// descriptor cannot leave a filter half configured.
template <class TFilter, class TMade = TFilter>
class FilterItem : public FilterFactoryItem<typename TFilter::InputImageType>
{
public:
  using FilterFactoryItem<typename TFilter::InputImageType>::FilterFactoryItem;
  using FilterFactoryItem<typename TFilter::InputImageType>::Configure;

  itk::ProcessObject::Pointer CreateFilter() override { return TMade::New().GetPointer(); }

  bool Configure(itk::ProcessObject* filter, FilterDescriptor* descriptor, const VoxelGrid& grid) override
  {
    const itk::SmartPointer<TFilter> target = dynamic_cast<TFilter*>(filter);
    if (!target)
      return false;

    VoxelGrid image = grid;
    if (const auto* input = target->GetInput())
      image.SetRegionIfUnknown(input->GetLargestPossibleRegion());
    ParameterReader parameters(descriptor, image);
    const FilterSettings<TFilter> applyTo = ReadSettings(parameters);
    if (parameters.HasFailed())
      return false;

    applyTo(*target);
    return true;
  }

protected:
  virtual FilterSettings<TFilter> ReadSettings(ParameterReader& parameters) const = 0;
};

} // namespace vesk
