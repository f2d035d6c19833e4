#pragma once

#include "platform/data/DataStorage.h"
#include "platform/data/PlaneGeometry.h"
#include "platform/rendering/DisplayGeometry.h"

#include <vtkSmartPointer.h>

#include <functional>
#include <string>

class vtkRenderer;
class vtkRenderWindow;

namespace vesk
{

/// One view of the nodes in a data storage: what it looks at, and when. `Renderer2D` and `Renderer3D` are the two
/// kinds.
///
/// A renderer needs no display. The widget that shows it listens to its two messages.
class BaseRenderer : public itk::Object
{
public:
  VESK_CLASS(BaseRenderer, itk::Object);

  static constexpr MapperSlotId Standard2D = 1;
  static constexpr MapperSlotId Standard3D = 2;

  /// Null when no living renderer has that name, or that window.
  static BaseRenderer* GetByName(std::string_view name);
  static BaseRenderer* GetInstance(const vtkRenderWindow* window);

  const std::string& GetName() const { return m_Name; }
  DataStorage* GetDataStorage() const { return m_DataStorage; }
  virtual MapperSlotId GetMapperID() const = 0;

  /// In the order in which they were added to the storage.
  DataStorage::Nodes GetVisibleNodes() const;

  /// Never null, and stands for the view in requests to the `RenderingManager`. Only a 3-D view draws into it.
  vtkRenderWindow* GetRenderWindow() const;
  vtkRenderer* GetVtkRenderer() const;

  /// The plane that a slice view shows; null in a 3-D view.
  virtual const Geometry2D* GetCurrentWorldGeometry2D() const = 0;

  DisplayGeometry& GetDisplayGeometry() { return m_DisplayGeometry; }
  const DisplayGeometry& GetDisplayGeometry() const { return m_DisplayGeometry; }

  /// In display units.
  void Resize(int width, int height);

  virtual Point2D WorldToDisplay(const Point3D& world) const = 0;

  /// The world position of what the user sees at a display position.
  virtual Point3D PickWorldPoint(const Point2D& display) = 0;

  /// The space and the times of the scan on show. It is copied, and gets further steps when the time step needs them.
  void SetWorldGeometry(const TimeSlicedGeometry& geometry);
  const Geometry3D* GetCurrentWorldGeometry() const { return m_WorldGeometry->GetGeometry3D(m_TimeStep); }

  /// Follows the rendering manager's time stepper.
  unsigned GetTimeStep() const { return m_TimeStep; }
  void SetTimeStep(unsigned timeStep);

  /// The step of `data` that belongs in this view. Data with one step (or null) stands still, and gives 0. Other data
  /// gives the view's step even if it has no such step: it is then not drawn, rather than drawn at the wrong time.
  unsigned GetTimeStep(const BaseData* data) const;

  /// The view is out of date, and should be drawn when the event loop is next idle.
  Message<> UpdateRequested;

  /// The view should be drawn before the sender goes on.
  Message<> ImmediateUpdateRequested;

protected:
  /// Without a window the renderer makes one that draws nothing until a widget gives it an OpenGL context.
  BaseRenderer(std::string name, DataStorage* storage, vtkRenderWindow* window);
  ~BaseRenderer() override;

  /// Logs an exception of `draw`, so that one bad node does not cost the others their picture.
  static void DrawOrLog(const DataNode& node, const std::function<void()>& draw);

private:
  void ExpandWorldGeometry();

  std::string m_Name;
  DataStorage::Pointer m_DataStorage;
  vtkSmartPointer<vtkRenderWindow> m_RenderWindow;
  vtkSmartPointer<vtkRenderer> m_VtkRenderer;
  DisplayGeometry m_DisplayGeometry;
  TimeSlicedGeometry::Pointer m_WorldGeometry = TimeSlicedGeometry::New();
  unsigned m_TimeStep = 0;
};

} // namespace vesk
