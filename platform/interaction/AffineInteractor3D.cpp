#include "platform/interaction/AffineInteractor3D.h"

namespace vesk
{

namespace
{

/// The turn that carries the front of the enclosing ball along with the pointer.
AffineTransform3D Roll(const Geometry3D& geometry, const Vector3D& toViewer, const Vector3D& motion)
{
  const Vector3D axis = itk::CrossProduct(toViewer, motion);
  if (axis.GetNorm() == 0)
    return {};
  const double radius = geometry.GetDiagonalLength() / 2;
  return AffineTransform3D::Rotation(geometry.GetCenter(), axis, motion.GetNorm() / radius);
}

} // namespace

void AffineInteractor3D::BeginDrag(const Surface& surface, const Grip& grip)
{
  m_TransformAtPress = surface.GetGeometry(grip.timeStep)->GetIndexToWorldTransform();
}

void AffineInteractor3D::Drag(Surface& surface, const Grip& grip, const Vector3D& motion)
{
  // Starting from the press each time lets the user take a drag back by returning the pointer.
  Geometry3D& geometry = *surface.GetGeometry(grip.timeStep);
  geometry.SetIndexToWorldTransform(m_TransformAtPress);
  if (m_Mode == Mode::Translation)
    geometry.Translate(motion);
  else
    geometry.Compose(Roll(geometry, grip.toViewer, motion));
}

} // namespace vesk
