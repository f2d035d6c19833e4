#pragma once

#include <vtkOpenGLActor.h>

namespace vesk
{

/// An actor that draws depth but no colour: it is not seen, yet hides whatever is drawn behind it afterwards.
///
/// It is made with `new` (the `New` that it inherits makes a plain actor), and released like any VTK object:
/// `vtk::TakeSmartPointer(new VtkStencilOpenGLActor)`.
class VtkStencilOpenGLActor : public vtkOpenGLActor
{
public:
  VtkStencilOpenGLActor();

  virtual const char* GetNameOfClass() const { return "VtkStencilOpenGLActor"; }

  /// Leaves the depth test enabled. Always 1.
  int RenderOpaqueGeometry(vtkViewport* viewport) override;

protected:
  ~VtkStencilOpenGLActor() override;
};

} // namespace vesk
