#include "cardiac/bullseye/RingScan.h"
#include "cardiac/bullseye/SurfaceToBullsEyeFilter.h"
#include "mesh/MeshUtil.h"
#include "platform/common/Angles.h"
#include "platform/common/Files.h"
#include "tests/support/Capture.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSphereSource.h>
#include <vtkStripper.h>
#include <vtkUnsignedCharArray.h>

#include <numbers>

namespace vesk
{
namespace
{

using test::ThrowsError;
using testing::DoubleNear;
using testing::Each;
using Field = std::function<double(const Vector3D&)>;

const Point3D kCenter = MakePoint(45, 27, 27);

double AlongAxis(const Vector3D& at)
{
  return 100.0 + at[0];
}

double AroundAxis(const Vector3D& at)
{
  const double radius = std::hypot(at[1], at[2]);
  return radius < 1e-6 ? 100.0 : 100.0 + 10.0 * at[2] / radius;
}

/// Semi-axes of 40, 20 and 20 mm around `kCenter`, with its poles on x.
vtkSmartPointer<vtkPolyData> Ellipsoid(const Field& field, int meridians = 64)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(1.0);
  sphere->SetPhiResolution(33);
  sphere->SetThetaResolution(meridians);
  sphere->SetOutputPointsPrecision(vtkAlgorithm::DOUBLE_PRECISION);
  sphere->Update();

  const vtkSmartPointer<vtkPolyData> ellipsoid = sphere->GetOutput();
  vtkNew<vtkDoubleArray> values;
  for (vtkIdType id = 0; id < ellipsoid->GetNumberOfPoints(); ++id)
  {
    const Point3D unit(ellipsoid->GetPoint(id));
    const Vector3D at = MakeVector(40 * unit[2], 20 * unit[0], 20 * unit[1]);
    ellipsoid->GetPoints()->SetPoint(id, (kCenter + at).GetDataPointer());
    values->InsertNextValue(field(at));
  }
  ellipsoid->GetPointData()->SetScalars(values);
  return ellipsoid;
}

Surface::Pointer SurfaceOf(const std::vector<vtkSmartPointer<vtkPolyData>>& steps)
{
  const auto surface = Surface::New();
  for (unsigned int timeStep = 0; timeStep < steps.size(); ++timeStep)
    surface->SetVtkPolyData(steps[timeStep], timeStep);
  return surface;
}

/// Voxels of 0.9 mm, one of them at `kCenter`.
Image::Pointer Grid(unsigned int timeSteps = 1)
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<unsigned char>(), {101, 61, 61, timeSteps});
  for (unsigned int timeStep = 0; timeStep < timeSteps; ++timeStep)
    image->GetGeometry(timeStep)->SetSpacing(Vector3D(0.9));
  return image;
}

Image::Pointer TurnedGrid()
{
  const auto image = Image::New();
  image->Initialize(PixelType::Of<float>(), {121, 101, 81});
  image->GetGeometry()->SetSpacing(MakeVector(0.7, 0.9, 1.1));
  image->GetGeometry()->SetOrigin(kCenter - MakeVector(42, 45, 44));
  image->GetGeometry()->Compose(AffineTransform3D::Rotation(kCenter, MakeVector(1, 2, 3), 0.9));
  return image;
}

Image::Pointer MirroredGrid()
{
  const Matrix3D mirror = MatrixFromColumns(MakeVector(-1, 0, 0), MakeVector(0, 1, 0), MakeVector(0, 0, 1));
  const auto image = Grid();
  image->GetGeometry()->Compose(AffineTransform3D::About(kCenter, mirror));
  return image;
}

/// The long axis along (2, 2, 1) / 3, and `kSide` across it.
const Vector3D kTiltedAxis = MakeVector(2.0, 2.0, 1.0) / 3.0;
const Vector3D kSide = MakeVector(-1.0, 1.0, 0.0) / std::sqrt(2.0);

