#include "platform/data/WeakPointer.h"

#include <itkCommand.h>

namespace vesk
{

void WeakPointerBase::Watch(const itk::Object* object)
{
  if (object == m_Object)
    return;
  if (m_Object)
    m_Object->RemoveObserver(m_ObserverTag);

  // Observers are no part of an object's state, but ITK removes them only through a pointer to non-const.
  m_Object = const_cast<itk::Object*>(object);
  if (m_Object)
    m_ObserverTag = m_Object->AddObserver(itk::DeleteEvent(), [this](const itk::EventObject&) { m_Object = nullptr; });
}

} // namespace vesk
