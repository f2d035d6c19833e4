#include "cardiac/simplex/SimplexMeshEnsembleDeformationFilter.h"
#include "mesh/GeodesicSphere.h"
#include "platform/common/Numbers.h"
#include "platform/data/Space.h"
#include "tests/support/Capture.h"

#include <itkIndexRange.h>
#include <itkLineCell.h>
#include <itkVersorRigid3DTransform.h>

#include <numbers>

namespace
{

using testing::DoubleNear;
using testing::Each;
using testing::ElementsAre;
using vesk::MakeVector;
using vesk::test::ThrowsError;
using Mesh = itk::cardiac::SimplexMesh;
using Record = itk::VUBSimplexMeshGeometry;
using Point = Record::PointType;
using Vector = Record::VectorType;

const Point kOrigin(0.0);

/// The dual of a geodesic sphere: 320 vertices, one for each triangle.
Mesh::Pointer SimplexSphere(double radius)
{
  const vesk::TriangleMesh sphere = vesk::HalvedGeodesicSphere(2);
  std::map<std::pair<unsigned int, unsigned int>, std::size_t> triangleLeftOf;
  for (std::size_t id = 0; id < sphere.triangles.size(); ++id)
    for (int i = 0; i < 3; ++i)
      triangleLeftOf[{sphere.triangles[id][i], sphere.triangles[id][(i + 1) % 3]}] = id;

  const auto mesh = Mesh::New();
  for (std::size_t id = 0; id < sphere.triangles.size(); ++id)
  {
    const vesk::Triangle& triangle = sphere.triangles[id];
    auto* record = new Record;
    Vector direction(0.0);
    for (int i = 0; i < 3; ++i)
    {
      record->neighborIndices[i] = triangleLeftOf.at({triangle[(i + 1) % 3], triangle[i]});
      direction += sphere.points[triangle[i]] - kOrigin;
    }
    mesh->SetPoint(id, kOrigin + direction * (radius / direction.GetNorm()));
    mesh->GetGeometryData()->InsertElement(id, record);
  }
  return mesh;
}

Record& RecordOf(const Mesh::Pointer& mesh, unsigned long vertex)
{
  return *mesh->GetGeometryData()->GetElement(vertex);
}

std::vector<double> Radii(const Mesh::Pointer& mesh)
{
  std::vector<double> radii;
  for (const auto& [vertex, point] : mesh->GetPoints()->CastToSTLConstContainer())
    radii.push_back(point.EuclideanDistanceTo(kOrigin));
  return radii;
}

/// Where an image's voxels lie in the world, centred on the origin.
struct Grid
{
  itk::Size<3> size;
  itk::Vector<double, 3> spacing;
  itk::Matrix<double, 3, 3> direction;
};

/// 1 mm voxels from -32 to 32 mm.
Grid UnitGrid()
{
  Grid grid{itk::Size<3>::Filled(65), Vector(1.0), {}};
  grid.direction.SetIdentity();
  return grid;
}

/// Anisotropic, turned about an oblique axis and mirrored, and about 60 mm wide along every axis.
Grid ObliqueGrid()
{
  Grid grid{{86, 47, 61}, MakeVector(0.7, 1.3, 1.0), {}};
  const auto turn = itk::VersorRigid3DTransform<double>::New();
  itk::Versor<double> versor;
  versor.Set(MakeVector(1, 2, 3), 0.7);
  turn->SetRotation(versor);
  grid.direction = turn->GetMatrix();
  for (int row = 0; row < 3; ++row)
    grid.direction(row, 1) *= -1.0;
  return grid;
}

/// Samples `valueAt` at the world position of each voxel.
template <typename TImage, typename TFunction>
typename TImage::Pointer Sampled(TFunction valueAt, const Grid& grid = UnitGrid())
{
  const auto image = TImage::New();
  image->SetRegions(grid.size);
  image->SetSpacing(grid.spacing);
  image->SetDirection(grid.direction);
  Vector halfExtent;
  for (int axis = 0; axis < 3; ++axis)
    halfExtent[axis] = grid.spacing[axis] * (static_cast<double>(grid.size[axis]) - 1.0) / 2.0;
  image->SetOrigin(kOrigin - grid.direction * halfExtent);
  image->Allocate();
  for (const auto& voxel : itk::ImageRegionIndexRange<3>(image->GetBufferedRegion()))
    image->SetPixel(voxel, valueAt(image->template TransformIndexToPhysicalPoint<double>(voxel) - kOrigin));
  return image;
}

struct Filter : SimplexMeshEnsembleDeformationFilter
{
  using Self::ComputeExternalForce, Self::ComputeExternalForceOriginal, Self::ComputeInternalForce, Self::L_Func;
  using Self::ComputeGeometry, Self::Initialize, Self::kNoHeight;
  using Self::ComputeRepulsionAndAttractionForce, Self::ComputeRepulsionAndBalloonForce;
};

class SimplexDeformation : public testing::Test
{
protected:
  SimplexDeformation()
  {
    SetSpheres(20.0, 25.0);
    SetImages([](const Vector&) { return Vector(0.0); }, 0.0);
    filter->SetInputEnsemble(&ensemble);
    filter->SetGamma(0.0);
  }

