#include "cardiac/bullseye/SurfaceStencilVtkMapper3D.h"
#include "cardiac/bullseye/VeskBullsEyeWidget.h"
#include "cardiac/bullseye/VtkStencilOpenGLActor.h"
#include "platform/common/Angles.h"

#include <gmock/gmock.h>
#include <vtkCallbackCommand.h>
#include <vtkCamera.h>
#include <vtkCoordinate.h>
#include <vtkDataArray.h>
#include <vtkFollower.h>
#include <vtkPolyDataMapper.h>
#include <vtkPropCollection.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkScalarBarActor.h>
#include <vtkScalarsToColors.h>
#include <vtkSphereSource.h>
#include <vtkUnsignedCharArray.h>

#include <span>

namespace vesk
{
namespace
{

using testing::ElementsAre;
using Rgb = std::array<int, 3>;

constexpr int kPixels = 300;
constexpr double kHalfWidth = 1.5;
constexpr Rgb kBackground{51, 102, 153};

class CardiacRendering : public testing::Test
{
protected:
  CardiacRendering()
  {
    renderer->SetBackground(0.2, 0.4, 0.6);
    renderer->GetActiveCamera()->ParallelProjectionOn();
    renderer->GetActiveCamera()->SetParallelScale(kHalfWidth);
    renderer->GetActiveCamera()->SetPosition(0, 0, 10);
    window->SetSize(kPixels, kPixels);
    window->SetMultiSamples(0);
    window->AddRenderer(renderer);
    interactor->SetRenderWindow(window);
    widget->SetInteractor(interactor);
    widget->SetBullsEye(plot);
  }

  Rgb PixelAt(const Point3D& world)
  {
    const auto pixel = [](double position) { return static_cast<int>((position / kHalfWidth + 1.0) * kPixels / 2); };
    window->Render();
    vtkNew<vtkUnsignedCharArray> rgb;
    window->GetPixelData(pixel(world[0]), pixel(world[1]), pixel(world[0]), pixel(world[1]), /*front=*/1, rgb);
    return {rgb->GetValue(0), rgb->GetValue(1), rgb->GetValue(2)};
  }

  void AddSphere(vtkActor* actor, double radius, double z)
  {
    vtkNew<vtkSphereSource> sphere;
    sphere->SetRadius(radius);
    sphere->SetCenter(0, 0, z);
    vtkNew<vtkPolyDataMapper> mapper;
    mapper->SetInputConnection(sphere->GetOutputPort());
    actor->SetMapper(mapper);
    renderer->AddActor(actor);
  }