/// Turns a surface made by `Ellipsoid` onto `kTiltedAxis`.
void Tilt(vtkPolyData& ellipsoid)
{
  const Vector3D up = itk::CrossProduct(kTiltedAxis, kSide);
  for (vtkIdType id = 0; id < ellipsoid.GetNumberOfPoints(); ++id)
  {
    const Vector3D at = Point3D(ellipsoid.GetPoint(id)) - kCenter;
    ellipsoid.GetPoints()->SetPoint(id, (kCenter + kTiltedAxis * at[0] + kSide * at[1] + up * at[2]).GetDataPointer());
  }
}

/// The same surface with a vertex of its own for every corner of every triangle, as many programs write them.
vtkSmartPointer<vtkPolyData> Unmerged(vtkPolyData& surface)
{
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  vtkNew<vtkDoubleArray> values;
  vtkNew<vtkCellArray> triangles;
  const vtkIdType* ids = nullptr;
  vtkIdType count = 0;
  vtkCellArray* polygons = surface.GetPolys();
  for (polygons->InitTraversal(); polygons->GetNextCell(count, ids);)
  {
    triangles->InsertNextCell(static_cast<int>(count));
    for (vtkIdType i = 0; i < count; ++i)
    {
      triangles->InsertCellPoint(points->InsertNextPoint(surface.GetPoint(ids[i])));
      values->InsertNextValue(surface.GetPointData()->GetScalars()->GetComponent(ids[i], 0));
    }
  }
  const auto unmerged = vtkSmartPointer<vtkPolyData>::New();
  unmerged->SetPoints(points);
  unmerged->SetPolys(triangles);
  unmerged->GetPointData()->SetScalars(values);
  return unmerged;
}

vtkSmartPointer<vtkPolyData> Stripped(vtkPolyData& surface)
{
  vtkNew<vtkStripper> stripper;
  stripper->SetInputData(&surface);
  stripper->Update();
  return stripper->GetOutput();
}

/// The surface of `Ellipsoid` as quadrilaterals between its parallels, and triangles at its poles. Each parallel
/// starts and ends with a point at one place, as where a texture is wrapped around.
vtkSmartPointer<vtkPolyData> QuadEllipsoid(const Field& field)
{
  constexpr int kParallels = 32, kMeridians = 64;
  vtkNew<vtkPoints> points;
  points->SetDataTypeToDouble();
  vtkNew<vtkDoubleArray> values;
  const auto add = [&](const Vector3D& at) {
    values->InsertNextValue(field(at));
    return points->InsertNextPoint((kCenter + at).GetDataPointer());
  };
  const vtkIdType north = add(MakeVector(40, 0, 0)), south = add(MakeVector(-40, 0, 0));
  const auto ring = [](int parallel, int meridian) { return 2 + parallel * (kMeridians + 1) + meridian; };
  for (int parallel = 0; parallel < kParallels; ++parallel)
  {
    const double phi = std::numbers::pi * (parallel + 1) / (kParallels + 1);
    for (int meridian = 0; meridian <= kMeridians; ++meridian)
    {
      const double theta = 2 * std::numbers::pi * (meridian % kMeridians) / kMeridians;
      add(MakeVector(40 * std::cos(phi), 20 * std::sin(phi) * std::cos(theta), 20 * std::sin(phi) * std::sin(theta)));
    }
  }

  vtkNew<vtkCellArray> polygons;
  for (int meridian = 0; meridian < kMeridians; ++meridian)
  {
    polygons->InsertNextCell({north, ring(0, meridian + 1), ring(0, meridian)});
    for (int parallel = 0; parallel + 1 < kParallels; ++parallel)
      polygons->InsertNextCell({ring(parallel, meridian), ring(parallel, meridian + 1),
                                ring(parallel + 1, meridian + 1), ring(parallel + 1, meridian)});
    polygons->InsertNextCell({south, ring(kParallels - 1, meridian), ring(kParallels - 1, meridian + 1)});
  }
  const auto ellipsoid = vtkSmartPointer<vtkPolyData>::New();
  ellipsoid->SetPoints(points);
  ellipsoid->SetPolys(polygons);
  ellipsoid->GetPointData()->SetScalars(values);
  return ellipsoid;
}

