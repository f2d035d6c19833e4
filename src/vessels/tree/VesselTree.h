#pragma once

#include "vessels/tree/LinkedTree.h"
#include "vessels/tree/Vessel.h"

using VesselNode = Node<ar<Vessel>>;
using VesselTree = Tree<ar<Vessel>>;
using LinkedVesselTree = LinkedTree<ar<Vessel>>;

/// The form in which vessel trees are passed around. An empty handle and a tree without root both mean "no vessels".
using ArVesselTree = ar<VesselTree>;
using ArVesselIterator = ar<TreeIterator<ar<Vessel>>>;

extern template class Node<ar<Vessel>>;
extern template class LinkedNode<ar<Vessel>>;
extern template class LinkedTree<ar<Vessel>>;

/// An empty handle fails the stream.
std::ostream& operator<<(std::ostream& out, const ArVesselTree& tree);

/// Gives an empty handle a new tree first; see Tree::read().
std::istream& operator>>(std::istream& in, ArVesselTree& tree);

namespace VesselTreeTools
{

/// Null when there are no vessels.
VesselNode* Root(const ArVesselTree& tree);

/// The vessels in pre-order. The tree keeps them alive.
std::vector<Vessel*> Vessels(const ArVesselTree& tree);
std::vector<Vessel*> Vessels(const VesselNode& subtree);

/// A copy that shares no vessel with the original. Without vessels it is an empty handle.
ArVesselTree Clone(const ArVesselTree& tree);

} // namespace VesselTreeTools
