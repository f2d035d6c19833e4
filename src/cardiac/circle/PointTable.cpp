#include "cardiac/circle/PointTable.h"

#include "platform/common/Numbers.h"

#include <cmath>
#include <optional>

namespace vesk
{
namespace
{

constexpr std::size_t kMaximumLineLength = 999;

std::string_view ConsumeLine(std::string_view& text)
{
  std::string_view line = text.substr(0, text.find('\n'));
  text.remove_prefix(std::min(line.size() + 1, text.size()));
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  return line;
}

/// After white space the start of a number is no separator: "10.5 20.5 -30.5" would read as (10.5, 0.5, 30.5).
bool ConsumeSeparator(std::string_view& line)
{
  const std::string_view rest = Trim(line);
  const bool followsSpace = rest.data() != line.data();
  if (rest.empty() || (followsSpace && ConsumeNumber<double>(line)))
    return false;
  line = rest.substr(1);
  return true;
}

bool SkipColumns(std::string_view& line, int count)
{
  for (int column = 0; column < count; ++column)
    if (!ConsumeNumber<double>(line) || !ConsumeSeparator(line))
      return false;
  return true;
}

std::optional<itk::Point<double, 3>> ParsePoint(std::string_view line, int columnsBeforeFlag, int columnsAfterFlag)
{
  if (line.size() > kMaximumLineLength || !SkipColumns(line, columnsBeforeFlag))
    return std::nullopt;
  if (ConsumeNumber<double>(line) != 1.0 || !ConsumeSeparator(line) || !SkipColumns(line, columnsAfterFlag))
    return std::nullopt;

  itk::Point<double, 3> point;
  for (int axis = 0; axis < 3; ++axis)
  {
    const auto coordinate = ConsumeNumber<double>(line);
    if (!coordinate || !std::isfinite(*coordinate) || (axis < 2 && !ConsumeSeparator(line)))
      return std::nullopt;
    point[axis] = *coordinate;
  }
  return point;
}

} // namespace

PointTable ParsePointTable(std::string_view text, int columnsBeforeFlag, int columnsAfterFlag)
{
  PointTable table;
  ConsumeLine(text);
  for (auto line = ConsumeLine(text); line.size() > 1; line = ConsumeLine(text))
  {
    if (const auto point = ParsePoint(line, columnsBeforeFlag, columnsAfterFlag))
      table.points.push_back(*point);
    else
      ++table.invalidLines;
  }
  return table;
}

} // namespace vesk
