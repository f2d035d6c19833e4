#pragma once

#include "vessels/filters/VesselTreeSource.h"

namespace vesk
{

/// Removes the vessels of one type. Their children go to the nearest ancestor that stays, without a centre line between
/// them. A root of that type stays as long as any other vessel does. The selection mode is passed on.
class CropVesselTreeFilter : public VesselTreeToVesselTreeFilter
{
public:
  VESK_CLASS(CropVesselTreeFilter, VesselTreeToVesselTreeFilter);
  VESK_NEW();

  /// The type to remove.
  itkSetMacro(SelectionType, VesselProperties::NType);
  itkGetConstMacro(SelectionType, VesselProperties::NType);

protected:
  CropVesselTreeFilter() = default;

  void GenerateData() override;
  void CropTree(const ArVesselTree& tree) const;

private:
  bool IsCropped(const Vessel& vessel) const { return vessel.GetProperties().vesselType == m_SelectionType; }
  bool HasNonSelectedChilds(const ArVesselTree& tree) const;
  void CropChildren(VesselNode& parent) const;

  VesselProperties::NType m_SelectionType = VesselProperties::kUndefinedType;
};

} // namespace vesk
