#include "cardiac/bullseye/VtkStencilOpenGLActor.h"

#include <itkObject.h>
#include <vtkOpenGLRenderer.h>
#include <vtkOpenGLState.h>
#include <vtk_glew.h>

namespace vesk
{

VtkStencilOpenGLActor::VtkStencilOpenGLActor()
{
  InitializeObjectBase();
}

VtkStencilOpenGLActor::~VtkStencilOpenGLActor() = default;

int VtkStencilOpenGLActor::RenderOpaqueGeometry(vtkViewport* viewport)
{
  // VTK keeps its own record of OpenGL's state, and would not notice a change made past it.
  vtkOpenGLState* state = static_cast<vtkOpenGLRenderer*>(viewport)->GetState();
  const vtkOpenGLState::ScopedglColorMask savedMask(state);
  state->vtkglColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);

  state->vtkglEnable(GL_DEPTH_TEST);
  if (!glIsEnabled(GL_DEPTH_TEST))
    itkWarningMacro("OpenGL-Depth-Testing could not be enabled!");

  vtkActor::RenderOpaqueGeometry(viewport);
  return 1;
}

} // namespace vesk
