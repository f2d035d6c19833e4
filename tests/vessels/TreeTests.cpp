#include "tests/vessels/Trees.h"
#include "vessels/tree/VesselTreeCleaner.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace vesk::test
{
namespace
{

constexpr char kShape[] = "1(2(4 5(7)) 3(6))";

std::string Walk(const ArVesselIterator& iterator)
{
  std::string ids;
  while (iterator->hasNext())
    ids += std::to_string(iterator->next()->GetId());
  EXPECT_THROW(iterator->next(), NoSuchElementException);
  return ids;
}

ar<Vessel> NewVessel(int id)
{
  return MakeTree(std::to_string(id))->getRoot()->getData();
}

TEST(CountingHandle, HandlesOnDifferentBasesShareOneCount)
{
  struct First
  {
    virtual ~First() = default;
  };
  struct Second
  {
    virtual ~Second() = default;
  };
  struct Both : First, Second
  {
    std::shared_ptr<int> token = std::make_shared<int>();
  };

  auto* object = new Both;
  const std::weak_ptr<int> alive = object->token;
  ar<First> first = object;
  ar<Second> second = object;
  first = first.get();
  first = nullptr;
  EXPECT_FALSE(alive.expired());
  second.release();
  EXPECT_TRUE(alive.expired());
}

TEST(Tree, IteratorsVisitInTheirOrder)
{
  const ArVesselTree tree = MakeTree(kShape);
  const ArVesselTree view = At(tree, 2)->getSubTree();
  const std::pair<ArVesselIterator, const char*> cases[] = {
    {tree->preorderIterator(), "1245736"},
    {tree->inorderIterator(), "1245736"},
    {tree->postorderIterator(), "4752631"},
    {tree->leafIterator(), "476"},
    {tree->levelorderIterator(9), "1234567"},
    {tree->levelorderIterator(1, 1), "23"},
    {tree->levelorderIterator(-1), ""},
    {tree->levelorderIterator(*At(tree, 5), 1), "123"},
    {tree->preorderIterator(*At(tree, 5)), "5736"},
    {tree->postorderIterator(*At(tree, 5)), "752631"},
    {tree->leafIterator(*At(tree, 5)), "76"},
    {At(tree, 2)->childIterator(), "45"},
    {At(tree, 7)->rootIterator(), "521"},
    {At(tree, 1)->rootIterator(), ""},
    {At(tree, 1)->walkIterator(1), "36"},
    {tree->walkIterator(), "1245736"},
    {view->preorderIterator(), "2457"},
    {view->postorderIterator(), "4752"},
  };
  for (const auto& [iterator, ids] : cases)
  {
    const ArVesselIterator clone = iterator->clone();
    EXPECT_EQ(Walk(iterator), ids);
    EXPECT_EQ(Walk(clone), ids);
  }
  EXPECT_EQ(At(tree, 5)->countFromHere(), 4);
  EXPECT_EQ(At(tree, 4)->countFromHere(), 0);
}

TEST(Tree, OrdersOfEmptySingleAndLopsidedTrees)
{
  // 1 has a chain 2-3-4-5 on its left and 6(7 8(9)) on its right.
  const ArVesselTree lopsided = MakeTree("1(2(3(4(5))) 6(7 8(9)))");
  const ArVesselTree single = MakeTree("1");
  const ArVesselTree empty = new LinkedVesselTree;
  const ArVesselTree chain = At(lopsided, 3)->getSubTree();
  const std::pair<ArVesselIterator, const char*> cases[] = {
    {lopsided->preorderIterator(), "123456789"},
    {lopsided->postorderIterator(), "543279861"},
    {lopsided->leafIterator(), "579"},
    {lopsided->levelorderIterator(9), "126378495"},
    {lopsided->levelorderIterator(2, 3), "37849"},
    {lopsided->preorderIterator(*At(lopsided, 4)), "456789"},
    {lopsided->postorderIterator(*At(lopsided, 6)), "79861"},
    {lopsided->leafIterator(*At(lopsided, 8)), "9"},
    {At(lopsided, 5)->rootIterator(), "4321"},
    {At(lopsided, 5)->childIterator(), ""},
    {chain->postorderIterator(), "543"},
    {chain->levelorderIterator(9), "345"},
    {single->preorderIterator(), "1"},
    {single->postorderIterator(), "1"},
    {single->leafIterator(), "1"},
    {single->levelorderIterator(0), "1"},
    {single->levelorderIterator(1, 1), ""},
    {single->walkIterator(), "1"},
    {empty->preorderIterator(), ""},
    {empty->postorderIterator(), ""},
    {empty->inorderIterator(), ""},
    {empty->leafIterator(), ""},
    {empty->levelorderIterator(9), ""},
    {empty->walkIterator(), ""},
    {ArVesselIterator(empty->preorderIterator())->rootIterator(), ""},
    {ArVesselIterator(empty->preorderIterator())->childIterator(), ""},
  };
  for (const auto& [iterator, ids] : cases)
    EXPECT_EQ(Walk(iterator), ids);
  EXPECT_EQ(lopsided->size(), 9);
  EXPECT_EQ(empty->size(), 0);
  EXPECT_EQ(At(lopsided, 6)->countFromHere(), 4);
}

TEST(Tree, IteratorsRemoveAsTheyGoAndRegisteredOnesSeeWhatIsAdded)
{
  // Removing every node as a post-order walk reaches it leaves nothing; a pre-order walk goes on after what it removes.
  const ArVesselTree tree = MakeTree("1(2(4 5) 3)");
  const ArVesselIterator upwards = tree->postorderIterator();
  std::string removed;
  while (upwards->hasNext())
  {
    removed += std::to_string(upwards->next()->GetId());
    EXPECT_TRUE(upwards->isLeaf());
    EXPECT_TRUE(upwards->remove());
  }
  EXPECT_EQ(removed, "45231");
  EXPECT_EQ(ShapeOf(tree), "");

  const ArVesselTree other = MakeTree("1(2(4 5) 3)");
  const ArVesselIterator downwards = other->preorderIterator();
  removed.clear();
  while (downwards->hasNext())
  {
    const int id = downwards->next()->GetId();
    removed += std::to_string(id);
    if (id == 2)
      downwards->remove();
  }
  EXPECT_EQ(removed, "123");
  EXPECT_EQ(ShapeOf(other), "1(3)");

  const ArVesselIterator watcher = other->preorderIterator();
  ASSERT_TRUE(other->registerIterator(watcher.get()));
  EXPECT_EQ(Walk(watcher), "13");
  At(other, 3)->addChild(NewVessel(6));
  EXPECT_EQ(Walk(watcher), "6");
  EXPECT_TRUE(other->unregisterIterator(watcher.get()));
}

TEST(Tree, AnswersAboutItsData)
{
  const ArVesselTree tree = MakeTree(kShape);
  EXPECT_EQ(tree->size(), 7);
  EXPECT_TRUE(tree->isLeaf(At(tree, 6)->get()));
  EXPECT_FALSE(tree->isLeaf(At(tree, 3)->get()));
  EXPECT_FALSE(tree->contains(NewVessel(6)));
  EXPECT_TRUE(MakeTree("1")->isLeaf(NewVessel(6)));

  const ArVesselTree shallow = new LinkedVesselTree;
  ArVesselIterator(shallow->preorderIterator())->addSubTree(*tree);
  EXPECT_TRUE(shallow->equals(*tree));
  const ArVesselTree deep = VesselTreeTools::Clone(tree);
  EXPECT_EQ(ShapeOf(deep), kShape);
  EXPECT_FALSE(deep->contains(At(tree, 7)->get()));
}

TEST(Tree, EditsChangeTheShapeOrNothing)
{
  using Edit = std::function<bool(const ArVesselTree&)>;
  const std::pair<Edit, const char*> cases[] = {
    {[](auto& t) { return At(t, 2)->removeNode(); }, "1(3(6) 4 5(7))"},
    {[](auto& t) { return At(t, 1)->removeNode(); }, kShape},
    {[](auto& t) { return At(t, 2)->remove(); }, "1(3(6))"},
    {[](auto& t) { return At(t, 1)->remove(); }, ""},
    {[](auto& t) { return At(t, 2)->removeChild(1); }, "1(2(4) 3(6))"},
    {[](auto& t) { return At(t, 2)->removeChild(2); }, kShape},
    {[](auto& t) { return At(t, 1)->setChild(0, NewVessel(8)); }, "1(8 3(6))"},
    {[](auto& t) { return At(t, 6)->addSubTree(*MakeTree("8(9)")); }, "1(2(4 5(7)) 3(6(8(9))))"},
    {[](auto& t) { return t->makeRoot(*At(t, 5)); }, "5(7 2(4 1(3(6))))"},
    {[](auto& t) { return t->swapSubtrees(*At(t, 4), *At(t, 3)); }, "1(2(3(6) 5(7)) 4)"},
    {[](auto& t) { return t->swapSubtrees(*At(t, 2), *At(t, 3)); }, "1(3(6) 2(4 5(7)))"},
    {[](auto& t) { return t->swapSubtrees(*At(t, 7), *At(t, 2)); }, kShape},
    {[](auto& t) { return ArVesselTree(At(t, 2)->getSubTree())->makeRoot(*At(t, 5)); }, kShape},
    {[](auto& t) { return ArVesselTree(At(t, 2)->getSubTree())->clear(), true; }, "1(3(6))"},
    {[](auto& t) { return ArVesselTree(At(t, 1)->getSubTree())->clear(), true; }, ""},
  };
  for (const auto& [edit, shape] : cases)
  {
    const ArVesselTree tree = MakeTree(kShape);
    EXPECT_EQ(edit(tree), std::string_view(shape) != kShape) << shape;
    EXPECT_EQ(ShapeOf(tree), shape);
  }
}

TEST(Tree, EditingAndRegisteredIteratorsStepOverWhatIsRemoved)
{
  const ArVesselTree tree = MakeTree(kShape);
  const ArVesselIterator editor = At(tree, 2);
  const ArVesselIterator levels = tree->levelorderIterator(9);
  ASSERT_TRUE(tree->registerIterator(levels.get()));
  levels->next();

  editor->remove();
  EXPECT_EQ(editor->getNumberOfChildren(), -1);
  EXPECT_THROW(editor->get(), NoSuchElementException);
  EXPECT_THROW(editor->getSubTree(), NoSuchElementException);
  EXPECT_EQ(Walk(editor), "36");
  EXPECT_EQ(Walk(levels), "36");
  EXPECT_TRUE(tree->unregisterIterator(levels.get()));
}

TEST(Tree, EmptyPlacesAmongTheChildrenAreSkipped)
{
  const ArVesselTree tree = MakeTree("1(2 3)");
  At(tree, 2)->setChild(2, NewVessel(4));
  EXPECT_TRUE(At(tree, 2)->hasChild(2));
  EXPECT_EQ(Walk(tree->preorderIterator()), "1243");
  EXPECT_EQ(Walk(tree->leafIterator()), "43");

  std::stringstream text;
  ArVesselTree copy;
  text << tree;
  text >> copy;
  EXPECT_EQ(ShapeOf(copy), "1(2(4) 3)");

  At(tree, 2)->removeNode();
  EXPECT_EQ(ShapeOf(tree), "1(3 4)");
}

TEST(Tree, WalkIteratorIsSteeredByHand)
{
  const ArVesselTree tree = new LinkedVesselTree;
  const ar<ArbitraryTreeIterator<ar<Vessel>>> walk = tree->walkIterator();
  EXPECT_THROW(walk->goParent(), NoSuchElementException);
  walk->addChild(NewVessel(1));
  walk->addChild(NewVessel(2));
  EXPECT_FALSE(walk->goChild(1));
  EXPECT_TRUE(walk->goChild(0));
  walk->addChild(NewVessel(3));
  EXPECT_TRUE(walk->goParent());
  EXPECT_FALSE(walk->goParent());
  EXPECT_EQ(Walk(walk.get()), "123");

  const ArVesselTree filled = new LinkedVesselTree;
  const ar<ArbitraryTreeIterator<ar<Vessel>>> copying = filled->walkIterator();
  EXPECT_FALSE(copying->addSubTree(*filled));
  EXPECT_TRUE(copying->addSubTree(*MakeTree("1(2)")));
  EXPECT_EQ(Walk(copying.get()), "12");

  try
  {
    tree->walkIterator(*ArVesselIterator(tree->leafIterator()));
    ADD_FAILURE();
  }
  catch (IllegalArgumentException* error)
  {
    delete error;
  }
}

TEST(Tree, AnyDepthIsReadClonedAndDestroyed)
{
  constexpr int kDepth = 200'000;
  std::stringstream text;
  text << "a b c {";
  for (int level = 1; level <= kDepth; ++level)
    text << "{t f 1 2 1 1 -1 0}" << (level < kDepth ? '<' : '-');
  text << std::string(kDepth - 1, '>') << " }";

  ArVesselTree tree;
  ASSERT_TRUE(text >> tree);
  EXPECT_EQ(VesselTreeTools::Clone(tree)->size(), kDepth);
}

TEST(VesselTreeCleaner, RemovesBranchesNearTheirOriginAndMergesChains)
{
  const struct
  {
    float reach;
    int connectedId;
    bool checkConnections;
    const char* shape;
  } cases[] = {{1.6f, -1, false, "1"},
               {1.7f, -1, false, "1(2 3)"},
               {1.6f, 2, false, "1"},
               {1.6f, 2, true, "1(2 3)"},
               {1.6f, 3, true, "1"}};
  for (const auto& [reach, connectedId, checkConnections, shape] : cases)
  {
    const ArVesselTree tree = MakeTree("1(2 3(4))");
    AddPoints(tree, 1, {{0, 0, -9, 2}, {0, 0, 0, 2}});
    AddPoints(tree, 2, {{0, 0, 0, 2}, {0, 0, 9, 1}});
    AddPoints(tree, 3, {{0, 0, 0, 2}, {1, 0, 0, 0.1f}});
    AddPoints(tree, 4, {{1, 0, 0, 0.1f}, {reach, 0, 0, 0.1f}});
    VesselOf(tree, 4).SetConnectedId(connectedId);

    RelevanceVesselTreeCleaner(0.4f, checkConnections).clean(tree);
    EXPECT_EQ(ShapeOf(tree), shape);
    if (tree->size() == 1)
      EXPECT_EQ(PointsOf(tree, 1), (std::vector<VesselPoint>{{0, 0, -9, 2}, {0, 0, 0, 2}, {0, 0, 9, 1}}));
    else
      EXPECT_EQ(std::pair(VesselOf(tree, 3).GetLastPoint().x, VesselOf(tree, 3).GetConnectedId()),
                std::pair(reach, connectedId));
  }
}

TEST(VesselProperties, CodesOutsideTheTablesAreUnknown)
{
  EXPECT_EQ(GetLiverSegmentName(11), "S_All");
  EXPECT_EQ(GetLiverSegmentName(27), "HS_RLS");
  for (const std::string& name : {GetLiverSegmentName(0), GetLiverSegmentName(28), GetResectionStatusName(0),
                                  GetVesselTypeName(VesselProperties::NType{5})})
    EXPECT_EQ(name, "Unknown");
}

} // namespace
} // namespace vesk::test
