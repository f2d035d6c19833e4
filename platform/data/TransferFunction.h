#pragma once

#include "platform/common/Object.h"

#include <vtkSmartPointer.h>

class vtkColorTransferFunction;
class vtkPiecewiseFunction;

namespace vesk
{

/// Colour and opacity as functions of a scalar. Both exist from the start, without points, and are edited in place.
class TransferFunction : public itk::Object
{
public:
  VESK_CLASS(TransferFunction, itk::Object);
  VESK_NEW();

  vtkColorTransferFunction* GetColorTransferFunction() const;
  vtkPiecewiseFunction* GetScalarOpacityFunction() const;

protected:
  TransferFunction();
  ~TransferFunction() override;

private:
  vtkSmartPointer<vtkColorTransferFunction> m_Color;
  vtkSmartPointer<vtkPiecewiseFunction> m_Opacity;
};

} // namespace vesk
