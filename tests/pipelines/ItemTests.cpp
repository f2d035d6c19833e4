#include "phantoms/LesionPhantom.h"
#include "pipelines/items/ClassifyingItems.h"
#include "pipelines/items/GraphCutItems.h"
#include "pipelines/items/NeighbourhoodItems.h"
#include "pipelines/items/RegionGrowingItems.h"
#include "tests/pipelines/ItemFixture.h"
#include "tests/support/Capture.h"

#include <itkCurvatureAnisotropicDiffusionImageFilter.h>

namespace vesk::test
{
namespace
{

using testing::ElementsAre;
using GraphCut = itk::GraphCutSegmentationGridGraphFilter<ShortImage, ShortImage>;
using ConnectedThreshold = itk::ConnectedThresholdImageFilter<ShortImage, ShortImage>;

constexpr Index3D kCentre{12, 12, 12};
constexpr Index3D kOutside{2, 3, 4};
constexpr short kLabel = 7;

struct Row
{
  std::string name;
  std::vector<Value> values;
};

const std::vector<Value> kConfidence{kLabel, 1.5f, 2, Points{}, kCentre, 3};
const std::vector<Value> kGraphCut{0, 100, 64, 0, 90, 15, 8, 60};
const std::vector<Row> kShortItems{
  {"ConnectedThresholdFFI", {kLabel, short{195}, short{208}, Points{kCentre, {11, 12, 13}}, kOutside}},
  {"OtsuThresholdConnectedFFI", {kLabel, false, Points{}, kCentre}},
  {"ConfidenceConnectedFFI", kConfidence},
  {"SpecialConfidenceConnectedFFI", kConfidence},
  {"IsolatedConnectedFFI", {kLabel, kOutside, kCentre, short{95}, short{300}}},
  {"OtsuThresholdFFI", {3}},
  {"SimpleThresholdFFI", {120, 150}},
  {"ThresholdFFI", {3, 150, 250}},
  {"WatershedFFI", {Points{kCentre}, Points{kOutside}, -5, 300}},
  {"TextureAnalysisFFI", {5, 2, kCentre, kOutside}},
  {"GradientAnisotropicDiffusionFFI", {4, 0.05f, 3.0f}},
  {"CurvatureAnisotropicDiffusionFFI", {4, 0.05f, 3.0f}},
  {"GradientMagnitudeFFI", {}},
  {"FillholesFFI", {false}},
  {"RelabelImageForBoundingObjectsFFI", {false}},
  {"MedianImageFilterFFI", {2}},
  {"GraphCutGridGraph", kGraphCut},
  {"BrainTumorSegmentation", {0, 100, 64, 0, 90, 15, 8, 60, true, 25.0, 150.0, 4.0}},
  {"HypodenseTumorSegmentationFFI", {3, 0.05f, 0.5f, -10.0f, 180.0f, 100, 4, 0, 0, 0, 1, 0, 1.0f, 8.0f}}};

class Items : public testing::Test
{
protected:
  /// A filter of the item, configured from its row.
  static itk::ProcessObject::Pointer Made(const std::string& name)
  {
    return Configured(name, std::ranges::find(kShortItems, name, &Row::name)->values);
  }

  template <class TFilter>
  static itk::SmartPointer<TFilter> As(const itk::ProcessObject::Pointer& filter)
  {
    return &dynamic_cast<TFilter&>(*filter);
  }

  void ExpectSameResult(const std::string& name, itk::ProcessObject* byHand) const
  {
    const std::vector<short> expected = Filtered(byHand, scan);
    EXPECT_NE(std::ranges::min(expected), std::ranges::max(expected)) << name;
    EXPECT_TRUE(Filtered(Made(name), scan) == expected) << name;
  }

