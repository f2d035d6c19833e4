#pragma once

#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Stencils a reference image with a closed surface (see `RasteriseMesh`). The output has the reference's grid and time
/// steps. A surface with one time step serves them all; otherwise a step without polygons has nothing inside.
/// Updating throws without a surface or a reference image.
class SurfaceToImageFilter : public DataFilter<Surface, ImageSource>
{
public:
  VESK_CLASS(SurfaceToImageFilter, DataFilter<Surface, ImageSource>);
  VESK_NEW();

  void SetImage(const Image* reference);
  const Image* GetImage() const;

  /// When on, the output is a mask of unsigned char with 1 inside and 0 outside. When off, it has the reference's
  /// voxels inside and the background value outside.
  itkSetMacro(MakeOutputBinary, bool);
  itkGetConstMacro(MakeOutputBinary, bool);
  itkBooleanMacro(MakeOutputBinary);

  itkSetMacro(BackgroundValue, double);
  itkGetConstMacro(BackgroundValue, double);

protected:
  SurfaceToImageFilter() { SetNumberOfRequiredInputs(2); }

  void GenerateOutputInformation() override {}
  void GenerateData() override;

private:
  Image::Pointer MakeMask() const;

  bool m_MakeOutputBinary = false;
  double m_BackgroundValue = 0;
};

} // namespace vesk
