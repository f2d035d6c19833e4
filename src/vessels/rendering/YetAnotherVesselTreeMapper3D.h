#pragma once

#include "platform/rendering/VtkMapper3D.h"

#include <vtkSmartPointer.h>

class vtkPolyData;
class vtkPolyDataMapper;

namespace vesk
{

class VesselTreeData;
class VesselTreeToLookupTableFilter;

/// Draws the visible vessels of time step 0 as tubes of their own diameter, with a sphere at each end; or, while the
/// node's "Render skeleton" is true, as centre lines.
///
/// Each vertex carries its vessel's id in the array "vesselIds", and is coloured through the table of
/// VesselTreeToLookupTableFilter. Selecting or classifying vessels therefore leaves the geometry alone. The tree is
/// drawn as it is: a filter that it came from is never updated.
class YetAnotherVesselTreeMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(YetAnotherVesselTreeMapper3D, VtkMapper3D);
  VESK_NEW();

  static constexpr char kRenderSkeletonKey[] = "Render skeleton";

  /// A vtkActor with a vtkPolyDataMapper.
  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

  /// Null when the node holds no vessel tree.
  VesselTreeData* GetInput() const;
  bool GetRenderSkeleton() const;
  virtual int GetNumberOfSides() const { return 10; }

protected:
  YetAnotherVesselTreeMapper3D();
  ~YetAnotherVesselTreeMapper3D() override;

  void GenerateData() override;
  void GenerateData(BaseRenderer* renderer) override;

  virtual void GenerateCenterLines();
  virtual void GenerateVesselSurface();
  virtual vtkSmartPointer<vtkPolyData> GenerateTubes();
  virtual vtkSmartPointer<vtkPolyData> GenerateEndSpheres();
  virtual void UpdateColors();

private:
  void ChooseRepresentation();
  bool HasNewColorScheme() const;

  vtkSmartPointer<vtkPolyData> m_CenterLines;
  vtkSmartPointer<vtkPolyData> m_VesselSurface;
  vtkSmartPointer<vtkPolyDataMapper> m_PolyDataMapper;
  vtkSmartPointer<vtkActor> m_Actor;
  itk::SmartPointer<VesselTreeToLookupTableFilter> m_LookupTableFilter;
};

} // namespace vesk
