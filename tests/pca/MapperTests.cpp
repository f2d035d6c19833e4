#include "pca/PCADataVtkMapper3D.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/support/Capture.h"

#include <vtkActor.h>
#include <vtkAssembly.h>
#include <vtkMapper.h>
#include <vtkPolyData.h>
#include <vtkProp3DCollection.h>

namespace vesk
{
namespace
{

using Points = std::vector<std::array<double, 3>>;

/// A box of 8 × 4 × 2 mm about (x, 0, 0), whose principal axes are y, z and x.
PCAData::PCAItem ItemAt(double x)
{
  return {.Mean = MakePoint(x, 1, 0),
          .EigenVector1 = MakeVector(0, 1, 0),
          .EigenVector2 = MakeVector(0, 0, 1),
          .EigenVector3 = MakeVector(1, 0, 0),
          .PCASpatialExtent = MakeVector(8, 4, 2),
          .BoundingBoxMinimum = MakePoint(x - 1, -4, -2),
          .BoundingBoxMaximum = MakePoint(x + 1, 4, 2),
          .PCABoundingBoxMinimum = MakePoint(x - 1, -4, -2),
          .PCABoundingBoxMaximum = MakePoint(x + 1, 4, 2)};
}

class PCAMapper : public testing::Test
{
protected:
  enum Part
  {
    Box,
    PCABox,
    Center,
    Trajectory,
    Axis1,
    Axis2,
    Axis3
  };

  PCAMapper()
  {
    for (unsigned step = 0; step < 3; ++step)
      m_Data->SetPCAItem(ItemAt(10 * step), step);
    m_Node->SetData(m_Data);
    m_Mapper->SetDataNode(m_Node);
  }

  vtkProp* ShowStep(unsigned step)
  {
    m_Renderer->SetTimeStep(step);
    m_Mapper->Update(m_Renderer);
    return m_Mapper->GetVtkProp(m_Renderer);
  }

  vtkActor* ActorOf(Part part)
  {
    vtkProp3DCollection* parts = vtkAssembly::SafeDownCast(m_Mapper->GetVtkProp(m_Renderer))->GetParts();
    if (part < Axis1)
      return vtkActor::SafeDownCast(parts->GetItemAsObject(part));
    vtkProp3DCollection* axes = vtkAssembly::SafeDownCast(parts->GetItemAsObject(Axis1))->GetParts();
    return vtkActor::SafeDownCast(axes->GetItemAsObject(part - Axis1));
  }

  Points PointsOf(Part part)
  {
    vtkDataSet* shape = ActorOf(part)->GetMapper()->GetInput();
    Points points(shape->GetNumberOfPoints());
    for (std::size_t id = 0; id < points.size(); ++id)
      shape->GetPoint(id, points[id].data());
    return points;
  }

  PCAData::Pointer m_Data = PCAData::New();
  DataNode::Pointer m_Node = DataNode::New();
  PCADataVtkMapper3D::Pointer m_Mapper = PCADataVtkMapper3D::New();
  Renderer3D::Pointer m_Renderer = Renderer3D::New("view", nullptr);
};

TEST_F(PCAMapper, DrawsTheItemOfTheRenderersTimeStep)
{
  ShowStep(0);
  EXPECT_TRUE(ShowStep(1)->GetVisibility());
  EXPECT_EQ(
    PointsOf(PCABox),
    (Points{{9, -4, -2}, {9, -4, 2}, {11, -4, 2}, {11, -4, -2}, {9, 4, -2}, {9, 4, 2}, {11, 4, 2}, {11, 4, -2}}));
  EXPECT_EQ(
    PointsOf(Box),
    (Points{{9, -4, -2}, {9, 4, -2}, {11, 4, -2}, {11, -4, -2}, {9, -4, 2}, {9, 4, 2}, {11, 4, 2}, {11, -4, 2}}));
  EXPECT_EQ(PointsOf(Axis1), (Points{{10, 0, 0}, {10, 4, 0}, {10, -4, 0}}));
  EXPECT_EQ(PointsOf(Axis2), (Points{{10, 0, 0}, {10, 0, 2}, {10, 0, -2}}));
  EXPECT_EQ(PointsOf(Axis3), (Points{{10, 0, 0}, {11, 0, 0}, {9, 0, 0}}));
  EXPECT_EQ(PointsOf(Trajectory), (Points{{0, 1, 0}, {10, 1, 0}, {20, 1, 0}}));
  EXPECT_THAT(PointsOf(Center), testing::Contains(std::array{10.0, 1.0, 1.0}));
  EXPECT_FALSE(ActorOf(Box)->GetVisibility());
}

TEST_F(PCAMapper, FollowsAChangedItemWithinOneTimeStep)
{
  ShowStep(1);
  m_Data->SetPCAItem(ItemAt(50), 1);
  ShowStep(1);
  EXPECT_EQ(PointsOf(PCABox)[0][0], 49);
  EXPECT_EQ(PointsOf(Trajectory)[1][0], 50);
}

TEST_F(PCAMapper, WarnsAndShowsTheFirstItemBeyondTheLast)
{
  const test::StreamCapture warnings(std::cerr);
  ShowStep(3);
  EXPECT_THAT(warnings.Text(), testing::HasSubstr("Timestep is not a valid time: 3. Returning 0..."));
  EXPECT_EQ(PointsOf(PCABox)[0][0], -1);
}

TEST_F(PCAMapper, DrawsNothingWithoutItems)
{
  for (const PCAData::Pointer& data : {PCAData::New(), PCAData::Pointer()})
  {
    m_Node->SetData(m_Data);
    ShowStep(0);
    m_Node->SetData(data);
    EXPECT_FALSE(ShowStep(0)->GetVisibility());
  }
}

} // namespace
} // namespace vesk
