#include "platform/data/TransferFunction.h"

#include <vtkColorTransferFunction.h>
#include <vtkPiecewiseFunction.h>

namespace vesk
{

TransferFunction::TransferFunction()
  : m_Color(vtkSmartPointer<vtkColorTransferFunction>::New()), m_Opacity(vtkSmartPointer<vtkPiecewiseFunction>::New())
{}

TransferFunction::~TransferFunction() = default;

vtkColorTransferFunction* TransferFunction::GetColorTransferFunction() const
{
  return m_Color;
}

vtkPiecewiseFunction* TransferFunction::GetScalarOpacityFunction() const
{
  return m_Opacity;
}

} // namespace vesk
