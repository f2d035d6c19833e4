#pragma once

#include "platform/data/Image.h"

#include <itkScalableAffineTransform.h>

namespace vesk
{

/// Base for a host's own way of finding a model's first pose in an image.
class AutomaticShapeModelInitializer : public itk::Object
{
public:
  VESK_CLASS(AutomaticShapeModelInitializer, itk::Object);

  using TransformType = itk::ScalableAffineTransform<double, 3>;

  void SetInputImage(const Image* image) { m_InputImage = image; }

  /// Sets the initial transform from the input image.
  virtual void Initialize() = 0;

  /// From the model's own coordinates to world millimetres; at first the identity.
  TransformType* GetInitialTransform() const { return m_InitialTransform; }

  /// Replaces the earlier factor on all three axes, and keeps the turn. Throws unless it is positive.
  virtual void SetScaleFactor(float factor);
  virtual const double* GetScaleFactor() const { return m_InitialTransform->GetScale(); }

  virtual void SetTranslation(const Vector3D& translation) { m_InitialTransform->SetTranslation(translation); }
  virtual Vector3D GetTranslation() const { return m_InitialTransform->GetTranslation(); }

  /// The whole matrix, with the scale in it.
  virtual void SetMatrix(const Matrix3D& matrix) { m_InitialTransform->SetMatrix(matrix); }
  virtual Matrix3D GetMatrix() const { return m_InitialTransform->GetMatrix(); }

protected:
  AutomaticShapeModelInitializer() = default;

  Image::ConstPointer m_InputImage;
  TransformType::Pointer m_InitialTransform = TransformType::New();
};

} // namespace vesk
