#include "vessels/data/VesselTreeGeometry3D.h"

#include <optional>

namespace vesk
{

void VesselTreeGeometry3D::SetVesselTree(const ArVesselTree& tree)
{
  if (!tree)
  {
    itkWarningMacro("The passed tree is empty. Trying to continue...");
    return;
  }
  m_Tree = tree;
  Initialize();
  Modified();
}

BoundingBox VesselTreeGeometry3D::GetBoundingBox() const
{
  if (!m_Tree)
    itkWarningMacro("Tree is empty! Trying to continue...");

  std::optional<BoundingBox> box;
  for (const Vessel* vessel : VesselTreeTools::Vessels(m_Tree))
    for (const VesselPoint& point : *vessel)
    {
      const Point3D position = MakePoint(point.x, point.y, point.z);
      if (box)
        box->Include(position);
      else
        box = {position, position};
    }
  return box.value_or(BoundingBox());
}

itk::LightObject::Pointer VesselTreeGeometry3D::InternalClone() const
{
  const itk::LightObject::Pointer clone = Superclass::InternalClone();
  static_cast<Self&>(*clone).m_Tree = m_Tree;
  return clone;
}

} // namespace vesk
