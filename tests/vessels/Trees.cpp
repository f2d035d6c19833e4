#include "tests/vessels/Trees.h"

#include <sstream>

namespace vesk::test
{
namespace
{

std::string ShapeBelow(const VesselNode& node)
{
  std::string children;
  for (const VesselNode* child = node.firstChild(); child; child = child->nextSibling())
    children += (children.empty() ? "" : " ") + (child->getParent() == &node ? ShapeBelow(*child) : "orphan");
  return std::to_string(node.getData()->GetId()) + (children.empty() ? "" : "(" + children + ")");
}

} // namespace

ArVesselTree MakeTree(std::string_view shape)
{
  const ArVesselTree tree = new LinkedVesselTree;
  std::istringstream text{std::string(shape)};
  VesselNode* parent = nullptr;
  VesselNode* last = nullptr;
  for (char mark = 0; text >> mark;)
  {
    if (mark == '(')
      parent = last;
    else if (mark == ')')
      parent = parent->getParent();
    else
    {
      int id = 0;
      text.unget() >> id;
      const ar<Vessel> vessel = new Vessel;
      vessel->SetId(id);
      last =
        tree->setRoot(vessel) ? tree->getRoot() : &parent->addChild(std::make_unique<LinkedNode<ar<Vessel>>>(vessel));
    }
  }
  return tree;
}

std::string ShapeOf(const ArVesselTree& tree)
{
  const VesselNode* root = VesselTreeTools::Root(tree);
  return root ? ShapeBelow(*root) : "";
}

ArVesselIterator At(const ArVesselTree& tree, int id)
{
  const ArVesselIterator iterator = tree->preorderIterator();
  while (iterator->next()->GetId() != id)
    continue;
  return iterator;
}

Vessel& VesselOf(const ArVesselTree& tree, int id)
{
  return *At(tree, id)->get();
}

void AddPoints(const ArVesselTree& tree, int id, std::initializer_list<VesselPoint> points)
{
  for (const VesselPoint& point : points)
    VesselOf(tree, id).AddPoint(point);
}

std::vector<VesselPoint> PointsOf(const ArVesselTree& tree, int id)
{
  const Vessel& vessel = VesselOf(tree, id);
  return {vessel.begin(), vessel.end()};
}

std::string SelectedIn(const ArVesselTree& tree)
{
  std::string ids;
  for (const Vessel* vessel : VesselTreeTools::Vessels(tree))
    if (vessel->GetProperties().selected)
      ids += std::to_string(vessel->GetId());
  return ids;
}

} // namespace vesk::test