  vtkNew<vtkRenderer> renderer;
  vtkNew<vtkRenderWindow> window;
  vtkNew<vtkRenderWindowInteractor> interactor;
  vtkNew<vtkVeskBullsEyeWidget> widget;
  BullsEye::Pointer plot = BullsEye::New();
};

TEST_F(CardiacRendering, SegmentsHaveTheColourOfTheirValue)
{
  double value = 10.0;
  for (const auto& segment : plot->GetSegmentVector())
  {
    segment->GetSegmentScalars(1)->Fill(value);
    segment->InsertCirclePointValue(value++, 0, 0);
  }
  plot->ShowTimeStep(1);
  widget->SetEnabled(1);

  EXPECT_THAT(std::span(widget->GetLookupTable()->GetRange(), 2), ElementsAre(10.0, 26.0));
  for (const auto& segment : plot->GetSegmentVector())
  {
    const Rgb pixel = PixelAt(segment->GetSegmentCenter());
    const unsigned char* color = widget->GetLookupTable()->MapValue(segment->GetMean());
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(pixel[channel], color[channel], 1) << segment->GetMean();
  }
}

TEST_F(CardiacRendering, LabelsLieOnTheirSegmentsAndTheScaleBesideThePlot)
{
  double value = -3.25;
  for (const auto& segment : plot->GetSegmentVector())
  {
    segment->GetSegmentScalars(1)->Fill(value);
    segment->InsertCirclePointValue(value, 0, 0);
    value = value * -1.7 + 0.5;
  }
  plot->ShowTimeStep(1);
  widget->ShowMeanValuesOn();
  widget->SetEnabled(1);
  window->Render();

  // The middle of each segment's arc and band: six basal and six mid segments from 60 degrees on, four apical ones
  // from 45 degrees on.
  std::vector<Point3D> centers;
  for (int number = 1; number <= 16; ++number)
  {
    const int ring = std::min((number - 1) / 6, 2);
    const double degrees = ring < 2 ? 90.0 + 60.0 * ((number - 1) % 6) : 90.0 * (number - 13) + 90.0;
    const double radius = 0.875 - 0.25 * ring;
    centers.push_back(MakePoint(radius * std::cos(degrees * kDegree), radius * std::sin(degrees * kDegree), 0));
  }
  std::vector<Point3D> labels;
  vtkPropCollection* props = renderer->GetViewProps();
  props->InitTraversal();
  while (vtkProp* prop = props->GetNextProp())
    if (auto* label = vtkFollower::SafeDownCast(prop))
    {
      const double* bounds = label->GetBounds();
      labels.push_back(MakePoint((bounds[0] + bounds[1]) / 2, (bounds[2] + bounds[3]) / 2, 0));
    }
  ASSERT_EQ(labels.size(), 16u);
  constexpr double kPixel = 2 * kHalfWidth / kPixels;
  for (std::size_t i = 0; i < labels.size(); ++i)
    EXPECT_LT(labels[i].EuclideanDistanceTo(centers[i]), 2 * kPixel) << "segment " << i + 1;

  // Segment 6 runs from 0 to 60 degrees in the outer ring.
  auto* scale = vtkScalarBarActor::SafeDownCast(props->GetLastProp());
  const int* scaleCorner = scale->GetPositionCoordinate()->GetComputedDisplayValue(renderer);
  EXPECT_GT(scaleCorner[0], (1.0 / kHalfWidth + 1.0) * kPixels / 2) << "the scale starts right of the plot";
  const Rgb edge = PixelAt(MakePoint(0.975, 0.1, 0));
  const unsigned char* color = widget->GetLookupTable()->MapValue(plot->GetSegmentVector()[5]->GetMean());
  for (int channel = 0; channel < 3; ++channel)
    EXPECT_NEAR(edge[channel], color[channel], 1);
}

TEST_F(CardiacRendering, EachEnablingTakesThePresentSettings)
{
  const auto scaleRange = [&] {
    auto* scale = vtkScalarBarActor::SafeDownCast(renderer->GetViewProps()->GetLastProp());
    return std::span(scale->GetLookupTable()->GetRange(), 2);
  };
  widget->SetEnabled(1);
  EXPECT_NE(PixelAt(MakePoint(0.1, 0.8, 0)), kBackground);
  EXPECT_THAT(scaleRange(), ElementsAre(0.0, 1.0));

  widget->SetEnabled(0);
  EXPECT_EQ(PixelAt(MakePoint(0.1, 0.8, 0)), kBackground);

  widget->SetValueRange(-5.0, 40.0);
  widget->ShowMeanValuesOn();
  widget->SetEnabled(1);
  window->Render();
  EXPECT_THAT(scaleRange(), ElementsAre(-5.0, 40.0));
  EXPECT_EQ(renderer->GetViewProps()->GetNumberOfItems(), 1 + 16 + 1);
}

TEST_F(CardiacRendering, WidgetOutlivesItsInteractor)
{
  auto shortLived = vtkSmartPointer<vtkRenderWindowInteractor>::New();
  shortLived->SetRenderWindow(window);
  widget->SetInteractor(shortLived);
  widget->SetEnabled(1);
  window->SetInteractor(interactor);
  shortLived->SetRenderWindow(nullptr);
  shortLived = nullptr;
  EXPECT_FALSE(widget->GetEnabled());
  EXPECT_EQ(PixelAt(MakePoint(0.1, 0.8, 0)), kBackground);
}

TEST_F(CardiacRendering, WidgetWithoutAPlotReportsAnError)
{
  std::string error;
  vtkNew<vtkCallbackCommand> observer;
  observer->SetClientData(&error);
  observer->SetCallback([](vtkObject*, unsigned long, void* text, void* message) {
    *static_cast<std::string*>(text) = static_cast<const char*>(message);
  });
  widget->AddObserver(vtkCommand::ErrorEvent, observer);
  widget->SetBullsEye(nullptr);
  widget->SetEnabled(1);
  EXPECT_THAT(error, testing::HasSubstr("The Bull's Eye must be set"));
  EXPECT_FALSE(widget->GetEnabled());
}

TEST_F(CardiacRendering, StencilHidesWhatLiesBehindIt)
{
  AddSphere(vtk::TakeSmartPointer(new VtkStencilOpenGLActor), 0.5, 2.0);
  AddSphere(vtkNew<vtkActor>(), 1.2, 0.0);
  EXPECT_EQ(PixelAt(MakePoint(0.1, 0.1, 0)), kBackground);
  EXPECT_NE(PixelAt(MakePoint(0.8, 0.1, 0)), kBackground);
  EXPECT_STREQ(SurfaceStencilVtkMapper3D::New()->CreateAnother()->GetNameOfClass(), "SurfaceStencilVtkMapper3D");
}

} // namespace
} // namespace vesk
