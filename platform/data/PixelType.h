#pragma once

#include <cstddef>
#include <string>
#include <type_traits>
#include <typeinfo>

namespace vesk
{

/// The scalar type of an image's voxels. An image can store any, but only the eight of DispatchPixelType can be
/// converted, filtered and shown.
class PixelType
{
public:
  template <class T>
  requires std::is_arithmetic_v<T>
  static PixelType Of() { return PixelType(typeid(T), sizeof(T)); }

  const std::type_info& GetTypeId() const { return *m_Type; }

  /// In bytes.
  std::size_t GetSize() const { return m_Size; }

  /// As in C++: "unsigned short".
  std::string GetItkTypeAsString() const;

  bool operator==(const std::type_info& type) const { return *m_Type == type; }
  bool operator==(const PixelType& other) const { return *m_Type == *other.m_Type; }

private:
  PixelType(const std::type_info& type, std::size_t size) : m_Type(&type), m_Size(size) {}

  const std::type_info* m_Type;
  std::size_t m_Size;
};

} // namespace vesk
