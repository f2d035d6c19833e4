#include "platform/qt/QveskSceneView.h"

#include "platform/qt/QveskSliceView.h"

#include <vtkActor.h>
#include <vtkAnnotatedCubeActor.h>
#include <vtkCamera.h>
#include <vtkMatrix4x4.h>
#include <vtkOrientationMarkerWidget.h>
#include <vtkPlaneSource.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>

#include <QKeyEvent>
#include <QMouseEvent>

/// The rectangle of one slice, as a wire.
struct QveskSceneView::SliceFrame
{
  explicit SliceFrame(vesk::ViewDirection direction) : direction(direction)
  {
    vtkNew<vtkPlaneSource> rectangle;
    rectangle->SetCenter(0.5, 0.5, 0);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(rectangle->GetOutputPort());
    actor->SetMapper(mapper);
    actor->PickableOff();

    const vesk::Color color = QveskSliceView::ColorOf(direction);
    actor->GetProperty()->SetColor(color.red, color.green, color.blue);
    actor->GetProperty()->SetRepresentationToWireframe();
    actor->GetProperty()->LightingOff();
  }

  void Follow(const vesk::SliceNavigator& navigator)
  {
    const vesk::PlaneGeometry::Pointer plane = navigator.GetPlane(direction);
    vtkNew<vtkMatrix4x4> placement;
    placement->DeepCopy(plane->GetIndexToWorldTransform().GetHomogeneousMatrix().data());
    actor->SetUserMatrix(placement);
    actor->SetVisibility(navigator.HasScan());
  }

  vesk::ViewDirection direction;
  vtkSmartPointer<vtkActor> actor = vtkSmartPointer<vtkActor>::New();
};

QveskSceneView::QveskSceneView(const std::string& name, vesk::DataStorage* storage,
                               std::shared_ptr<vesk::SliceNavigator> navigator, QWidget* parent)
  : QVTKOpenGLNativeWidget(parent), m_Navigator(std::move(navigator)), m_Renderer(vesk::Renderer3D::New(name, storage)),
    m_Input(*this, *m_Renderer)
{
  setObjectName(QString::fromStdString(name));
  setFormat(defaultFormat());
  setRenderWindow(m_Renderer->GetRenderWindow());

  vtkRenderer* scene = m_Renderer->GetVtkRenderer();
  scene->GradientBackgroundOn();
  scene->SetBackground(0.04, 0.05, 0.07);
  scene->SetBackground2(0.16, 0.18, 0.23);
  for (const vesk::ViewDirection direction : vesk::kViewDirections)
    scene->AddActor(m_Frames.emplace_back(direction).actor);
  AddOrientationCube();

  m_RenderWhenIdle.setSingleShot(true);
  connect(&m_RenderWhenIdle, &QTimer::timeout, this, &QveskSceneView::Render);
  m_Renderer->UpdateRequested.AddListener(this, &QveskSceneView::RequestRender);
  m_Renderer->ImmediateUpdateRequested.AddListener(this, [this] {
    Render();
    repaint();
  });
  m_Navigator->PositionChanged.AddListener(this, &QveskSceneView::FollowNavigator);
  m_Navigator->GeometryChanged.AddListener(this, &QveskSceneView::ResetView);
  ResetView();
}

QveskSceneView::~QveskSceneView()
{
  m_Renderer->UpdateRequested.RemoveListeners(this);
  m_Renderer->ImmediateUpdateRequested.RemoveListeners(this);
  m_Navigator->PositionChanged.RemoveListeners(this);
  m_Navigator->GeometryChanged.RemoveListeners(this);

  // The mappers outlive this view, and must let go of their buffers while its OpenGL context is still there.
  makeCurrent();
  m_OrientationCube->SetInteractor(nullptr);
  setRenderWindow(static_cast<vtkGenericOpenGLRenderWindow*>(nullptr));
}

void QveskSceneView::ResetView()
{
  // VTK leaves room for the corners of the scan, which hold only air.
  constexpr double kCloser = 1.3;

  m_Renderer->ResetCamera(m_Navigator->GetGeometry().GetWorldBoundingBox());
  m_Renderer->GetVtkRenderer()->GetActiveCamera()->Zoom(kCloser);
  FollowNavigator();
}

bool QveskSceneView::event(QEvent* event)
{
  switch (event->type())
  {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
      if (m_Input.OfferMouse(static_cast<const QMouseEvent&>(*event)))
        return true;
      break;

    // VTK's own keys would restyle the actors behind the backs of their mappers.
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
      m_Input.OfferKey(static_cast<const QKeyEvent&>(*event));
      if (static_cast<const QKeyEvent&>(*event).key() == Qt::Key_Home)
        ResetView();
      return QOpenGLWidget::event(event);

    case QEvent::Resize:
      m_Renderer->GetDisplayGeometry().SetSizeInDisplayUnits(vesk::MakeVector(width(), height()) * devicePixelRatioF());
      break;

    case QEvent::Show:
      RequestRender();
      break;

    default:
      break;
  }
  return QVTKOpenGLNativeWidget::event(event);
}

void QveskSceneView::AddOrientationCube()
{
  vtkNew<vtkAnnotatedCubeActor> cube;
  cube->SetXPlusFaceText("L");
  cube->SetXMinusFaceText("R");
  cube->SetYPlusFaceText("P");
  cube->SetYMinusFaceText("A");
  cube->SetZPlusFaceText("S");
  cube->SetZMinusFaceText("I");
  cube->SetZFaceTextRotation(90);
  cube->SetTextEdgesVisibility(false);
  cube->GetCubeProperty()->SetColor(0.3, 0.34, 0.42);

  m_OrientationCube->SetOrientationMarker(cube);
  m_OrientationCube->SetViewport(0, 0, 0.18, 0.18);
  m_OrientationCube->SetInteractor(renderWindow()->GetInteractor());
  m_OrientationCube->EnabledOn();
  m_OrientationCube->InteractiveOff();
}

void QveskSceneView::FollowNavigator()
{
  for (SliceFrame& frame : m_Frames)
    frame.Follow(*m_Navigator);
  RequestRender();
}

void QveskSceneView::RequestRender()
{
  m_RenderWhenIdle.start();
}

void QveskSceneView::Render()
{
  m_RenderWhenIdle.stop();
  if (isVisible() && isValid())
    renderWindow()->Render();
}
