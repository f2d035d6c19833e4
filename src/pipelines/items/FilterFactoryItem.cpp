#include "pipelines/items/FilterFactoryItem.h"

namespace vesk
{
namespace
{

/// Made during the first item's construction, so it outlives them all.
template <class TImage>
std::vector<FilterFactoryItem<TImage>*>& Registry()
{
  static std::vector<FilterFactoryItem<TImage>*> items;
  return items;
}

} // namespace

template <class TImage>
const std::vector<FilterFactoryItem<TImage>*>& FilterFactoryItem<TImage>::GetRegistry()
{
  return Registry<TImage>();
}

template <class TImage>
FilterFactoryItem<TImage>::FilterFactoryItem(std::string name) : m_Name(std::move(name))
{
  Registry<TImage>().push_back(this);
}

template <class TImage>
FilterFactoryItem<TImage>::~FilterFactoryItem()
{
  std::erase(Registry<TImage>(), this);
}

template class FilterFactoryItem<itk::Image<short, 3>>;
template class FilterFactoryItem<itk::Image<double, 3>>;

} // namespace vesk
