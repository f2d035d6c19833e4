#include "tests/modelcontents/SmallModel.h"

#include "mesh/GeodesicSphere.h"
#include "shapemodel/LandmarkAppearanceModel.h"

namespace vesk::test
{
namespace
{

template <class T>
itk::FeatureDistribution<T> UnitDistribution(unsigned int size)
{
  return {vnl_vector<T>(size, 0.5), vnl_matrix<T>(size, size).set_identity()};
}

} // namespace

ShapeStatistics Icosahedron()
{
  const TriangleMesh sphere = GeodesicSphere(1);
  const vnl_vector<double> zero(3 * kLandmarks, 0.0);
  ShapeStatistics statistics{sphere.triangles, zero, {{0.04, zero}, {0.01, zero}}};
  for (unsigned int i = 0; i < 3 * kLandmarks; ++i)
  {
    statistics.mean[i] = sphere.points[i / 3][i % 3] / kRootOfCount;
    if (i % 3 < 2)
      statistics.modes[i % 3].component[i] = 1 / kRootOfCount;
  }
  return statistics;
}

Appearance VariedAppearance()
{
  const itk::TrainingSet points(std::vector<float>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 4);
  const auto cube = [](itk::CubeModel& m) { m.cubeSize = 3, m.features = {itk::TextureFeatureName::Inertia}; };

  AppearanceLevel level{
    2.5,
    {With<itk::LandmarkGradientProfileModel>([](auto& m) { m.size = 2, m.distribution = UnitDistribution<float>(2); }),
     With<itk::LandmarkNonLinearModel>([&](auto& m) { m.size = 1, m.normalised = true, m.profiles = points; }),
     With<itk::LandmarkConstrainedGradientModel>([](auto& m) { m.lowerGreyValue = -20; }),
     With<itk::LandmarkLocalJetModel>([&](auto& m) {
       m.size = 2, m.featureSet = {1}, m.scales = {1, 2}, m.samples = points;
     }),
     With<itk::LandmarkSimpleRegionModel>([](auto& m) { m.regions = 1, m.distribution = UnitDistribution<float>(1); }),
     With<itk::LandmarkHistogramRegionModel>(
       [](auto& m) { m.maskSize = m.regions = m.bins = m.greyValueRange = 1, m.histograms = {{1}}; }),
     With<itk::LandmarkTextureModel>([&](auto& m) { cube(m), m.means = m.deviations = UnitDistribution<float>(1); }),
     With<itk::LandmarkObjectTextureModel>(
       [&](auto& m) { cube(m), m.labels = {{}}, m.object = m.background = UnitDistribution<double>(1); })}};
  level.landmarks.push_back(level.landmarks.front());
  level.landmarks.resize(kLandmarks);
  return {level};
}

} // namespace vesk::test