  template <class TDiffusion>
  void ExpectRoundedDiffusion(const std::string& name) const
  {
    const auto byHand = TDiffusion::New();
    byHand->SetInput(itk::segmentation::CopyAs<float>(*scan));
    byHand->UseImageSpacingOff();
    byHand->SetNumberOfIterations(4);
    byHand->SetTimeStep(0.05f);
    byHand->SetConductanceParameter(3);
    byHand->Update();
    EXPECT_TRUE(std::ranges::equal(Filtered(Made(name), scan), volumes::Voxels(*byHand->GetOutput()),
                                   [](float ours, float exact) { return std::abs(ours - exact) <= 0.501f; }))
      << name;
  }

  const ShortImage::Pointer scan = LesionScan();
  const StreamCapture out{std::cout};
  const StreamCapture warnings{std::cerr};
};

TEST_F(Items, AreRegisteredInOrderAndRun)
{
  const auto& registry = FilterFactoryItem<ShortImage>::GetRegistry();
  ASSERT_EQ(registry.size(), kShortItems.size());
  for (auto item = registry.begin(); const Row& row : kShortItems)
  {
    SCOPED_TRACE(row.name);
    EXPECT_EQ((*item++)->GetName(), row.name + "_ShortInput_ShortOutput");

    const itk::ProcessObject::Pointer filter = Made(row.name);
    if (auto* cut = dynamic_cast<GraphCut*>(filter.GetPointer()))
      cut->SetSeedImage(CentreSeeds(*scan));
    if (auto* relabel = dynamic_cast<itk::RelabelImageForBoundingObjectsFilter<ShortImage>*>(filter.GetPointer()))
      relabel->SetInput(1, scan);
    EXPECT_EQ(Filtered(filter, scan).size(), 24u * 24 * 24);
  }
}

TEST_F(Items, RefuseEveryForeignFilter)
{
  const auto isGraphCut = [](const Row& row) { return !row.name.ends_with("FFI"); };
  for (const Row& row : kShortItems)
  {
    EXPECT_FALSE(Configure(row.name, nullptr, row.values));
    for (const Row& other : kShortItems)
      EXPECT_EQ(Configure(row.name, Item(other.name).CreateFilter(), row.values),
                &row == &other || (isGraphCut(row) && isGraphCut(other)))
        << row.name << " with the filter of " << other.name;
  }
}

TEST_F(Items, ChangeNothingWhenAParameterIsFaulty)
{
  const auto expectRefusal = [](const std::string& name, const std::vector<Value>& values) {
    const itk::ProcessObject::Pointer filter = Item(name).CreateFilter();
    const itk::ModifiedTimeType before = filter->GetMTime();
    EXPECT_FALSE(Configure(name, filter, values)) << name;
    EXPECT_EQ(filter->GetMTime(), before) << name;
  };

  for (const auto& [name, values] : kShortItems)
    if (!values.empty())
    {
      std::vector<Value> faulty(values.begin(), values.end() - 1);
      expectRefusal(name, faulty);
      if (std::holds_alternative<double>(values.back()))
        faulty.emplace_back(1.0f);
      else
        faulty.emplace_back(1.0);
      expectRefusal(name, faulty);
    }

  expectRefusal("MedianImageFilterFFI", {-1});
  expectRefusal("ConfidenceConnectedFFI", {kLabel, 1.5f, -2, Points{}, kCentre, 3});
  expectRefusal("SpecialConfidenceConnectedFFI", {kLabel, 1.5f, 2, Points{}, kCentre, -3});
  expectRefusal("TextureAnalysisFFI", {-5, 2, kCentre, kOutside});
  expectRefusal("TextureAnalysisFFI", {5, -2, kCentre, kOutside});
  expectRefusal("GradientAnisotropicDiffusionFFI", {-4, 0.05f, 3.0f});
  expectRefusal("GraphCutGridGraph", {0, 100, 64, 0, 90, 15, -8, 60});
  expectRefusal("BrainTumorSegmentation", {0, -100, 64, 0, 90, 15, 8, 60, true, 25.0, 150.0, 4.0});
  expectRefusal("HypodenseTumorSegmentationFFI", {3, 0.05f, 0.5f, -10.0f, 180.0f, 100, -4, 0, 0, 0, 1, 0, 1.0f, 8.0f});
  EXPECT_TRUE(Configure("GraphCutGridGraph", Item("GraphCutGridGraph").CreateFilter(), {0, 100, 64, -3, 90, 15, 8, 60}))
    << "the polarity weight has a sign";
}

TEST_F(Items, EqualItksFiltersConfiguredByHand)
{
  const auto connected = ConnectedThreshold::New();
  connected->SetReplaceValue(kLabel);
  connected->SetLower(195);
  connected->SetUpper(208);
  connected->AddSeed(kCentre);
  connected->AddSeed({11, 12, 13});
  ExpectSameResult("ConnectedThresholdFFI", connected);

  const auto confidence = itk::ConfidenceConnectedImageFilter<ShortImage, ShortImage>::New();
  const auto special = itk::SpecialConfidenceConnectedImageFilter<ShortImage, ShortImage>::New();
  for (auto* filter : {confidence.GetPointer(), special->GetConfidenceConnectedFilter()})
  {
    filter->SetReplaceValue(kLabel);
    filter->SetMultiplier(1.5);
    filter->SetNumberOfIterations(2);
    filter->SetInitialNeighborhoodRadius(3);
    filter->AddSeed(kCentre);
  }
  ExpectSameResult("ConfidenceConnectedFFI", confidence);
  ExpectSameResult("SpecialConfidenceConnectedFFI", special);

  const auto isolated = itk::IsolatedConnectedImageFilter<ShortImage, ShortImage>::New();
  isolated->SetReplaceValue(kLabel);
  isolated->AddSeed1(kOutside);
  isolated->AddSeed2(kCentre);
  isolated->SetLower(95);
  isolated->SetUpper(300);
  ExpectSameResult("IsolatedConnectedFFI", isolated);

  const auto threshold = itk::ThresholdImageFilter<ShortImage>::New();
  threshold->ThresholdBelow(150);
  threshold->SetOutsideValue(1);
  ExpectSameResult("SimpleThresholdFFI", threshold);

  const auto median = itk::MedianImageFilter<ShortImage, ShortImage>::New();
  median->SetRadius(2);
  ExpectSameResult("MedianImageFilterFFI", median);

  using Float = itk::Image<float, 3>;
  ExpectRoundedDiffusion<itk::GradientAnisotropicDiffusionImageFilter<Float, Float>>("GradientAnisotropicDiffusionFFI");
  ExpectRoundedDiffusion<itk::CurvatureAnisotropicDiffusionImageFilter<Float, Float>>(
    "CurvatureAnisotropicDiffusionFFI");
}

TEST_F(Items, GiveOurFiltersTheirSettings)
{
  EXPECT_EQ((As<itk::OtsuThresholdFilter<ShortImage, ShortImage>>(Made("OtsuThresholdFFI"))->GetOutsideValue()), 3);
  EXPECT_FALSE((As<itk::FillHolesFilter<ShortImage, ShortImage>>(Made("FillholesFFI"))->GetFillHoles()));
  EXPECT_FALSE(As<itk::RelabelImageForBoundingObjectsFilter<ShortImage>>(Made("RelabelImageForBoundingObjectsFFI"))
                 ->GetKeepImageValues());

  const auto ballOf = [&](short label) {
    return VoxelsOf(volumes::MapVoxels<short>(*scan, [=](short value) { return value > 150 ? label : 0; }));
  };
  EXPECT_TRUE(Filtered(Made("ThresholdFFI"), scan) == ballOf(3));
  EXPECT_EQ(Filtered(Made("OtsuThresholdConnectedFFI"), scan)[scan->ComputeOffset(kCentre)], kLabel);

  const auto texture = As<itk::TextureAnalysisImageFilter<ShortImage, ShortImage>>(Made("TextureAnalysisFFI"));
  EXPECT_EQ(texture->GetWindowSize(), 5u);
  EXPECT_EQ(texture->GetFirstSampleIndex(), kCentre);
  EXPECT_EQ(texture->GetSecondSampleIndex(), kOutside);

  const auto watershed = As<itk::WatershedImmersion3DFilter<ShortImage, ShortImage>>(Made("WatershedFFI"));
  EXPECT_EQ(watershed->GetLowerThreshold(), -5);
  EXPECT_EQ(watershed->GetUpperThreshold(), 300);
  Configure("WatershedFFI", watershed, {Points{}, Points{kCentre}, 0, 1});
  EXPECT_THAT(watershed->GetMarkerGroups(), ElementsAre(Points{kCentre}, Points{kOutside}, Points{}, Points{kCentre}));

  const auto brain = As<GraphCut>(Made("BrainTumorSegmentation"));
  EXPECT_THAT((std::array{brain->GetUserSigmoidAlpha(), brain->GetUserSigmoidBeta(), brain->GetSigmoidBetaOffset()}),
              ElementsAre(25, 150, 4));
  EXPECT_THAT(out.Text(), testing::HasSubstr("SetSigmoidBeta( 150 )\n"));
}

TEST_F(Items, HoldTheGaussianGradientForDoubles)
{
  using Double = itk::Image<double, 3>;
  ASSERT_EQ(FilterFactoryItem<Double>::GetRegistry().size(), 1u);
  FilterFactoryItem<Double>& item = *FilterFactoryItem<Double>::GetRegistry().front();
  EXPECT_EQ(item.GetName(), "GaussianGradientMagnitudeFFI_DoubleInput_DoubleOutput");

  const auto filter = As<itk::GradientMagnitudeRecursiveGaussianImageFilter<Double, Double>>(item.CreateFilter());
  ASSERT_TRUE(item.Configure(filter, Describe({2.5f}).get(), kSpacing, kOrigin));
  EXPECT_EQ(filter->GetSigma(), 2.5);
  filter->SetInput(itk::segmentation::CopyAs<double>(*scan));
  EXPECT_NO_THROW(filter->Update());
}

TEST_F(Items, TurnWorldPointsIntoSeeds)
{
  const auto filter = ConnectedThreshold::New();
  const auto seedsFor = [&](const Points& pointSet, const WorldPoint& fallback) {
    EXPECT_TRUE(Configure("ConnectedThresholdFFI", filter, {kLabel, short{0}, short{300}, pointSet, fallback}));
    return filter->GetSeeds();
  };

  EXPECT_EQ(seedsFor({}, {11.25f, -20, 5}), (Points{{3, 0, 0}}));
  EXPECT_EQ(seedsFor({}, {9.75f, -20.7f, -1}), (Points{{0, 0, -2}}));
  EXPECT_EQ(seedsFor({kCentre, kOutside}, {11, -20, 5}), (Points{kCentre, kOutside}));
  for (const float wild : {NAN, INFINITY, -1e30f})
    EXPECT_FALSE(scan->GetLargestPossibleRegion().IsInside(seedsFor({}, {wild, -20, 5}).at(0))) << wild;
}

TEST_F(Items, FindNothingOrThrowWhenAllTheirPointsLieOutsideTheImage)
{
  for (auto [name, values] : kShortItems)
  {
    bool takesPoints = false;
    for (Value& value : values)
    {
      takesPoints |= std::holds_alternative<Index3D>(value) || std::holds_alternative<Points>(value);
      if (std::holds_alternative<Index3D>(value))
        value = WorldPoint{NAN, 1e30f, 5};
      else if (std::holds_alternative<Points>(value))
        value = Points{{24, 12, 12}, {12, 12, -3}};
    }
    if (!takesPoints)
      continue;

    try
    {
      EXPECT_LE(std::ranges::max(Filtered(Configured(name, values), scan)), 0) << name;
    }
    catch (const itk::ExceptionObject& error)
    {
      EXPECT_THAT(error.GetDescription(), testing::HasSubstr("outside")) << name;
    }
  }
}

TEST_F(Items, IsolatedGrowingThrowsForASeedOutsideTheImage)
{
  for (const auto& [first, second] : {std::pair{kCentre, Index3D{24, 0, 0}}, {Index3D{0, 0, -5}, kCentre}})
  {
    const auto filter = Configured("IsolatedConnectedFFI", {kLabel, first, second, short{0}, short{300}});
    EXPECT_THAT([&] { Filtered(filter, scan); }, ThrowsError("outside the image"));
  }
}

TEST_F(Items, ReadTheCostWeightsInTheirOwnOrder)
{
  const auto inFilterOrder = [](const itk::segmentation::CostWeights& w) {
    return std::array{w.m_PolarityWeight,     w.m_IntensitySigmaSquared, w.m_IntensityWeight, w.m_GradientWeight,
                      w.m_ZeroCrossingWeight, w.m_GradientMaximum,       w.m_GradientExponent};
  };
  const auto cut = As<GraphCut>(Configured("GraphCutGridGraph", {0, 12, 11, 10, 13, 15, 16, 14}));
  EXPECT_THAT(inFilterOrder(cut->GetCostWeights()), ElementsAre(10, 11, 12, 13, 14, 15, 16));

  const auto hypodense = As<itk::HypodenseTumorSegmentationFilter<ShortImage, ShortImage>>(Configured(
    "HypodenseTumorSegmentationFFI", {3, 0.03125f, 2.0f, -10.0f, 180.0f, 12, 11, 10, 13, 15, 16, 14, 1.0f, 8.0f}));
  EXPECT_THAT(inFilterOrder(hypodense->GetGraphCutFilter()->GetCostWeights()), ElementsAre(10, 11, 12, 13, 14, 15, 16));
  EXPECT_EQ(hypodense->GetDiffusionFilter()->GetTimeStep(), 0.03125);
  EXPECT_EQ(hypodense->GetLowerIntensity(), -10);
  EXPECT_EQ(hypodense->GetUpperIntensity(), 180);
}

TEST_F(Items, GraphCutKeepsTheCallersSeedsAndRebuildRequest)
{
  const auto filter = As<GraphCut>(Item("GraphCutGridGraph").CreateFilter());
  for (const unsigned edge : {24, 30})
  {
    const ShortImage::Pointer image = LesionScan(200, edge);
    const auto direct = GraphCut::New();
    direct->SetSeedImage(CentreSeeds(*image));
    direct->SetUseBorderBand(true);
    const std::vector<short> expected = Filtered(direct, image);
    EXPECT_GT(std::ranges::count(expected, 1), 0);

    filter->SetSeedImage(CentreSeeds(*image));
    ASSERT_TRUE(Configure("GraphCutGridGraph", filter, kGraphCut));
    EXPECT_TRUE(Filtered(filter, image) == expected);

    filter->GetSeedImage()->SetPixel(kOutside, itk::segmentation::kObjectSeed<short>);
    ASSERT_TRUE(Configure("GraphCutGridGraph", filter, kGraphCut));
    EXPECT_EQ(Filtered(filter, image)[image->ComputeOffset(kOutside)], 1);
  }

  filter->SetRebuildGraph(true);
  Configure("GraphCutGridGraph", filter, kGraphCut);
  EXPECT_TRUE(filter->GetRebuildGraph());
}

/// Scans of one ball, 7 mm in radius, far from the origin, on grids that lie along the world's axes, are flipped in x
/// and y, turned by 20 degrees, and turned and mirrored.
class TurnedScans : public testing::Test
{
protected:
  static constexpr double kRadius = 7;
  static constexpr short kBall = 200, kAround = 100, kHalfway = 150;
  static constexpr double kBallVolume = 4.0 / 3 * M_PI * kRadius * kRadius * kRadius;
  const Point3D centre = MakePoint(-143.2, 61.7, 388.4);

