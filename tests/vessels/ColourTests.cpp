#include "tests/support/Capture.h"
#include "tests/vessels/Trees.h"
#include "vessels/data/ResectionProposalDescriptorProperty.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"
#include "vessels/filters/VesselTreeToLookupTableFilter.h"
#include "vessels/filters/VesselTreeToSmoothedVesselTreeFilter.h"
#include "vessels/rendering/YetAnotherVesselTreeMapper3D.h"

#include <vtkActor.h>
#include <vtkLookupTable.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkStringOutputWindow.h>
#include <vtkUnsignedCharArray.h>

#include <set>

namespace vesk::test
{
namespace
{

using Table = VesselTreeLookupTable;
using TableProperty = VesselTreeLookupTableProperty;
using RGBA = Table::RGBA;
using testing::HasSubstr;

constexpr RGBA kYellow{1, 1, 0};
constexpr RGBA kWhite{1, 1, 1};
constexpr RGBA kGreen{0, 1, 0};
constexpr RGBA kPortalViolet{0.5, 0.09, 0.72};
constexpr RGBA kSegmentI{0.5431, 0.8998, 0.5997};

testing::Matcher<RGBA> IsColor(const RGBA& color, double tolerance = 1.0 / 255)
{
  const auto near = [=](double value) { return testing::DoubleNear(value, tolerance); };
  return testing::FieldsAre(near(color.red), near(color.green), near(color.blue), near(color.alpha));
}

TEST(VesselTreeLookupTable, HasFixedRandomColours)
{
  Table::New();
  const auto table = Table::New();
  EXPECT_THAT(table->GetColorBySegment().at(1), IsColor({0.0014, 0.8916, 0.7385}, 1e-4));
  EXPECT_THAT(table->GetColorBySegment().at(2), IsColor(kSegmentI, 1e-4));
  EXPECT_THAT(table->GetColorByResectionStatus().at(0), IsColor({0.6743, 0.1093, 0.5006}, 1e-4));
}

TEST(VesselTreeLookupTable, MaterialListsEditTheColoursTheyName)
{
  const StreamCapture warnings(std::cerr);
  const struct
  {
    VesselProperties::NType type;
    unsigned size;
    const char* lastName;
    RGBA (*last)(const Table&);
  } cases[] = {{VesselProperties::kUndefinedType, 36, "Area at risk",
                [](const Table& t) { return t.GetColorByResectionStatus()[4]; }},
               {VesselProperties::kHepaticVein, 19, "HS_RLS", [](const Table& t) { return t.GetColorBySegment()[27]; }},
               {VesselProperties::kPortalVein, 12, "S_VIII", [](const Table& t) { return t.GetColorBySegment()[10]; }},
               {VesselProperties::kArtery, 3, "Artery", [](const Table& t) { return t.GetColorByType()[3]; }},
               {VesselProperties::kBileDuct, 3, "Bile duct", [](const Table& t) { return t.GetColorByType()[4]; }}};
  for (const auto& [type, size, lastName, last] : cases)
  {
    const auto table = Table::New();
    const auto materials = table->GetMaterialVector(type);
    ASSERT_EQ(materials->size(), size);
    EXPECT_EQ(materials->back()->GetName(), lastName);

    materials->back()->SetColor({0, 1, 0});
    if (type == VesselProperties::kUndefinedType)
      table->SetMaterialVector(materials);
    else
      table->SetMaterialVector(type, materials);
    EXPECT_EQ(last(*table), kGreen);
    EXPECT_EQ(table->GetColorByType()[2], kPortalViolet);
    EXPECT_EQ(table->GetDefaultMaterial()->GetName(), "Active");
  }
  EXPECT_THAT(warnings.Text(), HasSubstr("blood vessel type (0, Undefined) is not intended"));
}

TEST(VesselTreeLookupTable, CopesWithShortListsAndVectors)
{
  const StreamCapture warnings(std::cerr);
  const auto table = Table::New();
  table->SetHepaticVeinMaterialVector(table->GetPortalVeinMaterialVector());
  EXPECT_THAT(warnings.Text(), HasSubstr("(12 instead of 19)!."));
  EXPECT_TRUE(table->IsEqual(*Table::New()));

  table->SetColorBySegment({kGreen, kGreen, kGreen});
  const auto materials = table->GetMaterialVector();
  EXPECT_EQ(materials->at(7)->GetColor(), Color());
  materials->resize(30);
  materials->at(1) = nullptr;
  materials->at(6)->SetColor({1, 1, 0});
  const auto time = table->GetMTime();
  table->SetMaterialVector(materials);
  EXPECT_EQ(table->GetColorBySegment(), (Table::ColorVector{kGreen, kGreen, kYellow}));
  EXPECT_EQ(table->GetMTime(), time);
}

TEST(VesselProperty, AssigningATableCopiesOnlyItsMaterials)
{
  const auto original = TableProperty::New(Table::New());
  original->GetLookupTable()->SetColorForActive(kGreen);
  original->GetLookupTable()->SetColorForUnknown(kGreen);
  const auto copy = TableProperty::New();
  EXPECT_TRUE(copy->IsEqual(*TableProperty::New()));
  EXPECT_FALSE(copy->IsEqual(*original));

  *copy = *original;
  *copy = *TableProperty::New();
  *copy = *ResectionProposalDescriptorProperty::New();
  EXPECT_EQ(copy->GetLookupTable()->GetColorForActive(), kGreen);
  EXPECT_EQ(copy->GetLookupTable()->GetColorForUnknown(), kWhite);
}

TEST(VesselProperty, ResectionProposalListsItsLabelsInOrder)
{
  const auto proposal = ResectionProposalDescriptorProperty::New();
  proposal->SetResectionProposalName("Left");
  proposal->AddLabelDescriptor(7, {"Remnant", 2, 812.5f, {}, 0});
  proposal->AddLabelDescriptor(3, {"Graft", 3, 400, {}, 1});
  proposal->AddLabelDescriptor(7, {});
  EXPECT_EQ(proposal->GetValueAsString(), "Resection proposal: Left\n Number of labels: 2\n"
                                          "Label Graft: Label = 3, ResectionType = 3, Volume = 400\n"
                                          "Label Remnant: Label = 7, ResectionType = 2, Volume = 812.5\n");

  const auto copy = ResectionProposalDescriptorProperty::New();
  copy->Assign(*proposal);
  EXPECT_TRUE(copy->IsEqual(*proposal));
  copy->SetResectionProposalName(nullptr);
  EXPECT_FALSE(copy->IsEqual(*proposal));
}

class VesselMapper : public testing::Test
{
protected:
  VesselMapper()
  {
    vtkOutputWindow::SetInstance(m_VtkMessages);
    m_Node->SetData(m_Data);
    m_Mapper->SetDataNode(m_Node);
  }

