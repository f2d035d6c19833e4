#include "tests/support/Capture.h"
#include "tests/vessels/Trees.h"
#include "vessels/data/VesselTreeOperation.h"
#include "vessels/filters/CropVesselTreeFilter.h"
#include "vessels/filters/PathToSmoothedPathFilter.h"
#include "vessels/filters/PruneVesselTreeFilter.h"
#include "vessels/filters/TransformVesselTreeFilter.h"
#include "vessels/filters/VesselTreeToLeafFilter.h"
#include "vessels/filters/VesselTreeToSmoothedVesselTreeFilter.h"

#include <vtkTransform.h>

namespace vesk::test
{
namespace
{

using Data = VesselTreeData;
using Points = std::vector<VesselPoint>;
using testing::HasSubstr;

constexpr char kShape[] = "1(2(4 5(7)) 3(6))";

Data::Pointer DataOf(const ArVesselTree& tree)
{
  const auto data = Data::New();
  data->SetTree(tree);
  return data;
}

Data::Pointer LineOf(std::initializer_list<VesselPoint> points)
{
  const ArVesselTree tree = MakeTree("1");
  AddPoints(tree, 1, points);
  return DataOf(tree);
}

Data::Pointer Filtered(VesselTreeToVesselTreeFilter* filter, const Data* input)
{
  filter->SetInput(input);
  filter->Update();
  return filter->GetOutput();
}

TEST(VesselTreeData, SelectionSpreadsByMode)
{
  const struct
  {
    Data::SelectionMode mode;
    OperationType operation;
    std::vector<int> ids;
    const char* selected;
  } cases[] = {
    {Data::kSelectNothing, OpSELECTVESSEL, {2}, ""},
    {Data::kSelectSingle, OpSELECTVESSEL, {2, 3}, "3"},
    {Data::kSelectAdditive, OpSELECTVESSEL, {2, 3}, "23"},
    {Data::kSelectPathToRoot, OpSELECTVESSEL, {6, 7}, "1257"},
    {Data::kSelectSubtree, OpSELECTVESSEL, {3, 2}, "2457"},
    {Data::kSelectSingle, OpTOGGLEVESSEL, {2, 3, 4, 3}, "24"},
    {Data::kSelectPathToRoot, OpTOGGLEVESSEL, {7, 7}, ""},
    {Data::kSelectPathToRoot, OpTOGGLEVESSEL, {7, 6}, "125736"},
    {Data::kSelectSubtree, OpTOGGLEVESSEL, {2, 5, 6}, "246"},
  };
  for (const auto& [mode, type, ids, selected] : cases)
  {
    const auto data = DataOf(MakeTree(kShape));
    data->SetSelectionMode(mode);
    for (const int id : ids)
    {
      VesselTreeOperation operation(type, id);
      data->ExecuteOperation(&operation);
    }
    EXPECT_EQ(SelectedIn(data->GetTree()), selected);
    EXPECT_EQ(data->GetSelectedVesselId(), ids.back());

    VesselTreeOperation deselect(OpDESELECTVESSELS, 1);
    data->ExecuteOperation(&deselect);
    EXPECT_EQ(SelectedIn(data->GetTree()), mode == Data::kSelectAdditive ? selected : "");
  }
}

TEST(VesselTreeData, SegmentsStayWithTheirTypeOfVessel)
{
  using P = VesselProperties;
  const auto edited = [](P::NType type, int segment, auto edit) {
    const auto data = DataOf(MakeTree("1(2)"));
    P& vessel = data->GetVessel(2)->GetProperties();
    vessel = {.selected = true, .liverSegment = segment, .vesselType = type};
    edit(*data);
    EXPECT_FALSE(vessel.selected);
    EXPECT_EQ(data->GetVessel(1)->GetProperties(), P());
    return vessel.liverSegment;
  };
  for (const auto& [type, segment, fits] : {std::tuple{P::kHepaticVein, 5, false},
                                            {P::kHepaticVein, 14, true},
                                            {P::kPortalVein, 11, true},
                                            {P::kPortalVein, 12, false},
                                            {P::kArtery, 2, false},
                                            {P::kArtery, 1, true}})
  {
    EXPECT_EQ(edited(P::kBileDuct, segment, [&](Data& data) { data.SetVesselTypeOfSelection(type); }),
              fits ? segment : 1);
    EXPECT_EQ(edited(type, 7, [&](Data& data) { data.SetLiverSegmentOfSelection(segment); }), fits ? segment : 7);
  }
}

TEST(VesselTreeData, ATypeIsVisibleWhenHalfItsVesselsAre)
{
  const auto data = DataOf(MakeTree("1(2 3)"));
  for (const int id : {2, 3})
    data->GetVessel(id)->GetProperties().vesselType = VesselProperties::kArtery;
  data->SetVisibilityOfVesselType(VesselProperties::kPortalVein, false);
  data->SetSelectedVesselId(3);
  data->SetVisibilityOfSelection(false);

  std::array<bool, 5> visible{};
  data->GetVisibilityOfVesselTypes(visible[0], visible[1], visible[2], visible[3], visible[4]);
  EXPECT_EQ(visible, (std::array{true, true, false, true, true}));
  EXPECT_FALSE(data->IsVesselVisible(3));
}

TEST(VesselTreeData, EachTimeStepHasItsTreeAndBounds)
{
  const auto data = LineOf({{1, 2, 3, 4}, {1, -2, 10, 4}});
  data->SetSelectedVesselId(1);
  data->SetTree(LineOf({{5, 5, 5, 1}})->GetTree(), 2);

  EXPECT_EQ(data->GetTimeSteps(), 3u);
  EXPECT_EQ(SelectedIn(data->GetTree(0)), "1");
  EXPECT_EQ(data->GetGeometry(0)->GetBounds(), (Bounds{1, 1, -2, 2, 3, 10}));
  EXPECT_EQ(data->GetGeometry(1)->GetBounds(), Bounds{});
  data->GetVessel(1, 2)->AddPoint({6, 7, 8, 1});
  EXPECT_EQ(data->GetGeometry(2)->GetBounds(), (Bounds{5, 6, 5, 7, 5, 8}));

  data->Clear();
  EXPECT_FALSE(data->IsInitialized() || data->GetTree() || data->GetVessel(1));
}

TEST(VesselTreeData, WarnsOfWhatIsNotThere)
{
  const auto data = DataOf(MakeTree("1"));
  data->Expand(2);
  Operation foreign(OpSELECTVESSEL);
  const std::pair<std::function<void()>, const char*> cases[] = {
    {[&] { data->ToggleVesselSelection(9); }, "vessel with id 9 not found "},
    {[&] { data->SetSelectedVesselId(9); }, "vessel with id 9 not found "},
    {[&] { data->SetSelectedVesselId(1, 2); }, "timestep t (2) is out of range!"},
    {[&] { data->GetMaximumVesselId(-1); }, "timestep t is out of range!"},
    {[&] { data->GetMinimumVesselId(1); }, "vessel map at timestep 1 is empty!"},
    {[&] { data->SetSelectionMode(Data::kSelectSubtree, 1); }, "internal vessel tree at time step 1 is NULL!"},
    {[&] { data->IsVesselVisible(9); }, "unknown vessel id (9) given."},
    {[&] { data->ExecuteOperation(&foreign); }, "Operation is not of type vesk::VesselTreeOperation!"},
  };
  for (const auto& [call, warning] : cases)
  {
    const StreamCapture warnings(std::cerr);
    call();
    EXPECT_THAT(warnings.Text(), HasSubstr(warning));
  }
  EXPECT_EQ(data->GetMaximumVesselId(), 1);
}

TEST(VesselTreeFilters, SmoothingReadsTheOldValuesAndKeepsEndsAndSelection)
{
  const auto input = LineOf({{0, 0, 0, 8}, {4, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}});
  input->SetSelectedVesselId(1);
  const auto smoother = VesselTreeToSmoothedVesselTreeFilter::New();
  for (const auto& [passes, second, third] : {std::tuple{1, VesselPoint{2, 0, 0, 2}, VesselPoint{1, 0, 0, 0}},
                                              {2, {1.25, 0, 0, 3}, {1, 0, 0, 0.5}},
                                              {0, {4, 0, 0, 0}, {}}})
  {
    smoother->SetNumberOfIterations(passes);
    const ArVesselTree tree = Filtered(smoother, input)->GetTree();
    EXPECT_EQ(PointsOf(tree, 1), (Points{{0, 0, 0, 8}, second, third, {}}));
    EXPECT_EQ(SelectedIn(tree), "1");
  }
}

TEST(VesselTreeFilters, PruningWorksOnACopyAndStopsAtAMissingInput)
{
  const ArVesselTree tree = MakeTree("1(2 3)");
  AddPoints(tree, 1, {{0, 0, 0, 2}});
  AddPoints(tree, 2, {{0, 0, 0, 2}, {1.9f, 0, 0, 1}});
  AddPoints(tree, 3, {{0, 0, 0, 2}, {0, 2, 0, 1}});
  const auto pruner = PruneVesselTreeFilter::New();
  pruner->SetRelevanceThreshold(0.5f);
  pruner->SetInput(2, DataOf(tree));

  const StreamCapture warnings(std::cerr);
  EXPECT_EQ(PointsOf(Filtered(pruner, DataOf(tree))->GetTree(), 1), PointsOf(tree, 3));
  EXPECT_THAT(warnings.Text(), HasSubstr("1'th input object is null!"));
  EXPECT_FALSE(pruner->GetOutput(2)->GetTree());
}

TEST(VesselTreeFilters, CroppingHandsChildrenToTheNearestKeptAncestor)
{
  const std::pair<std::vector<int>, const char*> cases[] = {
    {{2}, "1(3(6) 4 5(7))"}, {{2, 3, 5}, "1(4 6 7)"}, {{1, 7}, "1(2(4 5) 3(6))"}, {{1, 2, 3, 4, 5, 6, 7}, ""}};
  for (const auto& [arteries, shape] : cases)
  {
    const ArVesselTree tree = MakeTree(kShape);
    for (const int id : arteries)
      VesselOf(tree, id).GetProperties().vesselType = VesselProperties::kArtery;
    const auto cropper = CropVesselTreeFilter::New();
    cropper->SetSelectionType(VesselProperties::kArtery);
    EXPECT_EQ(ShapeOf(Filtered(cropper, DataOf(tree))->GetTree()), shape);
    EXPECT_EQ(ShapeOf(tree), kShape);
  }
}

TEST(VesselTreeFilters, TransformMovesPointsOnceAndKeepsDiameters)
{
  const vtkNew<vtkTransform> indexToWorld;
  indexToWorld->Translate(10, 20, 30);
  indexToWorld->RotateZ(90);
  indexToWorld->Scale(2, 4, 8);
  for (const bool inPlace : {false, true})
  {
    const auto input = LineOf({{1, 2, 3, 5}});
    const auto filter = TransformVesselTreeFilter::New();
    filter->SetInPlace(inPlace);
    filter->SetTransform(indexToWorld);
    filter->ApplyInverseSpacing(MakeVector(2, 4, 4));
    Filtered(filter, input);
    const auto output = Filtered(filter, input);

    EXPECT_EQ(PointsOf(output->GetTree(), 1), (Points{{8, 21, 36, 5}}));
    EXPECT_EQ(output == input, inPlace);
    EXPECT_EQ(input->GetGeometry()->GetBounds()[0], inPlace ? 8 : 1);
  }
}

TEST(VesselTreeFilters, TransformInPlaceLeavesTheFilterBeforeItWorking)
{
  const auto pruner = PruneVesselTreeFilter::New();
  const auto mover = TransformVesselTreeFilter::New();
  mover->InPlaceOn();
  const auto moved = Filtered(mover, Filtered(pruner, LineOf({{1, 2, 3, 4}})));

  EXPECT_EQ(PointsOf(Filtered(pruner, LineOf({{5, 6, 7, 8}}))->GetTree(), 1), (Points{{5, 6, 7, 8}}));
  EXPECT_EQ(PointsOf(moved->GetTree(), 1), (Points{{1, 2, 3, 4}}));
}

TEST(VesselTreeFilters, NoVesselsGiveNoVessels)
{
  const StreamCapture quiet(std::cout);
  const StreamCapture warnings(std::cerr);
  const VesselTreeToVesselTreeFilter::Pointer filters[] = {VesselTreeToSmoothedVesselTreeFilter::New(),
                                                           PruneVesselTreeFilter::New(), CropVesselTreeFilter::New(),
                                                           TransformVesselTreeFilter::New()};
  for (const Data::Pointer& empty : {Data::New(), DataOf(MakeTree(""))})
  {
    EXPECT_TRUE(VesselTreeToLeafFilter(empty).GenerateData().empty());
    for (const auto& filter : filters)
    {
      Filtered(filter, LineOf({{1, 2, 3, 4}}));
      EXPECT_EQ(ShapeOf(Filtered(filter, empty)->GetTree()), "");
      EXPECT_EQ(filter->GetOutput()->GetGeometry()->GetBounds(), Bounds{});
    }
  }
}

TEST(VesselTreeFilters, SelectAndEditAChainOfAnyDepth)
{
  // Vessel i runs from z = i − 1 to z = i; every other one is an artery.
  constexpr int kDepth = 100'000;
  const ArVesselTree tree = new LinkedVesselTree;
  const ar<ArbitraryTreeIterator<ar<Vessel>>> walk = tree->walkIterator();
  for (int id = 1; id <= kDepth; ++id)
  {
    const ar<Vessel> vessel = new Vessel;
    vessel->SetId(id);
    vessel->AddPoint({0, 0, id - 1.0f, 1});
    vessel->AddPoint({0, 0, static_cast<float>(id), 1});
    if (id % 2 == 0)
      vessel->GetProperties().vesselType = VesselProperties::kArtery;
    walk->addChild(vessel);
    ASSERT_TRUE(id == 1 || walk->goChild(0));
  }
  const auto data = DataOf(tree);
  const auto selectedCount = [&] {
    return std::ranges::count_if(VesselTreeTools::Vessels(tree),
                                 [](const Vessel* v) { return v->GetProperties().selected; });
  };
  for (const auto& [mode, id] : {std::pair{Data::kSelectPathToRoot, kDepth}, {Data::kSelectSubtree, 1}})
  {
    data->SetSelectionMode(mode);
    data->SetSelectedVesselId(id);
    EXPECT_EQ(selectedCount(), kDepth);
    data->ToggleVesselSelection(id);
    EXPECT_EQ(selectedCount(), 0);
  }

  const auto cropper = CropVesselTreeFilter::New();
  cropper->SetSelectionType(VesselProperties::kArtery);
  EXPECT_EQ(Filtered(cropper, data)->GetTree()->size(), kDepth / 2);
  EXPECT_EQ(Filtered(VesselTreeToSmoothedVesselTreeFilter::New(), data)->GetTree()->size(), kDepth);
  // The chain merges into one vessel.
  EXPECT_EQ(PointsOf(Filtered(PruneVesselTreeFilter::New(), data)->GetTree(), 1).size(), kDepth + 1u);
  EXPECT_EQ(VesselTreeToLeafFilter(data).GenerateData().size(), 1u);
}

TEST(LeafFilter, TakesTheDirectionFromAPointThatDependsOnTheLength)
{
  for (const auto& [count, reference] : {std::pair{2, 0}, {3, 0}, {4, 1}, {75, 48}, {76, 50}})
  {
    const auto data = LineOf({});
    for (int i = 0; i < count; ++i)
      data->GetVessel(1)->AddPoint(i == reference ? VesselPoint() : VesselPoint{3, 4, 0, 7});
    const VesselTreeToLeafFilter filter(data);
    filter.GenerateData();
    const auto ends = filter.GenerateData();
    ASSERT_EQ(ends.size(), 1u) << count;
    EXPECT_THAT(ends.front(), testing::FieldsAre(7, 3, 4, 0, testing::FloatEq(1.2f), testing::FloatEq(1.6f), 0));
  }
}

TEST(LeafFilter, ListsLeavesBackwardsAndPrefersTheSelection)
{
  const auto data = DataOf(MakeTree("1(2 3 4 5)"));
  AddPoints(data->GetTree(), 2, {{}, {2, 0, 0, 1}});
  AddPoints(data->GetTree(), 3, {{}, {3, 0, 0, 1}});
  AddPoints(data->GetTree(), 4, {{}, {}});
  VesselTreeToLeafFilter filter(data);
  filter.ExtractOnlySelectedLeavesIfSelectionExists(true);
  const auto endsAt = [](float x) { return testing::Field(&VesselTreeToLeafFilter::VesselData::endX, x); };

  const LogCapture log;
  EXPECT_THAT(filter.GenerateData(), testing::ElementsAre(endsAt(3), endsAt(2)));
  EXPECT_THAT(log.Messages(), testing::ElementsAre("Orientation is Nullvector!"));
  data->SetSelectedVesselId(2);
  EXPECT_THAT(filter.GenerateData(), testing::ElementsAre(endsAt(2)));
}

TEST(PathFilter, UsesTheSmoothedPredecessor)
{
  const auto path = PointSet::New();
  for (const unsigned id : {1, 5, 6, 9})
    path->SetPoint(id, MakePoint(0, id == 5 ? 4 : 0, 0));
  path->GetGeometry()->Translate(MakeVector(1, 0, 0));
  const auto smoother = PathToSmoothedPathFilter::New();
  smoother->SetInput(path);
  smoother->SetNumberOfIterations(1);
  smoother->Update();

  EXPECT_EQ(smoother->GetOutput()->GetWorldPoints(),
            (std::vector{MakePoint(1, 0, 0), MakePoint(1, 2, 0), MakePoint(1, 0.5, 0), MakePoint(1, 0, 0)}));
  EXPECT_EQ(path->GetPoint(5), MakePoint(1, 4, 0));
}

} // namespace
} // namespace vesk::test