  ShortImage::Pointer Scan(const Matrix3D& direction) const
  {
    const phantoms::PlacedGrid grid{
      {40, 40, 14}, MakeVector(0.7, 0.7, 2.5), centre + MakeVector(0.3, -0.4, 0.9), direction};
    return phantoms::ScanOf(
      grid, {[&](const Point3D& p) { return p.EuclideanDistanceTo(centre) <= kRadius; }, kBall, kAround, 10});
  }

  static std::vector<std::pair<const char*, Matrix3D>> Directions()
  {
    const Vector3D oblique = MakeVector(1, 2, 3);
    return {{"upright", phantoms::TurnedAxes(oblique, 0)},
            {"flipped in x and y", phantoms::TurnedAxes(MakeVector(0, 0, 1), M_PI)},
            {"turned 20 degrees", phantoms::TurnedAxes(oblique, 20 * M_PI / 180)},
            {"turned and mirrored", phantoms::TurnedAxes(oblique, 20 * M_PI / 180, /*mirrored=*/true)}};
  }

  /// In cubic millimetres.
  static double Grown(itk::ProcessObject* filter, const ShortImage& scan)
  {
    const std::vector<short> voxels = Filtered(filter, &scan);
    const double voxelVolume = scan.GetSpacing()[0] * scan.GetSpacing()[1] * scan.GetSpacing()[2];
    return static_cast<double>(std::ranges::count(voxels, kLabel)) * voxelVolume;
  }

