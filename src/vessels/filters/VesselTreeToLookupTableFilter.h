#pragma once

#include "platform/data/DataNode.h"
#include "platform/data/WeakPointer.h"
#include "platform/pipeline/Sources.h"
#include "vessels/data/VesselTreeData.h"
#include "vessels/data/VesselTreeLookupTable.h"

namespace vesk
{

extern template class DataFilter<VesselTreeData, LookupTableSource>;

/// Colours the vessels of time step 0: entry i of the output's VTK table is the colour of the vessel with id i.
///
/// A selected vessel has the colour for active. Any other has that of its resection status; where this is undefined,
/// that of its liver segment; and where that is undefined too, that of its type. All problems are warnings.
class VesselTreeToLookupTableFilter : public DataFilter<VesselTreeData, LookupTableSource>
{
public:
  VESK_CLASS(VesselTreeToLookupTableFilter, DataFilter<VesselTreeData, LookupTableSource>);
  VESK_NEW();

  /// A vessel with a larger or a negative id gets no entry. The table's above-range colour is the colour for unknown.
  static constexpr int kLargestVesselId = 1 << 24;

  /// With a node, the colour scheme comes from its VesselTreeLookupTableProperty, which the result then replaces. The
  /// filter does not keep the node alive.
  void SetDataNode(DataNode* node);
  DataNode* GetDataNode() const { return m_DataNode; }

  /// Null when the output has been replaced by another kind of table.
  VesselTreeLookupTable* GetOutput() { return dynamic_cast<VesselTreeLookupTable*>(Superclass::GetOutput()); }

  /// What the update does with the output, for any table.
  void CreateLookupTable(VesselTreeLookupTable* table);

  using Superclass::MakeOutput;
  DataObjectPointer MakeOutput(DataObjectPointerArraySizeType) override;

protected:
  VesselTreeToLookupTableFilter();

  void VerifyPreconditions() const override {}
  void GenerateData() override;

private:
  void TakeSchemeFromNode(VesselTreeLookupTable& table) const;
  std::vector<const Vessel*> VesselsWithEntry(const ArVesselTree& tree) const;
  VesselTreeLookupTable::RGBA ColorOf(const VesselProperties& vessel, const VesselTreeLookupTable& scheme) const;

  WeakPointer<DataNode> m_DataNode;
};

} // namespace vesk
