#pragma once

#include "platform/data/Message.h"
#include "platform/data/Properties.h"
#include "platform/data/PropertyList.h"

#include <atomic>
#include <mutex>
#include <thread>

/// `New` and `CreateAnother` of a NonBlockingAlgorithm, which call `Initialize` once the object is complete.
#define VESK_NEW_ALGORITHM()                                                                                           \
  static Pointer New()                                                                                                 \
  {                                                                                                                    \
    const Pointer algorithm = ::vesk::Adopt(new Self);                                                                 \
    algorithm->Initialize(nullptr);                                                                                    \
    return algorithm;                                                                                                  \
  }                                                                                                                    \
  ::itk::LightObject::Pointer CreateAnother() const override                                                           \
  {                                                                                                                    \
    const Pointer algorithm = New();                                                                                   \
    algorithm->Initialize(this);                                                                                       \
    return algorithm.GetPointer();                                                                                     \
  }                                                                                                                    \
  static_assert(true)

namespace vesk
{

/// Work that runs on a thread of its own, with named parameters for its inputs and results.
///
/// A run keeps the algorithm alive. It ends with one of two hooks: on the GUI thread where there is one, and otherwise
/// on the worker. An exception from the work or from a hook is logged, and counts as failure. Parameters may be used
/// from any thread; starting and waiting belong to one thread.
class NonBlockingAlgorithm : public itk::Object
{
public:
  VESK_CLASS(NonBlockingAlgorithm, itk::Object);

  /// T is the value type of one of the GenericProperty classes.
  template <class T>
  void SetParameter(std::string_view name, const T& value)
  {
    SetParameterProperty(name, GenericProperty<T>::New(value));
  }

  /// Throws `std::invalid_argument` when the parameter is absent or of another type.
  template <class T>
  T GetParameter(std::string_view name) const
  {
    const BaseProperty::Pointer parameter = GetParameterProperty(name);
    const auto* typed = dynamic_cast<const GenericProperty<T>*>(parameter.GetPointer());
    if (!typed)
      RefuseParameter(name);
    return typed->GetValue();
  }

  void SetPointerParameter(std::string_view name, itk::Object* object)
  {
    SetParameter(name, itk::Object::Pointer(object));
  }

  /// Null for an object of another class. Throws like GetParameter.
  template <class TObject>
  itk::SmartPointer<TObject> GetPointerParameter(std::string_view name) const
  {
    return dynamic_cast<TObject*>(GetParameter<itk::Object::Pointer>(name).GetPointer());
  }

  bool HasParameter(std::string_view name) const { return GetParameterProperty(name).IsNotNull(); }

  /// Goes back to the parameters of a new algorithm.
  virtual void Reset();

  /// Returns at once. False, and nothing starts, while a run has not ended or the algorithm is not ReadyToRun.
  bool StartAlgorithm();

  /// Waits for the worker and, if MayTouchGui, runs the hook if it is still due. True when the last run succeeded. Not
  /// to be called from a hook.
  bool Wait();

  /// Starts and waits. False when nothing started, or the run failed.
  bool StartBlockingAlgorithm() { return StartAlgorithm() && Wait(); }

  /// Sent by the two hooks, with true for success.
  Message<bool> FinishedMessage;

protected:
  NonBlockingAlgorithm();
  ~NonBlockingAlgorithm() override;

  /// Sets the parameters' first values, which a subclass may take from `other`.
  virtual void Initialize(const NonBlockingAlgorithm* /*other*/) {}

  virtual bool ReadyToRun() { return true; }

  /// The work itself; true for success.
  virtual bool ThreadedUpdateFunction() = 0;

  virtual void ThreadedUpdateSuccessful() { FinishedMessage.Send(true); }
  virtual void ThreadedUpdateFailed() { FinishedMessage.Send(false); }

private:
  void SetParameterProperty(std::string_view name, BaseProperty* property);
  BaseProperty::Pointer GetParameterProperty(std::string_view name) const;
  [[noreturn]] static void RefuseParameter(std::string_view name);

  void Work();
  void RunHookIfDue();
  bool Attempt(const std::function<bool()>& step) const;

  mutable std::mutex m_ParameterMutex;
  PropertyList::Pointer m_Parameters;

  std::thread m_Worker;
  std::atomic<bool> m_Running = false;
  std::atomic<bool> m_Succeeded = false;
  std::atomic<bool> m_HookDue = false;
};

} // namespace vesk
