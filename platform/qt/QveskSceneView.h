#pragma once

#include "platform/qt/QveskViewInput.h"
#include "platform/rendering/Renderer3D.h"
#include "platform/rendering/SliceNavigator.h"

#include <QVTKOpenGLNativeWidget.h>
#include <vtkNew.h>

#include <QTimer>
#include <memory>

class vtkOrientationMarkerWidget;

/// The 3-D render window: the nodes, a frame for each of the three slices, and a cube that names the patient's sides.
///
/// What the active tool and the interactors have no use for moves the camera: the left button turns it, the middle
/// button (or shift and left) pans, the right button and the wheel zoom, and the home key goes back to the front view.
class QveskSceneView : public QVTKOpenGLNativeWidget
{
  Q_OBJECT

public:
  QveskSceneView(const std::string& name, vesk::DataStorage* storage, std::shared_ptr<vesk::SliceNavigator> navigator,
                 QWidget* parent = nullptr);
  ~QveskSceneView() override;

  vesk::Renderer3D* GetRenderer() const { return m_Renderer; }

  /// Shows the whole scan from the front.
  void ResetView();

protected:
  bool event(QEvent* event) override;

private:
  struct SliceFrame;

  void AddOrientationCube();
  void FollowNavigator();
  void RequestRender();
  void Render();

  std::shared_ptr<vesk::SliceNavigator> m_Navigator;
  vesk::Renderer3D::Pointer m_Renderer;
  QveskViewInput m_Input;
  QTimer m_RenderWhenIdle;
  std::vector<SliceFrame> m_Frames;
  vtkNew<vtkOrientationMarkerWidget> m_OrientationCube;
};
