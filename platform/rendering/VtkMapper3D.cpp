#include "platform/rendering/VtkMapper3D.h"

#include <vtkActor.h>
#include <vtkLinearTransform.h>
#include <vtkProperty.h>

namespace vesk
{

void VtkMapper3D::UpdateVtkTransform(BaseRenderer* renderer)
{
  vtkProp3D* prop = vtkProp3D::SafeDownCast(GetVtkProp(renderer));
  if (prop && GetDataNode())
    prop->SetUserTransform(GetDataNode()->GetVtkTransform(GetTimeStep()));
}

void VtkMapper3D::ApplyStyle(vtkActor& actor, const BaseRenderer* renderer) const
{
  const DataNode* node = GetDataNode();
  if (!node)
    return;

  const Color color = node->GetColor(renderer);
  vtkProperty* style = actor.GetProperty();
  style->SetColor(color.red, color.green, color.blue);
  style->SetOpacity(node->GetOpacity(renderer));
  style->SetLineWidth(static_cast<float>(node->GetIntProperty("line width", renderer).value_or(1)));
}

} // namespace vesk
