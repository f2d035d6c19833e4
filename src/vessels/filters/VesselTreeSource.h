#pragma once

#include "platform/pipeline/Sources.h"
#include "vessels/data/VesselTreeData.h"

namespace vesk
{

extern template class DataSource<VesselTreeData>;

class VesselTreeSource : public DataSource<VesselTreeData>
{
public:
  VESK_CLASS(VesselTreeSource, DataSource<VesselTreeData>);
  VESK_NEW();

  /// Gives output 0 the geometry of `data`, but not its tree. Ignores null.
  virtual void GraftOutput(const VesselTreeData* data);

  using Superclass::ResizeOutputs;

protected:
  VesselTreeSource() = default;

  /// For a filter that has an output for each input; at least 1.
  unsigned CountInputs() const;
};

extern template class DataFilter<VesselTreeData, VesselTreeSource>;
extern template class DataFilter<Image, VesselTreeSource>;

/// The filters of this kind work on time step 0. An input without vessels gives an output without vessels.
class VesselTreeToVesselTreeFilter : public DataFilter<VesselTreeData, VesselTreeSource>
{
public:
  VESK_CLASS(VesselTreeToVesselTreeFilter, DataFilter<VesselTreeData, VesselTreeSource>);
  VESK_NEW();

protected:
  VesselTreeToVesselTreeFilter() = default;

  /// Gives output 0 the bounds of input 0.
  void GenerateOutputInformation() override;

  /// Gives output 0 the selection mode and the selected vessel of input 0.
  void PassOnSelection();
};

class ImageToVesselTreeFilter : public DataFilter<Image, VesselTreeSource>
{
public:
  VESK_CLASS(ImageToVesselTreeFilter, DataFilter<Image, VesselTreeSource>);
  VESK_NEW();

protected:
  ImageToVesselTreeFilter() = default;
};

} // namespace vesk
