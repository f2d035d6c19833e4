#include "organs/AutomaticShapeModelInitializer.h"

#include "platform/common/Error.h"

namespace vesk
{

void AutomaticShapeModelInitializer::SetScaleFactor(float factor)
{
  if (!(factor > 0))
    VESK_THROW("The scale factor must be positive");

  // ITK's SetScale drops everything but the matrix's diagonal.
  const Matrix3D rescaled = GetMatrix() * (factor / GetScaleFactor()[0]);
  m_InitialTransform->SetScale(Vector3D(factor));
  m_InitialTransform->SetMatrix(rescaled);
}

} // namespace vesk
