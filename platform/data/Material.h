#pragma once

#include "platform/common/Object.h"
#include "platform/data/Color.h"

#include <string>

class vtkProperty;

namespace vesk
{

/// How a surface is lit and drawn, apart from its colour.
struct Shading
{
  enum class Interpolation
  {
    Flat,
    Gouraud,
    Phong
  };

  enum class Representation
  {
    Points,
    Wireframe,
    Surface
  };

  double ambient = 0.1; ///< the three lighting coefficients, from 0 to 1
  double diffuse = 0.9;
  double specular = 0.3;
  double specularPower = 20;
  Interpolation interpolation = Interpolation::Gouraud;
  Representation representation = Representation::Surface;

  bool operator==(const Shading&) const = default;
};

/// The named look of a surface. A new material is white, opaque and has no name.
class Material : public itk::Object
{
public:
  VESK_CLASS(Material, itk::Object);
  VESK_NEW();

  /// A copy; a new material for null.
  static Pointer New(const Material* other);

  /// With the shading of `model`.
  static Pointer New(const Material* model, float red, float green, float blue, float opacity, const std::string& name);

  const Color& GetColor() const { return m_Color; }
  void SetColor(const Color& color);

  /// From 0 to 1.
  float GetOpacity() const { return m_Opacity; }
  void SetOpacity(float opacity);

  const Shading& GetShading() const { return m_Shading; }
  void SetShading(const Shading& shading);

  const std::string& GetName() const { return m_Name; }
  void SetName(const std::string& name);

  /// Gives an actor's property the colour and the shading, but not the opacity.
  void ApplyTo(vtkProperty* property) const;

  /// Equal in everything, the name included.
  bool operator==(const Material& other) const;

protected:
  Material() = default;

private:
  Color m_Color;
  float m_Opacity = 1;
  Shading m_Shading;
  std::string m_Name;
};

} // namespace vesk
