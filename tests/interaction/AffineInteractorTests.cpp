#include "platform/data/BoundingObject.h"
#include "platform/interaction/AffineInteractor.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/rendering/Renderer3D.h"
#include "tests/driver/ViewDriver.h"

#include <gtest/gtest.h>

namespace vesk
{
namespace
{

using test::ViewDriver;

/// A box round (50, 50, 50), seen in the axial slice z = 20, which does not cut it.
class AffineInteraction : public testing::Test
{
protected:
  AffineInteraction()
  {
    box->GetGeometry()->SetOrigin(center);
    box->GetGeometry()->SetSpacing(MakeVector(10, 5, 2));
    node->SetData(box);
    GlobalInteraction::GetInstance()->AddInteractor(interactor);
  }
  ~AffineInteraction() override { GlobalInteraction::GetInstance()->RemoveInteractor(interactor); }

  static Geometry3D::Pointer Scan()
  {
    auto scan = Geometry3D::New();
    scan->SetImageGeometry(true);
    scan->SetBounds({0, 100, 0, 100, 0, 100});
    return scan;
  }

  void ExpectCornerAt(const Point3D& expected) const
  {
    const Point3D corner = box->GetGeometry()->IndexToWorld(MakePoint(1, 1, 1));
    EXPECT_LT(corner.EuclideanDistanceTo(expected), 1e-3) << corner;
  }

  const Point3D center = MakePoint(50, 50, 50);
  const Cuboid::Pointer box = Cuboid::New();
  const DataNode::Pointer node = DataNode::New();
  const AffineInteractor::Pointer interactor = AffineInteractor::New(Pattern::kAffineControlDrag, node);
  ViewDriver slice{nullptr, *Scan(), ViewDirection::Axial, MakePoint(50, 50, 20)};
};

TEST_F(AffineInteraction, MovesWithThePointer)
{
  slice.Drag({MakePoint(0, 0, 20), MakePoint(30, 1, 20), MakePoint(7, -3, 20)}, ViewDriver::kControlLeft);
  ExpectCornerAt(MakePoint(67, 52, 52));

  const auto renderer = Renderer3D::New("3-D", nullptr);
  renderer->ResetCamera(Scan()->GetWorldBoundingBox());
  ViewDriver scene(renderer);
  scene.Press(renderer->WorldToDisplay(center), ViewDriver::kControlLeft);
  scene.Move(renderer->WorldToDisplay(center + MakeVector(-7, 0, 8)));
  ExpectCornerAt(MakePoint(60, 52, 60));
}

TEST_F(AffineInteraction, TurnsAsThePointerGoesRoundTheCenter)
{
  slice.Drag({MakePoint(80, 50, 20), MakePoint(70, 70, 20), MakePoint(50, 60, 20)}, ViewDriver::kControlMiddle);
  ExpectCornerAt(MakePoint(45, 60, 52));

  slice.Drag({MakePoint(50, 50, 20), MakePoint(60, 70, 20)}, ViewDriver::kControlMiddle);
  ExpectCornerAt(MakePoint(45, 60, 52));
}

TEST_F(AffineInteraction, GrowsAboutTheCenterAsThePointerGoesUp)
{
  slice.Press(MakePoint(100, 100), ViewDriver::kControlRight);
  slice.Move(MakePoint(100, 20));
  slice.Move(MakePoint(130, 300));
  ExpectCornerAt(MakePoint(70, 60, 54));
}

TEST_F(AffineInteraction, LeavesPlainDragsAndHiddenNodesAlone)
{
  const std::vector path{MakePoint(50, 50, 20), MakePoint(60, 60, 20)};
  EXPECT_FALSE(slice.Drag(path));
  node->SetVisibility(false);
  EXPECT_FALSE(slice.Drag(path, ViewDriver::kControlLeft));
  ExpectCornerAt(MakePoint(60, 55, 52));
}

} // namespace
} // namespace vesk
