#pragma once

#include "platform/rendering/Stepper.h"

#include <vector>

class vtkRenderWindow;

namespace vesk
{

class BaseRenderer;

/// Knows all views, passes on requests to redraw them, and holds the time step that they show. Everything works, and
/// draws nothing, where there are no windows. For use on the GUI thread.
class RenderingManager
{
public:
  static RenderingManager* GetInstance();

  /// The view is drawn when the event loop is next idle, once for any number of requests. Ignores an unknown window.
  void RequestUpdate(const vtkRenderWindow* window);
  void RequestUpdateAll();

  /// All views are drawn before this returns.
  void ForceImmediateUpdateAll();

  /// Its position is the workbench's current time step.
  Stepper& GetTimeStepper() { return m_TimeStepper; }

  /// All that live, oldest first.
  const std::vector<BaseRenderer*>& GetRenderers() const { return m_Renderers; }

private:
  friend class BaseRenderer;

  RenderingManager();

  void AddRenderer(BaseRenderer* renderer);
  void RemoveRenderer(BaseRenderer* renderer);
  void ShowTimeStep();

  std::vector<BaseRenderer*> m_Renderers;
  Stepper m_TimeStepper;
};

} // namespace vesk
