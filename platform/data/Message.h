#pragma once

#include <algorithm>
#include <any>
#include <functional>
#include <memory>
#include <vector>

namespace vesk
{

/// Calls its listeners in the order in which they were added. For use on one thread.
///
/// A listener may add and remove listeners, send again, or destroy the message. One that is removed during a send is
/// not called any more; one that is added is first called by the next send. An object must remove its listeners before
/// it dies.
template <class... TArguments>
class Message
{
public:
  Message() = default;
  Message(const Message&) = delete;
  Message& operator=(const Message&) = delete;

  ~Message()
  {
    RemoveIf([](const Delegate&) { return true; });
  }

  /// Does nothing when that method of that object listens already.
  template <class TObject, class TMethod>
  requires std::is_member_function_pointer_v<TMethod>
  void AddListener(TObject* object, TMethod method)
  {
    if (std::ranges::none_of(m_Delegates, [&](const auto& delegate) { return delegate->Is(object, method); }))
      m_Delegates.push_back(std::make_shared<Delegate>(Delegate{object, method, std::bind_front(method, object)}));
  }

  /// Adds any function. `owner` only serves to find it again in RemoveListeners.
  void AddListener(const void* owner, std::function<void(TArguments...)> function)
  {
    m_Delegates.push_back(std::make_shared<Delegate>(Delegate{owner, {}, std::move(function)}));
  }

  template <class TObject, class TMethod>
  void RemoveListener(TObject* object, TMethod method)
  {
    RemoveIf([&](const Delegate& delegate) { return delegate.Is(object, method); });
  }

  /// Removes all methods and functions that were added with this object.
  void RemoveListeners(const void* owner)
  {
    RemoveIf([&](const Delegate& delegate) { return delegate.owner == owner; });
  }

  bool HasListeners() const { return !m_Delegates.empty(); }

  void Send(TArguments... arguments) const
  {
    const auto delegates = m_Delegates;
    for (const auto& delegate : delegates)
      if (!delegate->removed)
        delegate->call(arguments...);
  }

private:
  struct Delegate
  {
    const void* owner;
    std::any method;
    std::function<void(TArguments...)> call;
    bool removed = false;

    template <class TMethod>
    bool Is(const void* object, TMethod other) const
    {
      const TMethod* own = std::any_cast<TMethod>(&method);
      return owner == object && own && *own == other;
    }
  };

  template <class TPredicate>
  void RemoveIf(TPredicate matches)
  {
    for (const auto& delegate : m_Delegates)
      delegate->removed = matches(*delegate);
    std::erase_if(m_Delegates, [](const auto& delegate) { return delegate->removed; });
  }

  std::vector<std::shared_ptr<Delegate>> m_Delegates;
};

} // namespace vesk
