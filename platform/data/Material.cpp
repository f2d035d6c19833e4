#include "platform/data/Material.h"

#include <vtkProperty.h>

namespace vesk
{

static_assert(static_cast<int>(Shading::Interpolation::Phong) == VTK_PHONG);
static_assert(static_cast<int>(Shading::Representation::Surface) == VTK_SURFACE);

Material::Pointer Material::New(const Material* other)
{
  if (!other)
    return New();
  const auto [red, green, blue] = other->m_Color;
  return New(other, red, green, blue, other->m_Opacity, other->m_Name);
}

Material::Pointer Material::New(const Material* model, float red, float green, float blue, float opacity,
                                const std::string& name)
{
  const Pointer material = New();
  if (model)
    material->m_Shading = model->m_Shading;
  material->m_Color = {red, green, blue};
  material->m_Opacity = opacity;
  material->m_Name = name;
  return material;
}

void Material::SetColor(const Color& color)
{
  m_Color = color;
  Modified();
}

void Material::SetOpacity(float opacity)
{
  m_Opacity = opacity;
  Modified();
}

void Material::SetShading(const Shading& shading)
{
  m_Shading = shading;
  Modified();
}

void Material::SetName(const std::string& name)
{
  m_Name = name;
  Modified();
}

void Material::ApplyTo(vtkProperty* property) const
{
  property->SetColor(m_Color.red, m_Color.green, m_Color.blue);
  property->SetAmbient(m_Shading.ambient);
  property->SetDiffuse(m_Shading.diffuse);
  property->SetSpecular(m_Shading.specular);
  property->SetSpecularPower(m_Shading.specularPower);
  property->SetInterpolation(static_cast<int>(m_Shading.interpolation));
  property->SetRepresentation(static_cast<int>(m_Shading.representation));
}

bool Material::operator==(const Material& other) const
{
  return m_Color == other.m_Color && m_Opacity == other.m_Opacity && m_Shading == other.m_Shading &&
         m_Name == other.m_Name;
}

} // namespace vesk
