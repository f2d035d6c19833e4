#include "pipelines/pipes/PipeObject.h"

#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/PixelTypes.h"

#include <itkImageToImageFilter.h>

#include <algorithm>
#include <iostream>

namespace itk
{
namespace
{

DataObject* FirstOf(const ProcessObject::DataObjectPointerArray& data)
{
  return data.empty() ? nullptr : data.front().GetPointer();
}

/// Whether the filter makes a volume of one of the eight pixel types from a `TInput`.
template <class TInput>
bool Takes(const ProcessObject& filter)
{
#define VESK_MAKES(T) dynamic_cast<const ImageToImageFilter<TInput, Image<T, 3>>*>(&filter) ||
  return VESK_FOR_EACH_PIXEL_TYPE(VESK_MAKES) false;
#undef VESK_MAKES
}

/// An image filter casts its first input unchecked, and would read voxels of another type as its own.
void RequireFittingInput(const ProcessObject& filter, const DataObject* input)
{
#define VESK_CHECK_INPUT(T)                                                                                            \
  if (input && !dynamic_cast<const Image<T, 3>*>(input) && Takes<Image<T, 3>>(filter))                                 \
    VESK_THROW_FROM(filter.GetNameOfClass(),                                                                           \
                    "The filter needs a 3-D image of " #T ", and the pipe would give it something else.");
  VESK_FOR_EACH_PIXEL_TYPE(VESK_CHECK_INPUT)
#undef VESK_CHECK_INPUT
}

/// ITK protects its only untyped setter. A member pointer that a derived class has taken serves any process object.
void Connect(ProcessObject& filter, unsigned int index, DataObject* input)
{
  struct Opened : ProcessObject
  {
    using ProcessObject::SetNthInput;
  };
  if (index == 0)
    RequireFittingInput(filter, input);
  (filter.*&Opened::SetNthInput)(index, input);
}

} // namespace

void PipeObject::AddProcessObject(ProcessObject* filter)
{
  if (!filter)
    VESK_THROW("No filter was given.");
  if (m_LastFilterObject)
    Connect(*filter, 0, FirstOf(m_LastFilterObject->GetIndexedOutputs()));

  m_ProcessObjects.push_back(filter);
  m_LastFilterObject = filter;
  SetOutputFilterObject(filter);
  Modified();
}

void PipeObject::SetNthInput(DataObjectPointerArraySizeType index, DataObject* input)
{
  if (index == 0)
    Connect(RequireInputFilter(), 0, input);
  else
    VESK_PRINT << "adapter accepts only one input!";
}

DataObject* PipeObject::GetOutput(unsigned int)
{
  return FirstOf(RequireOutputFilter().GetIndexedOutputs());
}

void PipeObject::Update()
{
  UpdateChain(&ProcessObject::Update);
}

void PipeObject::UpdateLargestPossibleRegion()
{
  UpdateChain(&ProcessObject::UpdateLargestPossibleRegion);
}

void PipeObject::UpdateOutputInformation()
{
  UpdateChain(&ProcessObject::UpdateOutputInformation);
}

ModifiedTimeType PipeObject::GetMTime() const
{
  ModifiedTimeType newest = Superclass::GetMTime();
  for (const ProcessObject* filter : m_ProcessObjects)
    newest = std::max(newest, filter->GetMTime());
  return newest;
}

void PipeObject::ConnectInputs()
{
  if (m_Relabeler)
    Connect(*m_Relabeler, 1, FirstOf(RequireInputFilter().GetIndexedInputs()));
}

ProcessObject& PipeObject::RequireInputFilter() const
{
  if (!m_InputFilterObject)
    VESK_THROW("The input filter object is not set.");
  return *m_InputFilterObject;
}

ProcessObject& PipeObject::RequireOutputFilter() const
{
  if (!m_OutputFilterObject)
    VESK_THROW("The output filter object is not set.");
  return *m_OutputFilterObject;
}

void PipeObject::UpdateChain(void (ProcessObject::*update)())
{
  ProcessObject& outputFilter = RequireOutputFilter();
  ConnectInputs();
  try
  {
    (outputFilter.*update)();
  }
  catch (...)
  {
    // The filters behind the one that threw still count as updating, and would skip the next update without a word.
    outputFilter.ResetPipeline();
    throw;
  }
}

} // namespace itk
