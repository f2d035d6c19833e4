#pragma once

#include "curves/data/SubdivisionCurve.h"

#include <vtkNew.h>

class vtkActor;
class vtkArrowSource;
class vtkPolyData;
class vtkProgrammableGlyphFilter;
class vtkTransform;

namespace vesk
{

/// Shows the records of every eighth curve point: along the record's vector, a rod as long as its `controlPoint` value,
/// and from there an arrow to its `scalar` value. They are blue where the first value is negative, and red elsewhere.
class CurveGlyphs
{
public:
  CurveGlyphs();
  ~CurveGlyphs();

  /// Null shows nothing. The glyphs are made only when the actor is rendered.
  void Show(const SubdivisionCurve::CurvePointSetType* curve);
  vtkActor* GetActor() const { return m_Actor; }

private:
  /// The glyph filter calls this for each point, and then copies the arrow and the rod as they stand.
  static void Glyph(void* self);

  vtkNew<vtkPolyData> m_Points;
  vtkNew<vtkArrowSource> m_Arrow;
  vtkNew<vtkTransform> m_ArrowPose;
  vtkNew<vtkTransform> m_RodPose;
  vtkNew<vtkProgrammableGlyphFilter> m_Filter;
  vtkNew<vtkActor> m_Actor;
};

} // namespace vesk
