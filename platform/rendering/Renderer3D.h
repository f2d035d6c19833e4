#pragma once

#include "platform/rendering/BaseRenderer.h"

#include <vector>

class vtkProp;

namespace vesk
{

/// A 3-D view: the props of the nodes' 3-D mappers, in a VTK renderer. Its display units are device pixels, as VTK's
/// are. The camera projects in parallel, so equal lengths look equal, and starts in front of the patient.
class Renderer3D : public BaseRenderer
{
public:
  VESK_CLASS(Renderer3D, BaseRenderer);

  /// The storage may be null. Pass a window to render without a widget.
  static Pointer New(std::string name, DataStorage* storage, vtkRenderWindow* window = nullptr);

  MapperSlotId GetMapperID() const override { return Standard3D; }
  const Geometry2D* GetCurrentWorldGeometry2D() const override { return nullptr; }

  Point2D WorldToDisplay(const Point3D& world) const override;

  /// The first point of a prop on the view ray or, where there is none, the ray's point at the depth of the focus.
  Point3D PickWorldPoint(const Point2D& display) override;

  /// The point of the view ray that is as far from the camera's plane as `depthReference` is.
  Point3D DisplayToWorld(const Point2D& display, const Point3D& depthReference) const;

  /// Looks at the box from the front, with the head up.
  void ResetCamera(const BoundingBox& box);

  /// Updates the mappers of the visible nodes, and shows their props in place of the earlier ones. Every render of the
  /// window starts with this.
  void UpdateProps();

protected:
  Renderer3D(std::string name, DataStorage* storage, vtkRenderWindow* window);
  ~Renderer3D() override;

private:
  using Props = std::vector<vtkSmartPointer<vtkProp>>;

  Props CollectProps();

  Props m_Props;
  unsigned long m_RenderObserverTag;
};

} // namespace vesk
