#pragma once

#include "platform/rendering/VtkMapper3D.h"

#include <vtkNew.h>
#include <vtkType.h>

class vtkPolyDataMapper;

namespace vesk
{

/// Shows a surface or an ellipsoid in the node's colour, and a cuboid by its edges, which leaves its content in sight.
class SurfaceVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(SurfaceVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

  /// Does nothing: the polygons are moved to the world instead, because VTK lights an actor that is mirrored from
  /// inside.
  void UpdateVtkTransform(BaseRenderer*) override {}

protected:
  SurfaceVtkMapper3D();
  ~SurfaceVtkMapper3D() override;

  void GenerateData() override;
  void GenerateData(BaseRenderer* renderer) override;

  /// Also when the points of a surface were moved in place.
  bool IsOutOfDate() const override;

private:
  vtkMTimeType GetPolyDataTime() const;

  vtkNew<vtkPolyDataMapper> m_VtkMapper;
  vtkNew<vtkActor> m_Actor;
  vtkMTimeType m_PolyDataTime = 0;
};

} // namespace vesk