  void SetSpheres(double firstRadius, double secondRadius)
  {
    ensemble.AddSimplexMesh(1, first = SimplexSphere(firstRadius));
    ensemble.AddSimplexMesh(2, second = SimplexSphere(secondRadius));
  }

  void SetImages(const std::function<Vector(const Vector&)>& gradient, double speed, const Grid& grid = UnitGrid())
  {
    filter->SetGradientImage(Sampled<Filter::GradientImageType>(
      [&](const Vector& at) { return Record::CovariantVectorType(gradient(at).GetDataPointer()); }, grid));
    filter->SetSpeedImage(Sampled<Filter::SpeedImageType>([=](const Vector&) { return speed; }, grid));
  }

  void Couple(int mesh, int partner, double distance, double tolerance, int relationship)
  {
    ensemble.SetDistanceBetween(mesh, partner, distance);
    ensemble.SetToleranceBetween(mesh, partner, tolerance);
    ensemble.SetRelationshipBetween(mesh, partner, relationship);
  }

  void Iterate(int iterations)
  {
    filter->SetIterations(iterations);
    filter->Update();
  }

  static Record FacingX(const Point& position)
  {
    Record record;
    record.pos = position;
    record.normal[0] = 1.0;
    return record;
  }

  SimplexMeshEnsemble ensemble;
  Mesh::Pointer first, second;
  itk::SmartPointer<Filter> filter = vesk::Adopt(new Filter);
};

TEST(SimplexMesh, ListsNeighboursLikeThePlainRecursion)
{
  const auto mesh = SimplexSphere(1.0);
  for (const unsigned int radius : {0, 1, 5, 8})
  {
    Mesh::NeighborListType expected;
    const std::function<void(unsigned long, unsigned int)> walk = [&](unsigned long vertex, unsigned int left) {
      for (const auto neighbor : RecordOf(mesh, vertex).neighborIndices)
        if (std::ranges::count(expected, neighbor) == 0)
          expected.push_back(neighbor);
      if (left > 0)
        for (const auto neighbor : RecordOf(mesh, vertex).neighborIndices)
          walk(neighbor, left - 1);
    };
    walk(7, radius);
    std::erase(expected, 7);

    EXPECT_EQ(*std::unique_ptr<Mesh::NeighborListType>(mesh->GetNeighbors(7, radius)), expected);
    EXPECT_EQ(mesh->GetNeighborSet(7, radius), std::set(expected.begin(), expected.end()));
  }
}

TEST_F(SimplexDeformation, EnsembleNumbersItsDependencies)
{
  const auto ids = [&] {
    std::vector<int> numbers;
    for (const auto& dependency : ensemble.GetDependencies())
      numbers.push_back(dependency.id);
    return numbers;
  };
  const SimplexMeshEnsemble copy = ensemble;
  Couple(1, 2, 5.0, 0.0, 0);
  Couple(2, 1, 5.0, 0.0, 0);
  Couple(1, 3, 5.0, 0.0, 0);
  ensemble.RemoveDependency(1);
  Couple(3, 2, 5.0, 0.0, 0);
  EXPECT_THAT(ids(), ElementsAre(2, 3, 4));

  ensemble.RemoveSimplexMesh(2);
  EXPECT_THAT(ids(), ElementsAre(3));
  EXPECT_FALSE(copy.GetSimplexMesh(2) || copy.GetSimplexCenter(2));
  EXPECT_LT(copy.GetSimplexCenter(1).value().EuclideanDistanceTo(kOrigin), 1e-9);
}

TEST_F(SimplexDeformation, SphereWithoutForcesStaysAsItIs)
{
  Iterate(1);
  for (const auto& [vertex, record] : first->GetGeometryData()->CastToSTLConstContainer())
  {
    EXPECT_NEAR(record->sphereRadius, 20.0, 1e-9);
    EXPECT_NEAR(record->meanCurvature, 1.0 / 20.0, 1e-9);
    EXPECT_NEAR(record->neighbors[1].EuclideanDistanceTo(record->circleCenter), record->circleRadius, 1e-9);
  }
  Iterate(100);
  EXPECT_THAT(Radii(first), Each(DoubleNear(20.0, 0.1)));
}

TEST_F(SimplexDeformation, InternalForceFlattensASpike)
{
  first->SetPoint(0, kOrigin + (first->GetPoint(0) - kOrigin) * 1.05);
  Iterate(100);
  EXPECT_THAT(Radii(first), Each(DoubleNear(20.0, 0.2)));
}

TEST_F(SimplexDeformation, RestShapeAdaptsAtEveryTenthIterationOfAllRuns)
{
  for (auto& [vertex, point] : first->GetPoints()->CastToSTLContainer())
    point[0] *= 1.4;
  filter->SetGamma(0.3);
  Iterate(10);
  EXPECT_EQ(RecordOf(first, 7).referenceMetrics, Point(1.0 / 3.0));

  Iterate(1);
  const Record& record = RecordOf(first, 7);
  const auto curvature = [&](int i) { return RecordOf(first, record.neighborIndices[i]).meanCurvature; };
  const double excess = 3.0 * curvature(0) / (curvature(0) + curvature(1) + curvature(2)) - 1.0;
  ASSERT_GT(std::abs(excess), 1e-3);
  EXPECT_NEAR(record.referenceMetrics[0], 1.0 / 3.0 + 0.15 * excess, 1e-12);
}

TEST_F(SimplexDeformation, SpeedInflatesTheFirstMesh)
{
  SetSpheres(15.0, 25.0);
  SetImages([](const Vector&) { return Vector(0.0); }, 1.0);
  Iterate(10);
  EXPECT_THAT(Radii(first), Each(DoubleNear(17.0, 0.1)));
}

TEST_F(SimplexDeformation, GradientDrawsTheFirstMeshToAnEdge)
{
  for (const Grid& grid : {UnitGrid(), ObliqueGrid()})
  {
    SetSpheres(15.0, 25.0);
    // The filter scales the gradient to length 1. Unit vectors in the voxels would put the edge on a staircase.
    SetImages([](const Vector& at) { return at * (20.0 - at.GetNorm()); }, 0.0, grid);
    Iterate(100);
    EXPECT_THAT(Radii(first), Each(DoubleNear(20.0, 0.3))) << grid.spacing;
  }
}

TEST_F(SimplexDeformation, ModelForceFindsAnEdgeAlikeOnEitherSide)
{
  Grid slices{{65, 65, 23}, MakeVector(1.0, 1.0, 3.0), {}};
  slices.direction.SetIdentity();
  SetSpheres(2.0, 18.0);
  // Unit vectors towards the shell r = 20, and none on it.
  SetImages(
    [](const Vector& at) {
      const double gap = 20.0 - at.GetNorm();
      return at * (((gap > 0.0) - (gap < 0.0)) / at.GetNorm());
    },
    0.0, slices);
  filter->SetMeshToDeformLV(2);
  filter->SetKappa(0.0);
  Iterate(600);

  // Each vertex reads the voxel nearest to it, so the mesh stops as far from the edge on either side of the centre.
  for (int axis = 0; axis < 3; ++axis)
  {
    double low = 0.0, high = 0.0;
    for (const auto& [vertex, point] : second->GetPoints()->CastToSTLConstContainer())
    {
      low = std::min(low, point[axis]);
      high = std::max(high, point[axis]);
    }
    EXPECT_NEAR(high, 20.0, slices.spacing[axis]) << axis;
    EXPECT_NEAR(-low, high, 0.1) << axis;
  }
}

TEST_F(SimplexDeformation, CouplingHoldsTheSecondMeshAtItsDistance)
{
  SetSpheres(20.0, 22.0);
  Couple(2, 1, 5.0, 0.0, 0);
  filter->SetMeshToDeformLV(2);
  filter->SetBeta(0.0);
  filter->SetKappa(0.0);
  Iterate(50);
  EXPECT_THAT(Radii(first), Each(DoubleNear(20.0, 1e-12)));
  EXPECT_THAT(Radii(second), Each(DoubleNear(25.0, 0.3)));

  const std::unique_ptr<SimplexMeshEnsemble> output(filter->GetOutputEnsemble());
  EXPECT_EQ(output->GetSimplexMesh(2)->GetPoints(), second->GetPoints());
  EXPECT_EQ(RecordOf(output->GetSimplexMesh(2), 9).pos, second->GetPoint(9));
  EXPECT_EQ(output->GetDependencies().at(0).distance, 5.0);
}

TEST_F(SimplexDeformation, BalloonBuildsUpOverARun)
{
  filter->SetIsLVDeformation(false);
  filter->SetDeformMethodRV(2);
  Iterate(3);
  EXPECT_THAT(Radii(first), Each(DoubleNear(20.0, 1e-12)));
  EXPECT_THAT(Radii(second), Each(DoubleNear(25.0 + 1 + 2 + 3, 0.05)));
}

TEST_F(SimplexDeformation, AttractorPullsItsSideOfTheMesh)
{
  const Point attractor = kOrigin + (first->GetPoint(40) - kOrigin) * 1.2;
  filter->SetAttractorsOn(1);
  Iterate(1);
  EXPECT_EQ(filter->GetAverageAttractorDistance(), 0.0);

  filter->AddAttractor(attractor);
  filter->SetJota(0.5);
  Iterate(1);
  EXPECT_NEAR(filter->GetAverageAttractorDistance(), 4.0, 0.05);
  EXPECT_NEAR(Radii(first)[40], 22.0, 0.05);
  EXPECT_NEAR(std::ranges::min(Radii(first)), 20.0, 0.05);
}

TEST_F(SimplexDeformation, ModelForceAveragesOverTheWholeCube)
{
  SetImages([](const Vector&) { return MakeVector(1, 0, 0); }, 0.0);
  filter->SetKappa(0.0);
  Record record = FacingX(kOrigin);
  filter->ComputeExternalForce(2, record);
  EXPECT_NEAR(record.externalForce[0], 0.4 * (13.0 / 3.0) / 125.0, 1e-12);

  for (const double outside : {33.0, -33.0, 1e300, std::nan("")})
  {
    record.pos[1] = outside;
    record.externalForce[0] = 7.0;
    filter->ComputeExternalForce(2, record);
    EXPECT_EQ(record.externalForce[0], 7.0);
  }
}

TEST_F(SimplexDeformation, ClassicForceIsLimitedAndConfined)
{
  const struct
  {
    double kappa, speed, x, force, speedForce;
  } cases[] = {
    {0.4, 0.79, 0.5, 0.4, 0.0}, {0.6, 2.0, 0.5, 0.5, 0.4}, {0.8, 2.0, 32.0, 0.0, 0.4}, {0.4, 2.0, 32.1, 0.0, 0.0}};
  for (const auto& [kappa, speed, x, force, speedForce] : cases)
  {
    SetImages([](const Vector&) { return MakeVector(3, 0, 0); }, speed);
    filter->SetKappa(kappa);
    Record record = FacingX(kOrigin + MakeVector(x, 0.25, 0.0));
    filter->ComputeExternalForceOriginal(1, record);
    EXPECT_NEAR(record.externalForce[0], force, 1e-12) << kappa;
    EXPECT_NEAR(record.speedForce[0], speedForce, 1e-12) << kappa;
  }
}

TEST_F(SimplexDeformation, CouplingWeightsFollowTheGap)
{
  const double half = std::pow(0.5, 0.5);
  const struct
  {
    double gap, distance, tolerance, attraction, balloon;
  } cases[] = {{0.0, 4.0, 0.0, 1.0, 1.0},
               {2.0, 4.0, 1.0, half / 2.0, 4.0 * half / 2.0},
               {6.0, 4.0, 0.5, -half * half, 1.0},
               {9.0, 4.0, 0.0, -1.0, 1.0},
               {0.0, 0.0, 0.0, -1.0, 1.0}};
  for (const auto& [gap, distance, tolerance, attraction, balloon] : cases)
  {
    SCOPED_TRACE(gap);
    Couple(2, 1, distance, tolerance, 0);
    filter->Initialize();
    filter->ComputeGeometry();

    Record record = RecordOf(first, 0);
    const Vector normal(record.normal.GetDataPointer());
    record.pos += normal * gap;
    filter->ComputeRepulsionAndBalloonForce(2, record);
    EXPECT_NEAR(record.repulsionForce * normal, balloon, 1e-9);
    filter->ComputeRepulsionAndAttractionForce(2, record);
    EXPECT_NEAR(record.repulsionForce * normal, attraction, 1e-9);
  }
}

TEST_F(SimplexDeformation, ImpossibleAngleGivesNoInternalForce)
{
  EXPECT_NEAR(Filter::L_Func(1.0, 0.0, std::numbers::pi / 3), std::tan(std::numbers::pi / 6), 1e-12);
  ASSERT_EQ(Filter::L_Func(1.0, 2.0, 1.0), Filter::kNoHeight);

  filter->Initialize();
  Record& record = RecordOf(first, 0);
  record.circleRadius = 1.0;
  record.distance = 2.0;
  record.phi = 1.0;
  Filter::ComputeInternalForce(record, first);
  EXPECT_EQ(record.internalForce, Vector(0.0));
}

TEST_F(SimplexDeformation, FlatPatchesStayFinite)
{
  for (auto& [vertex, point] : first->GetPoints()->CastToSTLContainer())
    point[2] = std::min(point[2], 12.0);
  filter->SetGamma(0.01);
  Iterate(10);
  for (auto& [vertex, point] : first->GetPoints()->CastToSTLContainer())
    point[2] = std::min(point[2], 8.0);
  Iterate(5);
  EXPECT_THAT(Radii(first), Each(testing::Lt(25.0)));
}

TEST_F(SimplexDeformation, ObliqueFlatPatchHasNoAngle)
{
  const Vector normal = MakeVector(1, 2, 3) / std::sqrt(14.0);
  const auto height = [&](const Point& point) { return (point - kOrigin) * normal - 8.0; };
  for (auto& [vertex, point] : first->GetPoints()->CastToSTLContainer())
    point -= normal * std::max(height(point), 0.0);
  filter->Initialize();
  filter->ComputeGeometry();

  const auto isOnPatch = [&](const Point& point) { return height(point) > -1e-9; };
  std::vector<double> angles;
  for (const auto& [vertex, record] : first->GetGeometryData()->CastToSTLConstContainer())
    if (isOnPatch(record->pos) && std::ranges::all_of(record->neighbors, isOnPatch))
      angles.push_back(record->phi);
  EXPECT_GT(angles.size(), 50u);
  EXPECT_THAT(angles, Each(DoubleNear(0.0, 1e-9)));
}

TEST_F(SimplexDeformation, OutputKeepsTheCellsWhenItsInputIsGone)
{
  Mesh::CellAutoPointer edge(new itk::LineCell<Mesh::CellType>, /*takeOwnership=*/true);
  edge->SetPointId(0, 3);
  edge->SetPointId(1, 7);
  first->SetCell(0, edge);
  Iterate(0);
  const std::unique_ptr<SimplexMeshEnsemble> output(filter->GetOutputEnsemble());
  SetSpheres(1.0, 2.0);

  const auto mesh = output->GetSimplexMesh(1);
  EXPECT_THAT(Radii(mesh), Each(DoubleNear(20.0, 1e-12)));
  EXPECT_THAT(VESK_TEXT(*mesh), testing::HasSubstr("cell id: 0, point ids: 3-7-\n"));
  mesh->SetCells(nullptr);
  EXPECT_THAT(VESK_TEXT(*mesh), testing::HasSubstr("No Cells !"));
}

TEST_F(SimplexDeformation, RefusesToRunWithoutWhatItNeeds)
{
  const auto update = [&] { filter->Update(); };
  const auto before = Radii(first);

  ensemble.SetDistanceBetween(2, 3, 1.0);
  EXPECT_THAT(update, ThrowsError("needs a distance, a tolerance and a relationship"));
  Couple(2, 3, 1.0, 0.0, 0);
  EXPECT_THAT(update, ThrowsError("no mesh 3"));
  filter->SetSpeedImage(Filter::SpeedImageType::New());
  EXPECT_THAT(update, ThrowsError("speed image"));
  filter->SetGradientImage(nullptr);
  EXPECT_THAT(update, ThrowsError("No gradient image"));
  RecordOf(second, 5).neighborIndices[2] = Record::kNoNeighbor;
  EXPECT_THAT(update, ThrowsError("Vertex 5 of mesh 2 lacks a neighbour"));
  ensemble.RemoveSimplexMesh(2);
  ensemble.RemoveSimplexMesh(1);
  EXPECT_THAT(update, ThrowsError("no mesh 1"));
  filter->SetInputEnsemble(nullptr);
  EXPECT_THAT(update, ThrowsError("No input ensemble"));
  EXPECT_EQ(Radii(first), before);
}

} // namespace