  ~VesselMapper() override
  {
    vtkOutputWindow::SetInstance(nullptr);
    EXPECT_EQ(m_VtkMessages->GetOutput(), "");
  }

  /// Straight vessels along z, side by side.
  void Show(const char* shape)
  {
    const ArVesselTree tree = MakeTree(shape);
    for (float x = 0; Vessel * vessel : VesselTreeTools::Vessels(tree))
    {
      x += 10;
      vessel->AddPoint({x, 0, 0, 2});
      vessel->AddPoint({x, 0, 10, 2});
    }
    m_Data->SetTree(tree);
  }

  vtkPolyDataMapper& Render()
  {
    m_Mapper->Update(nullptr);
    return *vtkPolyDataMapper::SafeDownCast(vtkActor::SafeDownCast(m_Mapper->GetVtkProp(nullptr))->GetMapper());
  }

  /// Of the vertices of a vessel, which must all have the same.
  RGBA DrawnColor(int id)
  {
    vtkPolyDataMapper& mapper = Render();
    vtkUnsignedCharArray* colors = mapper.MapScalars(1);
    vtkDataArray* ids = mapper.GetInput()->GetPointData()->GetArray("vesselIds");
    std::set<std::array<unsigned char, 4>> found;
    for (vtkIdType i = 0; i < ids->GetNumberOfTuples(); ++i)
      if (std::array<unsigned char, 4> color; ids->GetTuple1(i) == static_cast<unsigned>(id))
      {
        colors->GetTypedTuple(i, color.data());
        found.insert(color);
      }
    EXPECT_EQ(found.size(), 1u);
    const auto [red, green, blue, alpha] = found.empty() ? std::array<unsigned char, 4>{} : *found.begin();
    return {red / 255.0, green / 255.0, blue / 255.0, alpha / 255.0};
  }

  Table& SchemeOnNode() { return *m_Node->GetProperty<TableProperty>("VesselTreeLookupTable")->GetLookupTable(); }

