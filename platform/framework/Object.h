#pragma once

namespace druv
{

/// What the framework makes by name, or hands out as a service. None of it can be copied.
class Object
{
public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;
};

} // namespace druv
