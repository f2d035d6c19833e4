#pragma once

#include "pipelines/parameters/FilterBase.h"

#include <vector>

namespace vesk
{

class FilterDescriptor;

/// Describes a chain of filters. It does not own the descriptors: whoever made them keeps them alive.
class Pipe : public FilterBase
{
public:
  /// The pixel type of the 3-D image that enters the chain.
  enum class InputImageType
  {
    None = 0,
    Short = 1,
    UnsignedShort = 2,
    Float = 3,
    Double = 4,
    Char = 5,
    UnsignedChar = 6
  };

  Pipe(std::string name, std::string caption, std::string description, InputImageType type)
    : FilterBase(std::move(name), std::move(caption), std::move(description)), m_InputImageType(type)
  {}

  void AddFilterDescriptorInPipe(FilterDescriptor* descriptor) { m_Descriptors.push_back(descriptor); }

  /// In the order in which they were added.
  std::vector<FilterDescriptor*>& GetPipe() { return m_Descriptors; }
  const std::vector<FilterDescriptor*>& GetPipe() const { return m_Descriptors; }

  InputImageType GetInputImageType() const { return m_InputImageType; }

private:
  std::vector<FilterDescriptor*> m_Descriptors;
  InputImageType m_InputImageType;
};

} // namespace vesk
