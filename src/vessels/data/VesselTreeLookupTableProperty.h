#pragma once

#include "platform/data/BaseProperty.h"
#include "vessels/data/VesselTreeLookupTable.h"

namespace vesk
{

/// Carries the colour scheme on the node of a vessel tree.
class VesselTreeLookupTableProperty : public BaseProperty
{
public:
  VESK_CLASS(VesselTreeLookupTableProperty, BaseProperty);
  VESK_NEW();

  /// Where the mapper and the colouring filter look for it.
  static constexpr char kKey[] = "VesselTreeLookupTable";

  static Pointer New(VesselTreeLookupTable* table);

  /// May be null.
  VesselTreeLookupTable* GetLookupTable() const { return m_Table; }
  /// Shares the table.
  void SetLookupTable(VesselTreeLookupTable* table);

  bool IsEqual(const BaseProperty& other) const override;
  bool Assignable(const BaseProperty& other) const override;
  /// Makes a new table from the full material vector of the other's, so the colours that this vector lacks, such as
  /// that for unknown, are the defaults. Does nothing when the other has no table.
  void Assign(const BaseProperty& other) override;

  // The assignment that the compiler writes would go on to share the other's table.
  using BaseProperty::operator=;
  Self& operator=(const Self& other)
  {
    BaseProperty::operator=(other);
    return *this;
  }

  std::string GetValueAsString() const override;

protected:
  VesselTreeLookupTableProperty() = default;

private:
  VesselTreeLookupTable::Pointer m_Table;
};

} // namespace vesk
