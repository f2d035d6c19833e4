#pragma once

#include "platform/data/Space.h"

namespace vesk
{

/// Data types of later folders add numbers of their own.
using OperationType = int;

inline constexpr OperationType OpINSERT = 200;
inline constexpr OperationType OpSCALE = 1100;

/// A request to change an object, which the sender can make without knowing the object's class.
class Operation
{
public:
  explicit Operation(OperationType type) : m_OperationType(type) {}
  virtual ~Operation() = default;

  OperationType GetOperationType() const { return m_OperationType; }

private:
  OperationType m_OperationType;
};

/// Carries the point for OpINSERT on a point set, or the growth along each axis for OpSCALE on a geometry.
class PointOperation : public Operation
{
public:
  PointOperation(OperationType type, const Point3D& point, unsigned index = 0, bool selected = true,
                 int specification = 0)
    : Operation(type), m_Point(point), m_Index(index), m_Selected(selected), m_Specification(specification)
  {}

  const Point3D& GetPoint() const { return m_Point; }
  unsigned GetIndex() const { return m_Index; }
  bool GetSelected() const { return m_Selected; }
  int GetSpecification() const { return m_Specification; }

private:
  Point3D m_Point;
  unsigned m_Index;
  bool m_Selected;
  int m_Specification;
};

/// Receives operations, and ignores those that it does not know.
class OperationActor
{
public:
  virtual ~OperationActor() = default;
  virtual void ExecuteOperation(Operation* operation) = 0;
};

} // namespace vesk
