#include "tools/BoundingBoxInteractor.h"

#include "platform/common/Log.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"
#include "tools/BoxFaces.h"

#include <vtkAppendPolyData.h>
#include <vtkConeSource.h>
#include <vtkCylinderSource.h>
#include <vtkPolyData.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <iostream>

namespace vesk
{
namespace
{

constexpr double kToleranceMM = 0.25;
constexpr double kThinnestBoxMM = 1;

/// By their numbers.
constexpr std::array<BoxFace, 6> kFaces{{{0, true}, {0, false}, {1, true}, {1, false}, {2, false}, {2, true}}};

constexpr Color kArrowColor{0, 0, 1};
constexpr int kArrowFacets = 20;

vtkSmartPointer<vtkPolyData> Turned(vtkPolyData* shape, double degrees, const Vector3D& axis)
{
  vtkNew<vtkTransform> turn;
  turn->RotateWXYZ(degrees, axis.GetDataPointer());
  vtkNew<vtkTransformPolyDataFilter> filter;
  filter->SetInputData(shape);
  filter->SetTransform(turn);
  filter->Update();
  return filter->GetOutput();
}

/// From -10 to 10 along x.
vtkSmartPointer<vtkPolyData> MakeDoubleArrow()
{
  vtkNew<vtkCylinderSource> shaft;
  shaft->SetRadius(0.1);
  shaft->SetHeight(10);
  shaft->SetResolution(kArrowFacets);
  shaft->Update();

  vtkNew<vtkConeSource> head;
  head->SetRadius(2.5);
  head->SetHeight(5);
  head->SetCenter(7.5, 0, 0);
  head->SetResolution(kArrowFacets);
  head->Update();

  vtkNew<vtkAppendPolyData> arrow;
  arrow->AddInputData(Turned(head->GetOutput(), 180, MakeVector(0, 0, 1)));
  arrow->AddInputData(Turned(shaft->GetOutput(), 90, MakeVector(0, 0, 1)));
  arrow->AddInputData(head->GetOutput());
  arrow->Update();
  return arrow->GetOutput();
}

std::array<Surface::Pointer, 3> MakeArrows()
{
  const vtkSmartPointer<vtkPolyData> alongX = MakeDoubleArrow();
  const std::array arrows{Surface::New(), Surface::New(), Surface::New()};
  arrows[0]->SetVtkPolyData(alongX);
  arrows[1]->SetVtkPolyData(Turned(alongX, 90, MakeVector(0, 0, 1)));
  arrows[2]->SetVtkPolyData(Turned(alongX, 90, MakeVector(0, 1, 0)));
  return arrows;
}

} // namespace

BoundingBoxInteractor::Pointer BoundingBoxInteractor::New(const char* type, DataNode* node, DataStorage* storage)
{
  return Adopt(new Self(type, node, storage));
}

BoundingBoxInteractor::BoundingBoxInteractor(const char* type, DataNode* node, DataStorage* storage)
  : Interactor(type, node), m_Arrows(MakeArrows())
{
  ConnectAction(ActionId::kCheckPosition, &Self::CheckPosition);
  ConnectAction(ActionId::kNothingFound, &Self::NothingFound);
  ConnectAction(ActionId::kEndResize, &Self::MouseReleased);
  ConnectAction(ActionId::kBeginResize, &Self::InitializeResizing);
  ConnectAction(ActionId::kResize, &Self::Resizing);
  ConnectAction(ActionId::kShowArrow, &Self::ShowArrow);

  m_ArrowNode->SetName("Arrow");
  m_ArrowNode->SetColor(kArrowColor);
  m_ArrowNode->SetBoolProperty("volumerendering", false);
  m_ArrowNode->SetBoolProperty("helper object", true);
  m_ArrowNode->SetVisibility(false);
  if (storage)
    storage->Add(m_ArrowNode, node);
}

float BoundingBoxInteractor::CanHandleEvent(const StateEvent* stateEvent) const
{
  constexpr double kSmallestDiagonalMM = 1e-5;

  BaseData* data = GetData();
  if (!data || data->GetUpdatedTimeSlicedGeometry()->GetBoundingBox().GetDiagonalLength() < kSmallestDiagonalMM)
    return 0;
  return GetBox() ? kPlainBid : Superclass::CanHandleEvent(stateEvent);
}

bool BoundingBoxInteractor::IsInsideBoundingBoxArea(const Point3D& point) const
{
  return GetBox() && FindFaceAt(*GetBox(), point, {kToleranceMM, kToleranceMM});
}

bool BoundingBoxInteractor::CheckPosition(Action*, const StateEvent* stateEvent)
{
  m_Margin = kNoMargin;
  const auto* event = EventAs<PositionEvent>(stateEvent);
  if (!event || !GetBox())
    return false;

  if (event->GetSender())
    FitArrowsTo(*event->GetSender());
  const Point3D& point = event->GetWorldPosition();
  const bool grabbed = IsInsideBoundingBoxArea(point) && DetermineBoundingBoxPosition(point);
  SetArrowVisible(grabbed);
  return RaiseEvent(grabbed ? EventId::kYes : EventId::kNo, stateEvent);
}

bool BoundingBoxInteractor::DetermineBoundingBoxPosition(const Point3D& point)
{
  if (!GetBox())
    return false;

  const std::optional<BoxFace> face = FindFaceAt(*GetBox(), point, {kToleranceMM, kToleranceMM, kToleranceMM});
  m_Margin = face ? static_cast<int>(std::ranges::find(kFaces, *face) - kFaces.begin()) : kNoMargin;
  if (face)
    m_Arrows[face->axis]->GetGeometry()->SetOrigin(point);
  m_ArrowNode->SetData(face ? m_Arrows[face->axis] : nullptr);
  return true;
}

bool BoundingBoxInteractor::InitializeResizing(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<PositionEvent>(stateEvent);
  if (event)
    m_LastPosition = event->GetWorldPosition();
  return event != nullptr;
}

bool BoundingBoxInteractor::Resizing(Action*, const StateEvent* stateEvent)
{
  VESK_PRINT << "Resizing";
  const auto* event = EventAs<PositionEvent>(stateEvent);
  if (!event || !GetBox())
    return false;

  if (m_Margin < 0 || m_Margin >= std::ssize(kFaces))
    VESK_PRINT << "no margin selected";
  else if (!MoveFace(*GetBox(), event->GetWorldPosition()))
    return RaiseEvent(EventId::kNo, stateEvent);

  m_LastPosition = event->GetWorldPosition();
  RenderingManager::GetInstance()->RequestUpdateAll();
  return true;
}

bool BoundingBoxInteractor::MoveFace(BoundingObject& box, const Point3D& pointer)
{
  const auto [axis, front] = kFaces[m_Margin];
  m_Arrows[axis]->GetGeometry()->SetOrigin(pointer);

  Geometry3D& geometry = *box.GetGeometry();
  const double shift = pointer[axis] - m_LastPosition[axis];
  const double extent = geometry.GetExtentInMM(axis) + (front ? -shift : shift);
  geometry.SetExtentInMM(axis, std::max(extent, kThinnestBoxMM));
  if (extent < kThinnestBoxMM)
    return false;

  Point3D center = geometry.GetOrigin();
  center[axis] += shift / 2;
  geometry.SetOrigin(center);
  return true;
}

bool BoundingBoxInteractor::ShowArrow(Action*, const StateEvent*)
{
  SetArrowVisible(true);
  return true;
}

bool BoundingBoxInteractor::NothingFound(Action*, const StateEvent*)
{
  SetArrowVisible(false);
  return true;
}

void BoundingBoxInteractor::FitArrowsTo(const BaseRenderer& view)
{
  constexpr double kLengthPerDiagonal = 0.1;
  constexpr double kWidthPerDiagonal = 0.05;

  const DisplayGeometry& display = view.GetDisplayGeometry();
  const double diagonalMM = display.GetSizeInDisplayUnits().GetNorm() * display.GetScaleFactorMMPerDisplayUnit();
  for (unsigned along = 0; along < 3; ++along)
    for (unsigned axis = 0; axis < 3; ++axis)
      m_Arrows[along]->GetGeometry()->SetExtentInMM(axis, diagonalMM *
                                                            (axis == along ? kLengthPerDiagonal : kWidthPerDiagonal));
}

void BoundingBoxInteractor::SetArrowVisible(bool visible)
{
  m_ArrowNode->SetVisibility(visible);
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace vesk
