#include "platform/io/FileNames.h"

#include <itkObject.h>
#include <itksys/SystemTools.hxx>

namespace vesk
{

void FileNames::Set(std::string& field, const char* text)
{
  const std::string_view value = text ? text : "";
  if (value == field)
    return;
  field = value;
  if (const auto* object = dynamic_cast<const itk::Object*>(this))
    object->Modified();
}

bool HasExtension(std::string_view name, std::string_view extension)
{
  return name.ends_with(extension) || name.ends_with(itksys::SystemTools::UpperCase(std::string(extension)));
}

} // namespace vesk
