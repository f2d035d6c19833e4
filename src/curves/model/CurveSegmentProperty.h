#pragma once

#include "platform/common/Object.h"

#include <itkObject.h>

#include <vector>

namespace vesk
{

/// Labels the parameter range [0, 1] along a curve segment.
///
/// With one piece, the whole range carries the scalar. With several, piece i reaches up to delimiter i and is described
/// by child i, recursively.
class CurveSegmentProperty : public itk::Object
{
public:
  VESK_CLASS(CurveSegmentProperty, itk::Object);
  VESK_NEW();

  /// Divides the range into equal pieces with new children. A count below 2 is ignored.
  void SetNumberOfSegments(unsigned count);
  unsigned GetNumberOfSegments() const { return m_Delimiters.size() + 1; }

  /// The last piece always ends at 1. Nothing sorts the delimiters.
  void SetDelimiter(unsigned index, float value);
  float GetDelimiter(unsigned index) const { return index < m_Delimiters.size() ? m_Delimiters[index] : 1.0f; }

  /// Null beyond the last piece, and for a property of one piece.
  CurveSegmentProperty* GetChildSegmentProperty(unsigned index);
  const CurveSegmentProperty* GetChildSegmentProperty(unsigned index) const;

  void SetScalar(float scalar) { m_Scalar = scalar; }
  float GetScalar() const { return m_Scalar; }

  /// A copy of the whole tree that shares nothing with this one.
  Pointer CreateCopy() const;

protected:
  CurveSegmentProperty() = default;

private:
  std::vector<float> m_Delimiters;
  std::vector<Pointer> m_Children;
  float m_Scalar = 0.0f;
};

} // namespace vesk