/// Without the triangles that reach more than 36 mm towards the base: a ventricle open at its valves.
vtkSmartPointer<vtkPolyData> OpenAtTheBase(vtkSmartPointer<vtkPolyData> surface)
{
  surface->BuildLinks();
  for (vtkIdType cell = 0; cell < surface->GetNumberOfCells(); ++cell)
  {
    double lowest = std::numeric_limits<double>::max();
    const vtkIdType* ids = nullptr;
    vtkIdType count = 0;
    surface->GetCellPoints(cell, count, ids);
    for (vtkIdType i = 0; i < count; ++i)
      lowest = std::min(lowest, surface->GetPoint(ids[i])[0] - kCenter[0]);
    if (lowest < -36.0)
      surface->DeleteCell(cell);
  }
  surface->RemoveDeletedCells();
  return surface;
}

/// With a fin: a triangle on an edge that two others share already.
vtkSmartPointer<vtkPolyData> WithAFin(vtkSmartPointer<vtkPolyData> surface)
{
  const vtkIdType* ids = nullptr;
  vtkIdType count = 0;
  surface->GetCellPoints(0, count, ids);
  const vtkIdType a = ids[0], b = ids[1];
  const vtkIdType tip =
    surface->GetPoints()->InsertNextPoint((Point3D(surface->GetPoint(a)) + MakeVector(5, 5, 5)).GetDataPointer());
  surface->GetPointData()->GetScalars()->InsertNextTuple1(100.0);
  surface->GetPolys()->InsertNextCell({a, b, tip});
  return surface;
}

std::vector<double> Scalars(BullsEyeSegment& segment, unsigned int timeStep)
{
  vtkDataArray* scalars = segment.GetSegmentScalars(timeStep);
  EXPECT_EQ(scalars->GetNumberOfTuples(), segment.GetCirclePoints()->GetNumberOfPoints());
  std::vector<double> values;
  for (vtkIdType point = 0; point < scalars->GetNumberOfTuples(); ++point)
    values.push_back(scalars->GetComponent(point, 0));
  return values;
}

/// Compares every point of the three rings with a function of the number of its cut and its angle, both read off
/// from where the point is drawn.
void ExpectPlot(const BullsEye& plot, unsigned int timeStep, const std::function<double(int, double)>& expected,
                double tolerance)
{
  for (int number = 1; number <= 16; ++number)
  {
    BullsEyeSegment& segment = *plot.GetSegmentVector()[number - 1];
    const auto values = Scalars(segment, timeStep);
    for (vtkIdType id = 0; id < std::ssize(values); ++id)
    {
      const Point3D point(segment.GetCirclePoints()->GetPoint(id));
      const auto circle = std::lround((segment.GetRadius() - std::hypot(point[0], point[1])) / 0.025);
      const int cut = 11 * static_cast<int>(segment.GetSegmentGroup()) + static_cast<int>(circle);
      ASSERT_NEAR(values[id], expected(cut, std::atan2(point[1], point[0])), tolerance)
        << "segment " << number << ", point " << id;
    }
  }
}

double AlongAxisInPlot(int cut, double /*angle*/)
{
  return 64.0 + cut * 72.0 / 33.0;
}

double AroundAxisInPlot(int /*cut*/, double angle)
{
  return 100.0 + 10.0 * std::sin(angle);
}

class BullsEyeFilter : public testing::Test
{
protected:
  BullsEyeFilter()
  {
    filter->SetOriginImage(Grid());
    filter->SetMyoPoint(kCenter + MakeVector(0, 30, 0));
  }

  void Map(const std::vector<vtkSmartPointer<vtkPolyData>>& steps)
  {
    filter->SetDifferenceSurface(SurfaceOf(steps));
    filter->Update();
  }

  BullsEyeSegment& Segment(int number, unsigned int output = 0) const
  {
    return *filter->GetOutput(output)->GetSegmentVector().at(number - 1);
  }

  SurfaceToBullsEyeFilter::Pointer filter = SurfaceToBullsEyeFilter::New();
};

