#pragma once

#include "platform/data/BaseProperty.h"
#include "platform/data/Color.h"
#include "vessels/tree/VesselProperties.h"

#include <map>

namespace vesk
{

/// One proposal for a liver resection: the labelled regions, and what is to happen to each.
class ResectionProposalDescriptorProperty : public BaseProperty
{
public:
  VESK_CLASS(ResectionProposalDescriptorProperty, BaseProperty);
  VESK_NEW();

  struct LabelDescriptor
  {
    std::string name;
    int resectionType = VesselProperties::kUndefinedResectionStatus; ///< a resection status
    float volume = 0;                                                ///< as the scene file gives it
    Color color;
    int surfaceOutputIndex = -1; ///< of the surface that shows the region

    bool operator==(const LabelDescriptor&) const = default;
  };

  /// A label that is present keeps its descriptor.
  void AddLabelDescriptor(int label, const LabelDescriptor& descriptor);
  const std::map<int, LabelDescriptor>& GetLabelDescriptors() const { return m_Labels; }

  const char* GetResectionProposalName() const { return m_Name.c_str(); }
  void SetResectionProposalName(const std::string& name);
  /// Null is the empty name.
  void SetResectionProposalName(const char* name) { SetResectionProposalName(std::string(name ? name : "")); }

  bool IsEqual(const BaseProperty& other) const override;
  bool Assignable(const BaseProperty& other) const override;
  void Assign(const BaseProperty& other) override;
  std::string GetValueAsString() const override;

protected:
  ResectionProposalDescriptorProperty() = default;

private:
  std::map<int, LabelDescriptor> m_Labels;
  std::string m_Name;
};

} // namespace vesk
