#include "vessels/filters/CropVesselTreeFilter.h"

#include <algorithm>
#include <iterator>

namespace vesk
{

void CropVesselTreeFilter::GenerateData()
{
  const ArVesselTree tree = VesselTreeTools::Clone(GetInput()->GetTree());
  CropTree(tree);
  GetOutput()->SetTree(tree);
  GetOutput()->SetSelectionMode(GetInput()->GetSelectionMode());
}

void CropVesselTreeFilter::CropTree(const ArVesselTree& tree) const
{
  if (tree && !HasNonSelectedChilds(tree))
    tree->clear();
  VesselNode* const root = VesselTreeTools::Root(tree);
  for (VesselNode* node = root; node; node = node->nextInPreorder(root))
    CropChildren(*node);
}

bool CropVesselTreeFilter::HasNonSelectedChilds(const ArVesselTree& tree) const
{
  return std::ranges::any_of(VesselTreeTools::Vessels(tree),
                             [this](const Vessel* vessel) { return !IsCropped(*vessel); });
}

void CropVesselTreeFilter::CropChildren(VesselNode& parent) const
{
  std::vector<VesselNode::Owner> queue = parent.takeChildren();
  for (std::size_t i = 0; i < queue.size(); ++i)
  {
    VesselNode::Owner child = std::move(queue[i]);
    if (IsCropped(*child->getData()))
      std::ranges::move(child->takeChildren(), std::back_inserter(queue));
    else
      parent.addChild(std::move(child));
  }
}

} // namespace vesk
