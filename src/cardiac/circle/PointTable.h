#pragma once

#include <itkPoint.h>

#include <string_view>
#include <vector>

namespace vesk
{

struct PointTable
{
  std::vector<itk::Point<double, 3>> points;
  unsigned int invalidLines = 0; ///< flagged 0, unreadable or too long
};

/// Reads a header line, and then one point from each line up to the first blank one. A line has `columnsBeforeFlag`
/// numbers, a validity flag of 0 or 1, `columnsAfterFlag` numbers, and x, y and z. Each number but the last is followed
/// by one separator, which is any character but white space. That includes the comma, so decimals need a point.
PointTable ParsePointTable(std::string_view text, int columnsBeforeFlag, int columnsAfterFlag);

} // namespace vesk
