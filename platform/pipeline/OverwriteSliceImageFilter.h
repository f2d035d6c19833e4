#pragma once

#include "platform/data/ImageSlice.h"

namespace vesk
{

/// Writes a 2-D image into one slice of a volume, in place: the reverse of `ExtractSlice`. It has no output, and so is
/// no part of a pipeline.
class OverwriteSliceImageFilter : public itk::Object
{
public:
  VESK_CLASS(OverwriteSliceImageFilter, itk::Object);
  VESK_NEW();

  /// The volume that is changed.
  void SetInput(Image* volume) { m_Volume = volume; }
  void SetSliceImage(const Image* slice) { m_SliceImage = slice; }

  /// By default the first slice along z, in the first time step.
  void SetSliceDimension(unsigned axis) { m_Slice.axis = axis; }
  void SetSliceIndex(unsigned index) { m_Slice.index = index; }
  void SetTimeStep(unsigned timeStep) { m_TimeStep = timeStep; }

  /// Converts the pixels as `GetVoxelsAs` does, and marks the volume modified. Throws, and changes nothing, when an
  /// image is missing, or the volume has no such slice or step, or its slices have another size.
  void Update();

protected:
  OverwriteSliceImageFilter() = default;

private:
  void RequireFittingSlice() const;

  Image::Pointer m_Volume;
  Image::ConstPointer m_SliceImage;
  SliceIndex m_Slice;
  unsigned m_TimeStep = 0;
};

} // namespace vesk