TEST(BullsEye, HasTheSeventeenStandardSegments)
{
  constexpr double kCenterDegrees[] = {90, 150, 210, 270, 330, 30, 90, 150, 210, 270, 330, 30, 90, 180, 270, 0, 180};
  const auto plot = BullsEye::New();
  ASSERT_EQ(plot->GetSegmentVector().size(), 17u);
  for (int i = 0; i < 17; ++i)
  {
    SCOPED_TRACE(i + 1);
    const BullsEyeSegment& segment = *plot->GetSegmentVector()[i];
    const double radius = i < 6 ? 0.875 : i < 12 ? 0.625 : i < 16 ? 0.375 : 0.125;
    const double angle = kCenterDegrees[i] * kDegree;
    const Point3D center = MakePoint(radius * std::cos(angle), radius * std::sin(angle), 0.0);
    const int perCircle = i < 12 ? 61 : i < 16 ? 91 : 361;

    EXPECT_LT(segment.GetSegmentCenter().EuclideanDistanceTo(center), 1e-9);
    ASSERT_EQ(segment.GetCirclePoints()->GetNumberOfPoints(), 11 * perCircle);
    EXPECT_LT(center.EuclideanDistanceTo(Point3D(segment.GetCirclePoints()->GetPoint(11 * perCircle / 2))), 1e-6);
    EXPECT_EQ(segment.GetSegmentPolyData()->GetNumberOfStrips(), 10);
    EXPECT_EQ(segment.GetTopLimitPoints()->GetNumberOfPoints(), perCircle);
    EXPECT_EQ(segment.GetLeftLimitPoints()->GetNumberOfPoints(), 11);
    EXPECT_EQ(plot->GetSurfaceVector()[i]->GetVtkPolyData(), segment.GetSegmentPolyData());
  }
  EXPECT_THAT([] { BullsEyeSegment::New()->SetSetters(0, 60, 1, 1, 10, SegmentGroup::Basal, AnzahlDegrees::Sixth); },
              ThrowsError("bands"));
}

TEST(BullsEye, StatisticsFollowTheSamples)
{
  const auto plot = BullsEye::New();
  BullsEyeSegment& segment = *plot->GetSegmentVector()[3];
  EXPECT_TRUE(std::isnan(segment.GetMean()));
  EXPECT_EQ(segment.GetVariance(), 0.0);
  EXPECT_GT(plot->GetGlobalMinimum(), plot->GetGlobalMaximum());

  segment.InsertCirclePointValue(-2.0, 1, 0);
  EXPECT_TRUE(std::isnan(segment.GetVariance()));
  EXPECT_EQ(plot->GetGlobalMinimum(), -2.0);

  segment.InsertCirclePointValue(-4.0, 1, 0);
  segment.InsertCirclePointValue(-9.0, 1, 0);
  EXPECT_EQ(segment.GetMean(), -5.0);
  EXPECT_EQ(segment.GetVariance(), 13.0);
  EXPECT_EQ(plot->GetGlobalMinimum(), -9.0);
  EXPECT_EQ(plot->GetGlobalMaximum(), -2.0);
}

TEST(BullsEye, ShowsTimeStepsModuloTheirNumber)
{
  const auto plot = BullsEye::New();
  BullsEyeSegment& segment = *plot->GetSegmentVector()[0];
  segment.GetSegmentScalars(2)->Fill(7.0);
  EXPECT_EQ(plot->GetNumberOfTimeSteps(), 3u);
  plot->ShowTimeStep(5);
  EXPECT_EQ(segment.GetMinimum(), 7.0);

  const test::StreamCapture errors(std::cerr);
  plot->ShowTimeStep(4);
  EXPECT_EQ(errors.Text(), "No scalars for timeStep 4 found!\n");
  EXPECT_EQ(segment.GetMaximum(), 7.0);
}

TEST_F(BullsEyeFilter, MapsTheLongAxisToTheRadius)
{
  for (const auto& grid : {Grid(), TurnedGrid(), MirroredGrid()})
  {
    filter->SetOriginImage(grid);
    Map({Ellipsoid(AlongAxis)});
    EXPECT_LT(filter->GetMeshPoints()->GetPoint(1).EuclideanDistanceTo(kCenter + MakeVector(40, 0, 0)), 1e-4);
    EXPECT_LT(filter->GetMeshPoints()->GetPoint(2).EuclideanDistanceTo(kCenter - MakeVector(40, 0, 0)), 1e-4);
    ExpectPlot(*filter->GetOutput(), 0, AlongAxisInPlot, 0.01);
  }
  EXPECT_THAT(Scalars(Segment(17), 0), Each(0.0));
}

