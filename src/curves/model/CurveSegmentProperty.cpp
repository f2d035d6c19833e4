#include "curves/model/CurveSegmentProperty.h"

#include <algorithm>

namespace vesk
{

void CurveSegmentProperty::SetNumberOfSegments(unsigned count)
{
  if (count < 2)
    return;

  m_Delimiters.resize(count - 1);
  for (unsigned k = 0; k < m_Delimiters.size(); ++k)
    m_Delimiters[k] = static_cast<float>(k + 1) / count;
  m_Children.resize(count);
  std::ranges::generate(m_Children, New);
}

void CurveSegmentProperty::SetDelimiter(unsigned index, float value)
{
  if (index < m_Delimiters.size())
    m_Delimiters[index] = value;
}

CurveSegmentProperty* CurveSegmentProperty::GetChildSegmentProperty(unsigned index)
{
  return index < m_Children.size() ? m_Children[index].GetPointer() : nullptr;
}

const CurveSegmentProperty* CurveSegmentProperty::GetChildSegmentProperty(unsigned index) const
{
  return index < m_Children.size() ? m_Children[index].GetPointer() : nullptr;
}

CurveSegmentProperty::Pointer CurveSegmentProperty::CreateCopy() const
{
  const Pointer copy = New();
  copy->m_Scalar = m_Scalar;
  copy->m_Delimiters = m_Delimiters;
  for (const Pointer& child : m_Children)
    copy->m_Children.push_back(child->CreateCopy());
  return copy;
}

} // namespace vesk
