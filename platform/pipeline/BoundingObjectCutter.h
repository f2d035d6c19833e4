#pragma once

#include "platform/data/BoundingObject.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Crops every time step of an image to the smallest block that holds all voxels whose centres lie in a bounding
/// object's box, faces included.
///
/// Nothing is resampled or blanked: the voxels are copied and keep their world positions, so the origin moves and the
/// axes stay. Updating throws, and leaves the output uninitialized, when the box holds no voxel of the image.
class BoundingObjectCutter : public ImageToImageFilter
{
public:
  VESK_CLASS(BoundingObjectCutter, ImageToImageFilter);
  VESK_NEW();

  void SetBoundingObject(const BoundingObject* object);
  const BoundingObject* GetBoundingObject() const;

  /// Whether, in the last run, the box reached beyond the image, so that the crop is not centred on it.
  bool WasClipped() const { return m_Clipped; }

protected:
  BoundingObjectCutter();

  void GenerateData() override;

private:
  bool m_Clipped = false;
};

} // namespace vesk
