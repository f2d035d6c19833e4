#pragma once

#include "platform/common/Object.h"

#include <itkProcessObject.h>

#include <vector>

namespace itk
{

/// A process object whose inputs and outputs anybody may read; null for an index that it does not have.
class PseudoProcessObject : public ProcessObject
{
public:
  VESK_CLASS(PseudoProcessObject, ProcessObject);
  VESK_NEW();

  DataObject* GetInput(unsigned int index) { return Superclass::GetInput(index); }
  DataObject* GetOutput(unsigned int index)
  {
    return index < GetNumberOfIndexedOutputs() ? Superclass::GetOutput(index) : nullptr;
  }

protected:
  PseudoProcessObject() = default;
};

/// A chain of process objects that acts as one. Each must take the kind of data that the one before it makes. For
/// filters between 3-D images of the eight pixel types the pipe checks that; for others neither it nor ITK does.
///
/// The pipe keeps its input filter, its output filter, the filter added last and the relabeler alive. *The caller keeps
/// all others alive* for as long as the pipe is used. An operation that needs the input or the output filter throws
/// `ExceptionObject` while that is not set.
class PipeObject : public ProcessObject
{
public:
  VESK_CLASS(PipeObject, ProcessObject);
  VESK_NEW();

  /// Feeds the filter from the one added before it, and makes it the output filter. Throws, and changes nothing, for
  /// null and for a filter that takes another image type than that one makes.
  void AddProcessObject(ProcessObject* filter);
  std::vector<ProcessObject*> GetProcessObjects() const { return m_ProcessObjects; }

  /// Gets the pipe's input. It is never set by itself, not even for the first filter that is added.
  itkSetObjectMacro(InputFilterObject, ProcessObject);
  itkGetModifiableObjectMacro(InputFilterObject, ProcessObject);

  itkSetObjectMacro(OutputFilterObject, ProcessObject);
  itkGetModifiableObjectMacro(OutputFilterObject, ProcessObject);

  /// An optional filter of the chain that gets the pipe's input once more, as its input 1.
  itkSetObjectMacro(Relabeler, ProcessObject);
  itkGetModifiableObjectMacro(Relabeler, ProcessObject);

  /// Throws for data that the input filter does not take. Any index but 0 only gives a line on standard output.
  void SetNthInput(DataObjectPointerArraySizeType index, DataObject* input) override;

  /// The output filter's first output, whatever the index.
  DataObject* GetOutput(unsigned int index = 0);

  /// These update the output filter. After an exception the chain is ready to run again.
  void Update() override;
  void UpdateLargestPossibleRegion() override;
  void UpdateOutputInformation() override;

  /// Includes all added filters.
  ModifiedTimeType GetMTime() const override;

protected:
  PipeObject() = default;

  /// Gives the relabeler its second input.
  virtual void ConnectInputs();

private:
  ProcessObject& RequireInputFilter() const;
  ProcessObject& RequireOutputFilter() const;
  void UpdateChain(void (ProcessObject::*update)());

  std::vector<ProcessObject*> m_ProcessObjects;
  ProcessObject::Pointer m_InputFilterObject;
  ProcessObject::Pointer m_OutputFilterObject;
  ProcessObject::Pointer m_LastFilterObject;
  ProcessObject::Pointer m_Relabeler;
};

} // namespace itk
