#include "pipelines/parameters/FilterDescriptor.h"

#include "pipelines/parameters/SliderFromPointsInterpolationParam.h"

#include <tuple>

namespace vesk
{

FilterDescriptor::FilterDescriptor(std::string name, std::string caption, std::string description)
  : FilterBase(std::move(name), std::move(caption), std::move(description))
{}

FilterDescriptor::~FilterDescriptor() = default;

void FilterDescriptor::AddParam(BaseParam* param)
{
  if (!param)
    return;
  // A second parameter of one id takes the first one's place but does not delete it, since whoever added it may still
  // hold it.
  std::unique_ptr<BaseParam>& slot = m_Params[param->GetId()];
  std::ignore = slot.release();
  slot.reset(param);
}

BaseParam* FilterDescriptor::GetParam(int id) const
{
  const auto found = m_Params.find(id);
  return id >= 0 && id < GetParamCount() && found != m_Params.end() ? found->second.get() : nullptr;
}

SliderFromPointsInterpolationParam* FilterDescriptor::GetSliderParam() const
{
  for (int id = 0; id < GetParamCount(); ++id)
    if (auto* slider = dynamic_cast<SliderFromPointsInterpolationParam*>(GetParam(id)))
      return slider;
  return nullptr;
}

} // namespace vesk