TEST_F(BullsEyeFilter, PutsTheMyoPointAt180Degrees)
{
  filter->SetDifferenceMesh(MeshUtil::MeshFromPolyData(Ellipsoid(AroundAxis)));
  filter->Update();
  ExpectPlot(*filter->GetOutput(), 0, AroundAxisInPlot, 0.15);
  for (const auto& [number, mean] : {std::pair{1, 109.55}, {2, 104.77}, {4, 90.45}, {13, 109.00}})
    EXPECT_NEAR(Segment(number).GetMean(), mean, 0.3) << number;
  for (vtkIdType sample = 0; sample < Segment(2).GetNumberOfValues(); ++sample)
    ASSERT_NEAR(Segment(2).GetAngle(sample), 150.0, 30.0);

  // Far beyond the apex, and turned so that no cut point lies at 0 degrees.
  const double turn = 92.0 * kDegree;
  filter->SetMyoPoint(kCenter + MakeVector(100, 30 * std::cos(turn), 30 * std::sin(turn)));
  filter->Update();
  ExpectPlot(
    *filter->GetOutput(), 0, [&](int cut, double angle) { return AroundAxisInPlot(cut, angle - turn); }, 0.15);
}

TEST_F(BullsEyeFilter, FollowsATiltedVentricle)
{
  const auto ellipsoid = Ellipsoid(AroundAxis);
  Tilt(*ellipsoid);
  filter->SetMyoPoint(kCenter + kSide * 30.0);
  Map({ellipsoid});

  EXPECT_LT(filter->GetMeshPoints()->GetPoint(1).EuclideanDistanceTo(kCenter + kTiltedAxis * 40.0), 1e-4);
  EXPECT_LT(filter->GetMeshPoints()->GetPoint(2).EuclideanDistanceTo(kCenter - kTiltedAxis * 40.0), 1e-4);
  ExpectPlot(*filter->GetOutput(), 0, AroundAxisInPlot, 0.15);
}

TEST_F(BullsEyeFilter, MeanPlotIsTheRunningMean)
{
  const auto constant = [](double value) { return Ellipsoid([=](const Vector3D&) { return value; }); };
  filter->SetOriginImage(Grid(3));
  filter->MeanBullsEyeOn();
  Map({constant(0.0), constant(6.0), constant(24.0)});

  // The running means come out whole only if a measured 0 counts once, like any other value.
  for (const auto& [timeStep, value, mean] : {std::tuple{0, 0.0, 0.0}, {1, 6.0, 3.0}, {2, 24.0, 10.0}})
    for (const int number : {1, 16})
    {
      EXPECT_THAT(Scalars(Segment(number), timeStep), Each(DoubleNear(value, 1e-9)));
      EXPECT_THAT(Scalars(Segment(number, 1), timeStep), Each(DoubleNear(mean, 1e-9)));
    }
  EXPECT_EQ(filter->GetSurfaceVector()->size(), 9u);
}

TEST_F(BullsEyeFilter, SecondRunReplacesEveryValue)
{
  Map({Ellipsoid(AroundAxis)});
  EXPECT_LT(Segment(1).GetMaximum(), 110.1);
  Map({Ellipsoid(AlongAxis, /*meridians=*/20)});
  ExpectPlot(*filter->GetOutput(), 0, AlongAxisInPlot, 0.01);
  EXPECT_NEAR(Segment(1).GetMinimum(), 64.0, 0.01);
}

