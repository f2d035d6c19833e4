#pragma once

#include "pipelines/items/VoxelGrid.h"

#include <itkImage.h>
#include <itkProcessObject.h>

#include <string>
#include <vector>

namespace vesk
{

class FilterDescriptor;

/// A named way to make one kind of ITK filter for images of `TImage`, and to give it the values of a descriptor.
/// Each item's class lists the parameters that it reads. Neither items nor registries are locked.
template <class TImage>
class FilterFactoryItem
{
public:
  /// All items for this image type that live, oldest first. The library's own are there once it is loaded.
  static const std::vector<FilterFactoryItem*>& GetRegistry();

  explicit FilterFactoryItem(std::string name);
  FilterFactoryItem(const FilterFactoryItem&) = delete;
  FilterFactoryItem& operator=(const FilterFactoryItem&) = delete;
  virtual ~FilterFactoryItem();

  const std::string& GetName() const { return m_Name; }

  /// A new filter with its default settings.
  virtual itk::ProcessObject::Pointer CreateFilter() = 0;

  /// `grid` is that of the image that the filter will run on; it turns world points into voxels.
  ///
  /// Returns false, and changes nothing, for a filter of another class, a parameter that is missing or of another
  /// kind, a negative count, radius or size, and a seed outside the image of a filter that reads the image there.
  virtual bool Configure(itk::ProcessObject* filter, FilterDescriptor* descriptor, const VoxelGrid& grid) = 0;

  /// `spacing` and `origin` are three floats each, in millimetres, of the image that the filter will run on. They turn
  /// world points into voxels *as if the image lay along the world's axes*.
  bool Configure(itk::ProcessObject* filter, FilterDescriptor* descriptor, const float* spacing, const float* origin)
  {
    return Configure(filter, descriptor, VoxelGrid(spacing, origin));
  }

private:
  std::string m_Name;
};

extern template class FilterFactoryItem<itk::Image<short, 3>>;
extern template class FilterFactoryItem<itk::Image<double, 3>>;

} // namespace vesk
