#include "liver/planning/ResectionPlaneTools.h"
#include "mesh/GeodesicSphere.h"
#include "mesh/MeshUtil.h"
#include "platform/data/Surface.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/liver/PlanningBench.h"

#include <vtkPolyData.h>

namespace vesk::test
{
namespace
{

using Points = std::vector<Point3D>;

class PlaneTools : public PlanningBench
{
protected:
  static DataNode::Pointer NewSurfaceNode()
  {
    const auto surface = Surface::New();
    surface->SetVtkPolyData(MeshUtil::MeshToPolyData(GeodesicSphere(4)));
    surface->GetGeometry()->SetSpacing(MakeVector(50, 50, 50));
    return NodeOf(surface);
  }

  static Points PointsOf(const DataNode* node)
  {
    return MeshUtil::TrianglesFromPolyData(node->GetDataAs<Surface>()->GetWorldPolyData()).points;
  }

  void Drag() { scene.Drag({MakePoint(1, 0, 2), MakePoint(9, 0, 8)}); }

  /// Edits two nodes in turn, and returns the second.
  template <class TTool>
  DataNode::Pointer ExpectToEditTheWorkingNodeOnly()
  {
    const DataNode::Pointer first = NewSurfaceNode(), second = NewSurfaceNode();
    manager->SetWorkingData(nullptr);
    Activate<TTool>();
    Drag();

    manager->SetWorkingData(first);
    Activate<TTool>();
    Drag();
    const Points edited = PointsOf(first);
    EXPECT_NE(edited, untouched);

    manager->SetWorkingData(second);
    Activate<TTool>();
    Drag();
    Deactivate();
    Drag();
    EXPECT_EQ(PointsOf(first), edited);
    EXPECT_EQ(PointsOf(second), edited);
    return second;
  }

  const Points untouched = PointsOf(NewSurfaceNode());
  ViewDriver scene{Renderer3D::New("stdmulti.widget4", storage)};
};

TEST_F(PlaneTools, EachEditsTheWorkingNodeOfItsActivationInItsOwnWay)
{
  const auto moved = ExpectToEditTheWorkingNodeOnly<ResectionPlaneTranslationTool>();
  EXPECT_LT(moved->GetData()->GetGeometry()->GetCenter().EuclideanDistanceTo(MakePoint(8, 0, 6)), 1e-4);

  const auto turned = ExpectToEditTheWorkingNodeOnly<ResectionPlaneRotationTool>();
  for (const Point3D& point : PointsOf(turned))
    ASSERT_NEAR(point.GetVectorFromOrigin().GetNorm(), 50, 1e-4);

  const Points bent = PointsOf(ExpectToEditTheWorkingNodeOnly<ResectionPlaneDeformationTool>());
  const auto back = std::ranges::max_element(untouched, {}, [](const Point3D& point) { return point[1]; });
  EXPECT_EQ(bent[back - untouched.begin()], *back);
}

TEST(PlanningTools, AreOfferedInOrderWithWellFormedIcons)
{
  std::vector<std::string> descriptions;
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
    if (factory->GetClassOverrideNames() == std::list<std::string>{"veskTool"})
      descriptions.emplace_back(factory->GetDescription());
  EXPECT_THAT(descriptions, testing::ElementsAre("Shapebased liver correction", "Resection Plane Translation",
                                                 "Resection Plane Rotation", "Resection Plane Deformation",
                                                 "Shapebased liver correction"));

  for (const Tool* tool : CreateAll<Tool>("veskTool"))
  {
    SCOPED_TRACE(tool->GetNameOfClass());
    unsigned width = 0, height = 0, colours = 0;
    std::istringstream(tool->GetXPM()[0]) >> width >> height >> colours;
    ASSERT_EQ(std::pair(width, height), std::pair(22u, 25u));
    for (unsigned row = 0; row < height; ++row)
      EXPECT_EQ(std::string_view(tool->GetXPM()[1 + colours + row]).size(), width);
  }
}

} // namespace
} // namespace vesk::test
