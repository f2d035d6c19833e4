#pragma once

#include "vessels/tree/VesselTree.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace vesk::test
{

/// A tree from its ids in brackets, such as "1(2(4 5) 3)". Its vessels have no points.
ArVesselTree MakeTree(std::string_view shape);

/// The inverse of MakeTree; empty without vessels.
std::string ShapeOf(const ArVesselTree& tree);

/// A pre-order iterator that stands on the vessel.
ArVesselIterator At(const ArVesselTree& tree, int id);

Vessel& VesselOf(const ArVesselTree& tree, int id);
void AddPoints(const ArVesselTree& tree, int id, std::initializer_list<VesselPoint> points);
std::vector<VesselPoint> PointsOf(const ArVesselTree& tree, int id);

/// The ids of the selected vessels in pre-order, as digits.
std::string SelectedIn(const ArVesselTree& tree);

} // namespace vesk::test
