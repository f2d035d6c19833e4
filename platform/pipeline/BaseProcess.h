#pragma once

#include "platform/common/Object.h"

#include <itkProcessObject.h>

namespace vesk
{

/// A process object whose outputs are the toolkit's data. Outputs are made whole, and the pipeline does not clear them
/// before a run: what must not survive a failed run, GenerateData clears itself.
class BaseProcess : public itk::ProcessObject
{
public:
  VESK_CLASS(BaseProcess, itk::ProcessObject);

protected:
  BaseProcess() = default;
};

/// A source of `TOutput`, which starts with one new output. `TMade` is the class to make where `TOutput` is abstract.
template <class TOutput, class TMade = TOutput>
class DataSource : public BaseProcess
{
public:
  VESK_CLASS(DataSource, BaseProcess);

  /// Null when there is no such output, or one of another class.
  TOutput* GetOutput(unsigned index = 0)
  {
    return index < GetNumberOfIndexedOutputs() ? dynamic_cast<TOutput*>(itk::ProcessObject::GetOutput(index)) : nullptr;
  }

  void SetOutput(TOutput* output) { SetNthOutput(0, output); }

  using Superclass::MakeOutput;
  DataObjectPointer MakeOutput(DataObjectPointerArraySizeType) override { return TMade::New().GetPointer(); }

protected:
  DataSource()
  {
    SetNumberOfRequiredOutputs(1);
    SetNthOutput(0, DataSource::MakeOutput(0));
  }

  /// Drops the last outputs, or adds new ones.
  void ResizeOutputs(unsigned count)
  {
    SetNumberOfIndexedOutputs(count);
    for (unsigned index = 0; index < count; ++index)
      if (!GetOutput(index))
        SetNthOutput(index, MakeOutput(index));
  }
};

/// The source `TSource`, with inputs of `TInput`. Updating throws when one is missing.
template <class TInput, class TSource>
class DataFilter : public TSource
{
public:
  VESK_CLASS(DataFilter, TSource);

  virtual void SetInput(const TInput* input) { SetInput(0, input); }

  /// All inputs up to this one are required from now on.
  virtual void SetInput(unsigned index, const TInput* input)
  {
    if (index >= this->GetNumberOfRequiredInputs())
      this->SetNumberOfRequiredInputs(index + 1);
    this->SetNthInput(index, const_cast<TInput*>(input));
  }

  /// Null when there is no such input.
  const TInput* GetInput(unsigned index = 0) const
  {
    return dynamic_cast<const TInput*>(itk::ProcessObject::GetInput(index));
  }

protected:
  DataFilter() { this->SetNumberOfRequiredInputs(1); }
};

} // namespace vesk