TEST_F(BullsEyeFilter, RefusesWhatGivesNoPlot)
{
  const auto update = [&] { filter->Update(); };
  EXPECT_THAT(update, ThrowsError("übergebenes Start/DiffSurface ist null!"));
  EXPECT_THAT([&] { Map({nullptr, Ellipsoid(AlongAxis)}); }, ThrowsError("StartPoly is NULL!"));
  EXPECT_THAT([&] { Map({Ellipsoid(AlongAxis), Ellipsoid(AlongAxis)}); }, ThrowsError("fuer timestep 1 ist null!"));

  filter->SetMyoPoint(kCenter);
  EXPECT_THAT(update, ThrowsError("lies on the long axis"));
  const auto farAway = Grid();
  farAway->GetGeometry()->Translate(MakeVector(500, 0, 0));
  filter->SetOriginImage(farAway);
  EXPECT_THAT(update, ThrowsError("No voxel"));
  filter->SetOriginImage(nullptr);
  EXPECT_THAT(update, ThrowsError("übergebenes Originalbild ist null!"));

  // Without values every cut would be skipped, and the plot would hold the default value everywhere.
  filter->SetOriginImage(Grid());
  filter->SetMyoPoint(kCenter + MakeVector(0, 30, 0));
  const auto valueless = Ellipsoid(AlongAxis);
  valueless->GetPointData()->SetScalars(nullptr);
  EXPECT_THAT([&] { Map({valueless}); }, ThrowsError("time step 0 has no values"));
  filter->SetDifferenceMesh(MeshUtil::MeshFromPolyData(valueless));
  EXPECT_THAT(update, ThrowsError("has no values"));

  // Colours, whose red would pass for the values.
  vtkNew<vtkUnsignedCharArray> colours;
  colours->SetNumberOfComponents(3);
  colours->SetNumberOfTuples(valueless->GetNumberOfPoints());
  colours->Fill(200);
  valueless->GetPointData()->SetScalars(colours);
  EXPECT_THAT([&] { Map({valueless}); }, ThrowsError("has 3 values at each point, not one"));
}

TEST_F(BullsEyeFilter, RefusesASurfaceWhoseCentreLiesOutsideIt)
{
  // Bent like a right ventricle. The vertex nearest to its centre lies half-way along the wall, and is no base.
  const auto crescent = Ellipsoid(AlongAxis);
  for (vtkIdType id = 0; id < crescent->GetNumberOfPoints(); ++id)
  {
    Vector3D at = Point3D(crescent->GetPoint(id)) - kCenter;
    at[1] = 0.25 * at[1] + at[0] * at[0] / 50.0 - 15.0;
    crescent->GetPoints()->SetPoint(id, (kCenter + at).GetDataPointer());
  }
  EXPECT_THAT([&] { Map({crescent}); }, ThrowsError("has no base"));
}

TEST_F(BullsEyeFilter, PlotsAClosedSurfaceHoweverItIsStored)
{
  const struct
  {
    const char* what;
    vtkSmartPointer<vtkPolyData> surface;
  } cases[] = {
    {"a vertex for each corner of each triangle", Unmerged(*Ellipsoid(AroundAxis))},
    {"triangle strips", Stripped(*Ellipsoid(AroundAxis))},
    {"quadrilaterals, with a seam of doubled points", QuadEllipsoid(AroundAxis)},
  };
  // Tilted, far from the origin, on a turned grid.
  const Vector3D far = MakeVector(-312.4, 251.7, 904.3);
  const auto grid = TurnedGrid();
  grid->GetGeometry()->Translate(far);
  for (const auto& [what, surface] : cases)
  {
    SCOPED_TRACE(what);
    Tilt(*surface);
    for (vtkIdType id = 0; id < surface->GetNumberOfPoints(); ++id)
      surface->GetPoints()->SetPoint(id, (Point3D(surface->GetPoint(id)) + far).GetDataPointer());
    filter = SurfaceToBullsEyeFilter::New();
    filter->SetOriginImage(grid);
    filter->SetMyoPoint(kCenter + far + kSide * 30.0);
    Map({surface});
    EXPECT_LT(filter->GetMeshPoints()->GetPoint(2).EuclideanDistanceTo(kCenter + far - kTiltedAxis * 40.0), 1e-3);
    ExpectPlot(*filter->GetOutput(), 0, AroundAxisInPlot, 0.15);
  }
}

