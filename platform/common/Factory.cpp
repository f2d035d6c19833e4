#include "platform/common/Factory.h"

#include <itkVersion.h>

#include <set>
#include <typeindex>

namespace vesk
{
namespace
{

std::type_index ClassOf(const itk::LightObject* object)
{
  return typeid(*object);
}

} // namespace

const char* OverrideFactoryBase::GetITKSourceVersion() const
{
  return ITK_SOURCE_VERSION;
}

void OverrideFactoryBase::RegisterOnce(itk::ObjectFactoryBase* factory)
{
  const auto registered = GetRegisteredFactories();
  if (std::ranges::find(registered, ClassOf(factory), ClassOf) == registered.end())
    RegisterFactory(factory);
}

std::vector<itk::LightObject::Pointer> CreateAllOffered(const char* key)
{
  std::vector<itk::LightObject::Pointer> objects;
  std::set<std::type_index> classes;
  for (const itk::LightObject::Pointer& object : itk::ObjectFactoryBase::CreateAllInstance(key))
    if (object && classes.insert(ClassOf(object)).second)
      objects.push_back(object);
  return objects;
}

} // namespace vesk
