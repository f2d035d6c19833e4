#pragma once

#include "platform/rendering/GLMapper2D.h"

#include <vtkSmartPointer.h>

class vtkLookupTable;

namespace vesk
{

class CurveModel;
class SubdivisionCurve;

/// Draws a curve projected onto the slice, fading with its distance, in the manner of the node's "VisualizationMode".
///
/// The node's "LookupTable" gives the colours. Without one, label 0 is yellow and all labels from 1 up are white.
class SubdivisionCurveMapper2D : public GLMapper2D
{
public:
  VESK_CLASS(SubdivisionCurveMapper2D, GLMapper2D);
  VESK_NEW();

  const SubdivisionCurve* GetInput() const;
  void Paint(BaseRenderer* renderer, Painter& painter) override;

  /// Places the curve by the geometry of `owner` instead of its own.
  void PaintAsPartOf(const BaseData& owner, BaseRenderer* renderer, Painter& painter);

protected:
  SubdivisionCurveMapper2D();
  ~SubdivisionCurveMapper2D() override;

private:
  vtkSmartPointer<vtkLookupTable> m_DefaultLookupTable;
};

/// Draws the visible curves of a model, and over them the points that the node's "VisualizationMode" shows.
class CurveModelMapper2D : public GLMapper2D
{
public:
  VESK_CLASS(CurveModelMapper2D, GLMapper2D);
  VESK_NEW();

  const CurveModel* GetInput() const;
  void Paint(BaseRenderer* renderer, Painter& painter) override;

protected:
  CurveModelMapper2D();

private:
  void PaintCurves(const CurveModel& model, BaseRenderer* renderer, Painter& painter);

  DataNode::Pointer m_CurveNode = DataNode::New();
  SubdivisionCurveMapper2D::Pointer m_CurveMapper = SubdivisionCurveMapper2D::New();
};

} // namespace vesk