  vtkNew<vtkStringOutputWindow> m_VtkMessages;
  StreamCapture m_Warnings{std::cerr};
  VesselTreeData::Pointer m_Data = VesselTreeData::New();
  DataNode::Pointer m_Node = DataNode::New();
  YetAnotherVesselTreeMapper3D::Pointer m_Mapper = YetAnotherVesselTreeMapper3D::New();
};

TEST_F(VesselMapper, TubesAndEndSpheresHaveTheVesselsDiameter)
{
  const ArVesselTree tree = MakeTree("1");
  AddPoints(tree, 1, {{0, 0, 0, 0}, {0, 0, 10, -6}, {0, 0, 10, -6}, {0, 0, 20, 5}, {0, 0, 30, 2}});
  m_Data->SetTree(tree);

  vtkPolyData& surface = *Render().GetInput();
  const double radii[] = {0, 3, 2.5, 1};
  std::set<long> rings;
  for (vtkIdType i = 0; i < surface.GetNumberOfPoints(); ++i)
  {
    const double* vertex = surface.GetPoint(i);
    const long ring = std::lround(vertex[2] / 10);
    EXPECT_NEAR(std::hypot(vertex[0], vertex[1], vertex[2] - 10.0 * ring), radii[ring], 1e-4);
    rings.insert(ring);
  }
  EXPECT_EQ(rings.size(), 4u);
  EXPECT_NEAR(surface.GetBounds()[5], 31, 1e-4);
  EXPECT_TRUE(surface.GetPointData()->GetNormals());
}

TEST_F(VesselMapper, ColoursBySelectionThenStatusThenSegmentThenType)
{
  using P = VesselProperties;
  const std::tuple<int, P, RGBA> cases[] = {
    {0, {}, kPortalViolet},
    {1, {.selected = true, .liverSegment = 2, .resectionStatus = 3}, kYellow},
    {2, {.liverSegment = 2, .resectionStatus = 3}, Table::New()->GetColorByResectionStatus()[3]},
    {3, {.liverSegment = 2}, kSegmentI},
    {4, {.vesselType = P::kUndefinedType}, {0.6, 0.6, 0.6}},
    {5, {.resectionStatus = 0}, kWhite},
    {6, {.liverSegment = 28}, kWhite},
    {7, {.vesselType = P::NType{-1}}, kWhite},
    {999, {}, kPortalViolet},
    {-1, {}, kWhite},
    {2147483647, {}, kWhite}};
  Show("0(1 2 3 4 5 6 7 999 -1 2147483647)");
  for (const auto& [id, properties, color] : cases)
    m_Data->GetVessel(id)->GetProperties() = properties;

  for (const bool skeleton : {false, true})
  {
    m_Node->SetBoolProperty("Render skeleton", skeleton);
    EXPECT_EQ(Render().GetInput()->GetNumberOfLines(), skeleton ? 11 : 0);
    for (const auto& [id, properties, color] : cases)
      EXPECT_THAT(DrawnColor(id), IsColor(color)) << id;
  }
  EXPECT_EQ(SchemeOnNode().GetVtkLookupTable()->GetNumberOfTableValues(), 1000);
  EXPECT_THAT(m_Warnings.Text(), HasSubstr("unknown segment type(28) encountered!"));
}

TEST_F(VesselMapper, DrawsVesselsWithoutEntryInTheColourForUnknown)
{
  for (const char* shape : {"-1", "0(-1)", "1(-1)"})
  {
    Show(shape);
    EXPECT_THAT(DrawnColor(-1), IsColor(kWhite)) << shape;
  }
}

TEST_F(VesselMapper, DoesOnlyTheWorkThatAChangeNeeds)
{
  Show("1(2)");
  vtkPolyDataMapper& mapper = Render();
  const vtkSmartPointer<vtkPolyData> geometry = mapper.GetInput();
  const auto times = [&] { return std::pair(mapper.GetMTime(), m_Node->GetMTime()); };
  const auto before = times();
  Render();
  EXPECT_EQ(times(), before);

  m_Data->SetSelectedVesselId(2);
  EXPECT_THAT(DrawnColor(2), IsColor(kYellow));
  SchemeOnNode().SetColorForActive(kGreen);
  EXPECT_THAT(DrawnColor(2), IsColor(kGreen));
  EXPECT_THAT(DrawnColor(1), IsColor(kPortalViolet));
  EXPECT_EQ(Render().GetInput(), geometry);
  EXPECT_EQ(m_Warnings.Text(), "");

  m_Data->SetVisibilityOfSelection(false);
  EXPECT_EQ(Render().GetInput()->GetNumberOfPoints(), geometry->GetNumberOfPoints() / 2);
}

TEST_F(VesselMapper, KeepsTheUsersEditsOfAFiltersOutput)
{
  Show("1(2)");
  const auto smoother = VesselTreeToSmoothedVesselTreeFilter::New();
  smoother->SetInput(m_Data);
  smoother->Update();
  VesselTreeData& shown = *smoother->GetOutput();
  m_Node->SetData(&shown);
  Render();

  shown.SetSelectedVesselId(2);
  shown.SetLiverSegmentOfSelection(2);
  m_Data->SetSelectedVesselId(1);
  EXPECT_THAT(DrawnColor(2), IsColor(kSegmentI));
  EXPECT_EQ(shown.GetVessel(2)->GetProperties().liverSegment, 2);
}

TEST_F(VesselMapper, DrawsNothingWithoutVisibleVessels)
{
  const std::function<void()> removals[] = {
    [&] { m_Data->SetVisibilityOfVesselType(VesselProperties::kPortalVein, false); },
    [&] { m_Data->SetTree(MakeTree("")); }, [&] { m_Data->SetTree({}); }, [&] { m_Data->Clear(); }};
  for (const auto& remove : removals)
  {
    Show("1(2)");
    EXPECT_GT(Render().GetInput()->GetNumberOfPoints(), 0);
    remove();
    EXPECT_EQ(Render().GetInput()->GetNumberOfPoints(), 0);
  }
}

} // namespace
} // namespace vesk::test