  static WorldPoint ToWorld(const Point3D& point)
  {
    return {static_cast<float>(point[0]), static_cast<float>(point[1]), static_cast<float>(point[2])};
  }
};

TEST_F(TurnedScans, GrowTheBallFromItsCentreOnEveryGrid)
{
  const std::vector<Value> values{kLabel, kHalfway, short{1000}, Points{}, ToWorld(centre)};
  for (const auto& [name, direction] : Directions())
  {
    SCOPED_TRACE(name);
    const ShortImage::Pointer scan = Scan(direction);
    const auto filter = Item("ConnectedThresholdFFI").CreateFilter();
    ASSERT_TRUE(Item("ConnectedThresholdFFI").Configure(filter, Describe(values).get(), VoxelGrid(*scan)));
    EXPECT_NEAR(Grown(filter, *scan), kBallVolume, 0.05 * kBallVolume);
  }
}

TEST_F(TurnedScans, RefuseToIsolateFromASeedOutsideTheScan)
{
  const ShortImage::Pointer scan = Scan(Directions()[2].second);
  const WorldPoint beyond = ToWorld(centre + MakeVector(0, 0, 30));
  const auto configure = [&](itk::ProcessObject* filter, const WorldPoint& inside, const WorldPoint& outside) {
    const auto descriptor = Describe({kLabel, inside, outside, kHalfway, short{1000}});
    return Item("IsolatedConnectedFFI").Configure(filter, descriptor.get(), VoxelGrid(*scan));
  };

  const auto itksOwn = itk::IsolatedConnectedImageFilter<ShortImage, ShortImage>::New();
  EXPECT_FALSE(configure(itksOwn, ToWorld(centre), beyond));
  EXPECT_FALSE(configure(itksOwn, beyond, ToWorld(centre)));
  EXPECT_EQ(itksOwn->GetSeeds1().size(), 0u);

  // Given only spacing and origin, the item checks against the filter's input.
  itksOwn->SetInput(scan);
  const auto described = Describe({kLabel, ToWorld(centre), beyond, kHalfway, short{1000}});
  EXPECT_FALSE(Item("IsolatedConnectedFFI").Configure(itksOwn, described.get(), kSpacing, kOrigin));

  EXPECT_TRUE(configure(itksOwn, ToWorld(centre), ToWorld(centre + MakeVector(0, 0, 12))));
  EXPECT_NEAR(Grown(itksOwn, *scan), kBallVolume, 0.05 * kBallVolume);
}

} // namespace
} // namespace vesk::test
