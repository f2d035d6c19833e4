#pragma once

#include "platform/data/Image.h"
#include "shapemodel/ShapeModelData.h"

namespace vesk
{

/// Base of the classes that place a shape model in an image without help from the user.
class ShapeModelInitializer : public itk::Object
{
public:
  VESK_CLASS(ShapeModelInitializer, itk::Object);

  itkSetConstObjectMacro(Image, Image);
  itkSetObjectMacro(ShapeModel, ShapeModelData);

  /// Sets the model transform of time step 0. Throws when the model cannot be placed.
  virtual void InitializeShapeModel() = 0;

protected:
  ShapeModelInitializer() = default;

  Image::ConstPointer m_Image;
  ShapeModelData::Pointer m_ShapeModel;
};

} // namespace vesk
