#pragma once

#include "pca/PCAData.h"
#include "platform/rendering/VtkMapper3D.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <optional>

class vtkAssembly;
class vtkPolyData;

namespace vesk
{

/// Shows PCAData in 3-D views: the box along the principal axes, those axes in red, green and blue, a ball at the mean,
/// and the path of the mean through all time steps. The box along the world axes is built, but hidden.
class PCADataVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(PCADataVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  /// Brings the data's source up to date first.
  void Update(BaseRenderer* renderer) override;

  /// The same assembly for every renderer; invisible while there is no item to show.
  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

  /// Does nothing, since items are in world coordinates.
  void UpdateVtkTransform(BaseRenderer*) override {}

protected:
  using PCAItem = PCAData::PCAItem;
  using Shape = vtkSmartPointer<vtkPolyData>;

  PCADataVtkMapper3D();
  ~PCADataVtkMapper3D() override;

  void GenerateData() override { m_ShownTimeStep.reset(); }
  void GenerateData(BaseRenderer* renderer) override;

  /// The renderer's step or, with a warning, 0 if the data has no item for it.
  virtual unsigned GetTimeStep(const BaseRenderer* renderer) const;

  virtual Shape CreateBoundingBox(const PCAItem& item) const;
  virtual Shape CreatePCABoundingBox(const PCAItem& item) const;
  virtual Shape CreateEigenVector1(const PCAItem& item) const;
  virtual Shape CreateEigenVector2(const PCAItem& item) const;
  virtual Shape CreateEigenVector3(const PCAItem& item) const;
  virtual Shape CreateCenter(const PCAItem& item) const;
  virtual Shape CreateTrajectory(const PCAData* data, unsigned timeSteps) const;

private:
  void Show(const PCAData& data, unsigned timeStep);

  vtkNew<vtkAssembly> m_Assembly;
  vtkSmartPointer<vtkActor> m_Box;
  vtkSmartPointer<vtkActor> m_PCABox;
  vtkSmartPointer<vtkActor> m_Center;
  vtkSmartPointer<vtkActor> m_Trajectory;
  std::array<vtkSmartPointer<vtkActor>, 3> m_Axes;
  std::optional<unsigned> m_ShownTimeStep;
};

} // namespace vesk
