#pragma once

#include "pipelines/parameters/FilterBase.h"

#include <map>
#include <memory>

namespace vesk
{

class BaseParam;
class SliderFromPointsInterpolationParam;

/// The parameters of one filter, by id. The ids must run from 0 without a gap, also where the filter's item does not
/// read them all.
class FilterDescriptor : public FilterBase
{
public:
  FilterDescriptor(std::string name, std::string caption, std::string description);

  /// A copy's slider would go on driving the original.
  FilterDescriptor(const FilterDescriptor&) = delete;
  FilterDescriptor& operator=(const FilterDescriptor&) = delete;
  ~FilterDescriptor();

  /// Takes ownership, and ignores null. A parameter that had this id before is not deleted: it is the caller's again.
  void AddParam(BaseParam* param);

  /// Null when there is none, and for any id that is not below the count.
  BaseParam* GetParam(int id) const;
  int GetParamCount() const { return static_cast<int>(m_Params.size()); }

  /// The slider with the lowest id, or null.
  SliderFromPointsInterpolationParam* GetSliderParam() const;

private:
  std::map<int, std::unique_ptr<BaseParam>> m_Params;
};

} // namespace vesk
