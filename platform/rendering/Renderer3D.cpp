#include "platform/rendering/Renderer3D.h"

#include "platform/rendering/VtkMapper3D.h"

#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

namespace vesk
{

namespace
{

/// Of the window's diagonal. VTK's default is so wide that it picks cells well beside the ray.
constexpr double kPickTolerance = 1e-4;

/// Display x and y, and the depth between the clipping planes.
Point3D ToDisplayWithDepth(vtkRenderer& renderer, const Point3D& world)
{
  renderer.SetWorldPoint(world[0], world[1], world[2], 1);
  renderer.WorldToDisplay();
  return Point3D(renderer.GetDisplayPoint());
}

} // namespace

Renderer3D::Pointer Renderer3D::New(std::string name, DataStorage* storage, vtkRenderWindow* window)
{
  return Adopt(new Self(std::move(name), storage, window));
}

Renderer3D::Renderer3D(std::string name, DataStorage* storage, vtkRenderWindow* window)
  : BaseRenderer(std::move(name), storage, window),
    m_RenderObserverTag(GetRenderWindow()->AddObserver(vtkCommand::StartEvent, this, &Renderer3D::UpdateProps))
{
  GetVtkRenderer()->GetActiveCamera()->ParallelProjectionOn();
  ResetCamera(BoundingBox::FromBounds({-100, 100, -100, 100, -100, 100}));
}

Renderer3D::~Renderer3D()
{
  GetRenderWindow()->RemoveObserver(m_RenderObserverTag);
}

Point2D Renderer3D::WorldToDisplay(const Point3D& world) const
{
  const Point3D display = ToDisplayWithDepth(*GetVtkRenderer(), world);
  return MakePoint(display[0], display[1]);
}

Point3D Renderer3D::DisplayToWorld(const Point2D& display, const Point3D& depthReference) const
{
  vtkRenderer& renderer = *GetVtkRenderer();
  renderer.SetDisplayPoint(display[0], display[1], ToDisplayWithDepth(renderer, depthReference)[2]);
  renderer.DisplayToWorld();
  return Point3D(renderer.GetWorldPoint());
}

Point3D Renderer3D::PickWorldPoint(const Point2D& display)
{
  UpdateProps();
  vtkNew<vtkCellPicker> picker;
  picker->SetTolerance(kPickTolerance);
  if (picker->Pick(display[0], display[1], 0, GetVtkRenderer()))
    return Point3D(picker->GetPickPosition());
  return DisplayToWorld(display, Point3D(GetVtkRenderer()->GetActiveCamera()->GetFocalPoint()));
}

void Renderer3D::ResetCamera(const BoundingBox& box)
{
  vtkCamera* camera = GetVtkRenderer()->GetActiveCamera();
  camera->SetFocalPoint(0, 0, 0);
  camera->SetPosition(0, -1, 0);
  camera->SetViewUp(0, 0, 1);
  GetVtkRenderer()->ResetCamera(box.GetBounds().data());
}

void Renderer3D::UpdateProps()
{
  Props props = CollectProps();
  vtkRenderer* renderer = GetVtkRenderer();

  // Removing a prop frees its buffers on the graphics card, so those that stay are left alone.
  for (vtkProp* prop : m_Props)
    if (std::ranges::find(props, prop, &vtkSmartPointer<vtkProp>::Get) == props.end())
      renderer->RemoveViewProp(prop);
  for (vtkProp* prop : props)
    renderer->AddViewProp(prop);

  m_Props = std::move(props);
  renderer->ResetCameraClippingRange();
}

Renderer3D::Props Renderer3D::CollectProps()
{
  Props props;
  for (DataNode* node : GetVisibleNodes())
    if (const VtkMapper3D::Pointer mapper = node->GetMapper<VtkMapper3D>(Standard3D))
      DrawOrLog(*node, [&] {
        mapper->Update(this);
        mapper->UpdateVtkTransform(this);
        if (vtkProp* prop = mapper->GetVtkProp(this))
          props.emplace_back(prop);
      });
  return props;
}

} // namespace vesk
