#include "vessels/data/ResectionProposalDescriptorProperty.h"

#include "platform/common/Numbers.h"

namespace vesk
{

void ResectionProposalDescriptorProperty::AddLabelDescriptor(int label, const LabelDescriptor& descriptor)
{
  if (m_Labels.try_emplace(label, descriptor).second)
    Modified();
}

void ResectionProposalDescriptorProperty::SetResectionProposalName(const std::string& name)
{
  if (name == m_Name)
    return;
  m_Name = name;
  Modified();
}

bool ResectionProposalDescriptorProperty::IsEqual(const BaseProperty& other) const
{
  const auto* proposal = dynamic_cast<const Self*>(&other);
  return proposal && proposal->m_Name == m_Name && proposal->m_Labels == m_Labels;
}

bool ResectionProposalDescriptorProperty::Assignable(const BaseProperty& other) const
{
  return dynamic_cast<const Self*>(&other) != nullptr;
}

void ResectionProposalDescriptorProperty::Assign(const BaseProperty& other)
{
  if (const auto* proposal = dynamic_cast<const Self*>(&other))
  {
    m_Labels = proposal->m_Labels;
    m_Name = proposal->m_Name;
    Modified();
  }
}

std::string ResectionProposalDescriptorProperty::GetValueAsString() const
{
  OutputText text;
  text << "Resection proposal: " << m_Name << "\n Number of labels: " << m_Labels.size() << '\n';
  for (const auto& [label, descriptor] : m_Labels)
    text << "Label " << descriptor.name << ": Label = " << label << ", ResectionType = " << descriptor.resectionType
         << ", Volume = " << descriptor.volume << '\n';
  return text.str();
}

} // namespace vesk
