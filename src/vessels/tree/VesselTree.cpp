#include "vessels/tree/VesselTree.h"

#include "platform/common/Log.h"

#include <iostream>

std::ostream& operator<<(std::ostream& out, const ArVesselTree& tree)
{
  if (tree)
    tree->write(out);
  else
    out.setstate(std::ios::failbit);
  return out;
}

std::istream& operator>>(std::istream& in, ArVesselTree& tree)
{
  if (!tree)
    tree = new LinkedVesselTree;
  tree->read(in);
  return in;
}

namespace VesselTreeTools
{

VesselNode* Root(const ArVesselTree& tree)
{
  return tree ? tree->getRoot() : nullptr;
}

std::vector<Vessel*> Vessels(const ArVesselTree& tree)
{
  const VesselNode* root = Root(tree);
  return root ? Vessels(*root) : std::vector<Vessel*>();
}

std::vector<Vessel*> Vessels(const VesselNode& subtree)
{
  std::vector<Vessel*> vessels;
  for (const VesselNode* node = &subtree; node; node = node->nextInPreorder(&subtree))
    vessels.push_back(node->getData().get());
  return vessels;
}

ArVesselTree Clone(const ArVesselTree& tree)
{
  if (!tree)
    return {};
  if (!tree->getRoot())
  {
    VESK_PRINT << "Error in VesselTreeTools::Clone( ArVesselTree tree ): tree has no root node!";
    return {};
  }

  const ArVesselTree clone = new LinkedVesselTree;
  ArVesselIterator(clone->preorderIterator())->addSubTree(*tree);
  for (VesselNode* node = clone->getRoot(); node; node = node->nextInPreorder(clone->getRoot()))
    node->setData(new Vessel(*node->getData()));
  return clone;
}

} // namespace VesselTreeTools
