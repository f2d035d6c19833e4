#pragma once

#include "platform/rendering/VtkMapper3D.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <memory>

class vtkAssembly;
class vtkLookupTable;
class vtkPropAssembly;

namespace vesk
{

class CurveGlyphs;
class CurveModel;
class CurveTube;
class ParametricCurve;
class SubdivisionCurve;

/// Shows a curve as a tube of the node's "Radius" (2.2 mm by default), its scalars coloured by the node's
/// "TransferFunction", or else by a copy of its "LookupTable" with the range 0 to 5; the node's own table keeps its
/// range. With "display vectors" it shows the records of the curve's points instead: see `CurveGlyphs`.
class SubdivisionCurveVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(SubdivisionCurveVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  static void SetDefaultProperties(DataNode* node, BaseRenderer* renderer = nullptr, bool overwrite = false);

  const SubdivisionCurve* GetInput() const;
  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

protected:
  SubdivisionCurveVtkMapper3D();
  ~SubdivisionCurveVtkMapper3D() override;

  /// A rebuild does not mark the curve modified.
  bool IsOutOfDate() const override { return true; }
  void GenerateData() override;
  void GenerateData(BaseRenderer* renderer) override { ApplyProperties(renderer); }
  virtual void ApplyProperties(BaseRenderer* renderer);

private:
  vtkNew<vtkAssembly> m_Prop;
  std::unique_ptr<CurveTube> m_Tube;
  std::unique_ptr<CurveGlyphs> m_Glyphs;
  vtkSmartPointer<vtkLookupTable> m_DefaultLookupTable;
  vtkNew<vtkLookupTable> m_OwnLookupTable;
};

/// Shows curve 0 of a model, while it is visible, as a `SubdivisionCurveVtkMapper3D` does.
class CurveModelVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(CurveModelVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  const CurveModel* GetInput() const;
  vtkProp* GetVtkProp(BaseRenderer* renderer) override;
  void UpdateVtkTransform(BaseRenderer* renderer) override;

protected:
  CurveModelVtkMapper3D();
  ~CurveModelVtkMapper3D() override;

  using Superclass::GenerateData;
  void GenerateData(BaseRenderer* renderer) override;

private:
  vtkNew<vtkPropAssembly> m_Prop;
  DataNode::Pointer m_CurveNode = DataNode::New();
  SubdivisionCurveVtkMapper3D::Pointer m_CurveMapper = SubdivisionCurveVtkMapper3D::New();
};

/// Shows a parametric curve as a tube of radius 1 mm.
class ParametricCurveVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(ParametricCurveVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  const ParametricCurve* GetInput() const;
  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

  /// On by default: red, green and blue where the curve runs along x, y and z. Otherwise a fixed ramp along the curve.
  itkSetMacro(UseDirectionColors, bool);
  itkGetConstMacro(UseDirectionColors, bool);

protected:
  ParametricCurveVtkMapper3D();
  ~ParametricCurveVtkMapper3D() override;

  bool IsOutOfDate() const override;
  using Superclass::GenerateData;
  void GenerateData() override;

private:
  std::unique_ptr<CurveTube> m_Tube;
  bool m_UseDirectionColors = true;
};

} // namespace vesk
