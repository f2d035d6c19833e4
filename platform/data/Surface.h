#pragma once

#include "platform/data/BaseData.h"

#include <vtkSmartPointer.h>

#include <vector>

class vtkPolyData;

namespace vesk
{

/// Polygons for each time step, in the index coordinates of that step's geometry, which is the identity when new.
class Surface : public BaseData
{
public:
  VESK_CLASS(Surface, BaseData);
  VESK_NEW();

  /// Null when the step has none. The still empty output of a source runs that source first.
  virtual vtkPolyData* GetVtkPolyData(unsigned timeStep = 0) const;

  /// Shares the poly data, adds time steps as needed, and fits the step's bounds.
  virtual void SetVtkPolyData(vtkPolyData* polyData, unsigned timeStep = 0);

  /// A copy of the step's polygons in world millimetres, facing the same side also where the geometry mirrors. Null
  /// when the step has none.
  vtkSmartPointer<vtkPolyData> GetWorldPolyData(unsigned timeStep = 0) const;

  /// Takes a copy of the other surface's geometry, and shares its poly data. Throws for anything but a surface.
  void Graft(const itk::DataObject* surface) override;

  void Clear() override;

  /// Also fits the bounds to points that were moved in place.
  void UpdateOutputInformation() override;

protected:
  Surface();
  ~Surface() override;

  void ConformGeometry() override;

private:
  vtkPolyData* GetStoredPolyData(unsigned timeStep) const;
  void FitBounds(unsigned timeStep);

  std::vector<vtkSmartPointer<vtkPolyData>> m_PolyData;
};

} // namespace vesk
