#pragma once

// The mappers of contours and point sets. A contour is a line of its own width. A point set follows its node's
// properties: "show points" (on by default), "show contour" (a line through the points in the order of their ids) and
// "line width"; in the slices also "show distances" (each segment's length) and "show distant lines".

#include "platform/rendering/GLMapper2D.h"
#include "platform/rendering/VtkMapper3D.h"

#include <vtkNew.h>

class vtkPolyDataMapper;

namespace vesk
{

/// Paints what lies within the thickness of the slice. A length is given only where the whole segment is drawn.
class PolylineMapper2D : public GLMapper2D
{
public:
  VESK_CLASS(PolylineMapper2D, GLMapper2D);
  VESK_NEW();

  void Paint(BaseRenderer* renderer, Painter& painter) override;

protected:
  PolylineMapper2D() = default;
};

class PolylineVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(PolylineVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

  /// Does nothing: the points are in the world already.
  void UpdateVtkTransform(BaseRenderer*) override {}

protected:
  PolylineVtkMapper3D();
  ~PolylineVtkMapper3D() override;

  using Superclass::GenerateData;
  void GenerateData(BaseRenderer* renderer) override;

private:
  vtkNew<vtkPolyDataMapper> m_VtkMapper;
  vtkNew<vtkActor> m_Actor;
};

} // namespace vesk