TEST_F(BullsEyeFilter, RefusesASurfaceThatIsNotClosed)
{
  // Many meshes end at the valves, here 4 mm short of the base. Tilted like this, the open one used to give a plot
  // whose base lay 10.5 mm off, and whose values were off by up to 5.9.
  const struct
  {
    const char* what;
    std::vector<vtkSmartPointer<vtkPolyData>> steps;
    const char* error;
  } cases[] = {
    {"open at its valves", {OpenAtTheBase(Ellipsoid(AroundAxis))}, "time step 0 is not closed: 64 of its edges"},
    {"open, with a vertex for each corner",
     {Unmerged(*OpenAtTheBase(Ellipsoid(AroundAxis)))},
     "time step 0 is not closed: 64 of its edges"},
    {"open at its valves, as strips",
     {Stripped(*OpenAtTheBase(Ellipsoid(AroundAxis)))},
     "time step 0 is not closed: 64 of its edges"},
    {"with a fin", {WithAFin(Ellipsoid(AroundAxis))}, "time step 0 is not closed: 3 of its edges"},
    {"closed, then open", {Ellipsoid(AroundAxis), OpenAtTheBase(Ellipsoid(AroundAxis))}, "time step 1 is not closed"},
  };
  for (const auto& [what, steps, error] : cases)
  {
    SCOPED_TRACE(what);
    for (const auto& step : steps)
      Tilt(*step);
    filter = SurfaceToBullsEyeFilter::New();
    filter->SetOriginImage(Grid(2));
    filter->SetMyoPoint(kCenter + kSide * 30.0);
    EXPECT_THAT([&] { Map(steps); }, ThrowsError(error));
    if (steps.size() == 1)
    {
      EXPECT_EQ(Segment(1).GetNumberOfValues(), 0);
    }
  }
}

TEST_F(BullsEyeFilter, TracesARunInOneFile)
{
  const TemporaryDirectory directory;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(directory.Path());
  filter->EnableLogfile();
  filter->EnableLogfile();
  std::filesystem::current_path(previous);
  Map({Ellipsoid(AlongAxis)});
  filter->DisableLogfile();

  const std::vector<std::filesystem::path> files(std::filesystem::directory_iterator(directory.Path()), {});
  ASSERT_EQ(files.size(), 1u);
  EXPECT_THAT(files[0].filename().string(), testing::MatchesRegex("SurfaceToBullsEyeFilter-log(-[0-9]+){6}\\.txt"));
  const std::string trace = ReadFile(files[0]);
  for (const char* line :
       {"Tiefsten Punkt gefunden: [85, 27, 27]\n", "PointOfAxis: [9,27,27] : 0, circleHeight=[33]\n"})
    EXPECT_TRUE(trace.find(line) != std::string::npos) << line;
}

TEST(RingScan, InterpolatesThroughZeroAndClearsMissedCircles)
{
  // One wall, on the side of the myo point, that reaches the first five cuts of the basal ring.
  TriangleMesh wall{.points = {MakePoint(9, 9, 0), MakePoint(9, -9, 0), MakePoint(9, -9, 17), MakePoint(9, 9, 17)},
                    .triangles = {{0, 1, 2}, {0, 2, 3}}};
  const auto surface = MeshUtil::MeshToPolyData(wall);
  vtkNew<vtkDoubleArray> values;
  for (const Point3D& point : wall.points)
    values->InsertNextValue(point[1]);
  surface->GetPointData()->SetScalars(values);

  const auto plot = BullsEye::New();
  const auto segments = plot->GetSegmentsOfGroup(SegmentGroup::Basal);
  segments[2]->GetSegmentScalars(0)->Fill(99.0);
  TraceFile trace;
  const VentricleAxis axis{
    .base = MakePoint(0, 0, 0), .apex = MakePoint(0, 0, 100), .towardsMyoPoint = MakeVector(1, 0, 0)};
  RingScan(surface, axis, 0, trace).FillRing(0, segments);

  // The wall's edges lie at 135 degrees (value 9) and 225 degrees (value -9); the gap between them spans 270 degrees.
  EXPECT_NEAR(Scalars(*segments[5], 0)[0], 0.0, 1e-6);
  EXPECT_NEAR(Scalars(*segments[5], 0)[45], 3.0, 1e-6);
  EXPECT_NEAR(Scalars(*segments[4], 0)[15], -3.0, 1e-6);
  const auto third = Scalars(*segments[2], 0);
  EXPECT_NEAR(third[4 * 61 + 45], -9.0, 1e-6);
  EXPECT_THAT(std::vector(third.begin() + 5 * 61, third.end()), Each(0.0));
}

} // namespace
} // namespace vesk
