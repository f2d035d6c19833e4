#include "vessels/skeleton/SimplePointEvaluator.h"

namespace
{

using Mask = Neighbourhood26::Mask;

/// For each neighbour, the neighbours that touch it.
constexpr auto kTouching = [] {
  std::array<Mask, Neighbourhood26::kSize> touching{};
  for (int i = 0; i < Neighbourhood26::kSize; ++i)
    touching[i] = Neighbourhood26::where([i](ShortVector other) {
      const ShortVector d = other - Neighbourhood26::kOffsets[i];
      return d.x * d.x <= 1 && d.y * d.y <= 1 && d.z * d.z <= 1;
    });
  return touching;
}();

/// Takes the voxels as closed cubes, and counts vertices − edges + faces − cubes round the vertex in the middle of the
/// block. An edge is shared with one other vertex, a face with three and a cube with seven.
constexpr int eulerContribution(unsigned block)
{
  // The cubes that hold each of the six edges at the vertex. Two edges on different axes span a face.
  constexpr unsigned kCubesAtEdge[] = {0x55, 0xaa, 0x33, 0xcc, 0x0f, 0xf0};
  int edges = 0;
  int faces = 0;
  for (int i = 0; i < 6; ++i)
  {
    edges += (block & kCubesAtEdge[i]) != 0;
    for (int j = 0; j < i; ++j)
      faces += (block & kCubesAtEdge[i] & kCubesAtEdge[j]) != 0;
  }
  return 8 * (block != 0) - 4 * edges + 2 * faces - std::popcount(block);
}

constexpr auto kEulerContributions = [] {
  std::array<std::int8_t, 256> table{};
  for (unsigned block = 0; block < table.size(); ++block)
    table[block] = static_cast<std::int8_t>(eulerContribution(block));
  return table;
}();

// With a bit for the centre, the neighbourhood is a cube of 27 bits whose axes have the strides 1, 3 and 9.
constexpr Mask kCentre = Mask{1} << 13;
constexpr std::array kFirstBitOfOctant{0, 1, 3, 4, 9, 10, 12, 13};

constexpr Mask openCentre(Mask neighbours)
{
  return (neighbours & (kCentre - 1)) | (neighbours & ~(kCentre - 1)) << 1;
}

constexpr std::uint8_t octant(Mask cube, int firstBit)
{
  const auto row = [&](int offset) { return cube >> (firstBit + offset) & 0b11; };
  return static_cast<std::uint8_t>(row(0) | row(3) << 2 | row(9) << 4 | row(12) << 6);
}

template <class Evaluator>
void replaceUnlessNull(std::unique_ptr<Evaluator>& held, std::unique_ptr<Evaluator> replacement)
{
  if (replacement)
    held = std::move(replacement);
}

} // namespace

bool RecursiveNeighbourhoodConnectionEvaluator::isConnected(const Neighbourhood26& neighbours) const
{
  const Mask objects = neighbours.getObjects();
  Mask front = std::bit_floor(objects);
  Mask unreached = objects & ~front;
  while (front != 0 && unreached != 0)
  {
    const Mask reached = kTouching[std::countr_zero(front)] & unreached;
    front = (front & (front - 1)) | reached;
    unreached &= ~reached;
  }
  return objects != 0 && unreached == 0;
}

bool LobregtEulerCharacteristicEvaluator::changesEulerCharacteristic(const Neighbourhood26& neighbours) const
{
  const Mask without = openCentre(neighbours.getObjects());
  int change = 0;
  for (const int firstBit : kFirstBitOfOctant)
    change += getOctantValue(octant(without | kCentre, firstBit)) - getOctantValue(octant(without, firstBit));
  return change != 0;
}

int LobregtEulerCharacteristicEvaluator::getOctantValue(std::uint8_t block)
{
  return kEulerContributions[block];
}

bool SimpleEndpointEvaluator::isEndpoint(const Neighbourhood26& neighbours) const
{
  return neighbours.countObjects() <= 1;
}

bool SelleSimplePointEvaluator::isSimplePoint(const Neighbourhood26& neighbours) const
{
  return m_Connection->isConnected(neighbours) && !m_Euler->changesEulerCharacteristic(neighbours) &&
         !m_Endpoint->isEndpoint(neighbours);
}

void SelleSimplePointEvaluator::setNeighbourhoodConnectionEvaluator(
  std::unique_ptr<NeighbourhoodConnectionEvaluator> evaluator)
{
  replaceUnlessNull(m_Connection, std::move(evaluator));
}

void SelleSimplePointEvaluator::setEulerCharacteristicEvaluator(std::unique_ptr<EulerCharacteristicEvaluator> evaluator)
{
  replaceUnlessNull(m_Euler, std::move(evaluator));
}

void SelleSimplePointEvaluator::setEndpointEvaluator(std::unique_ptr<EndpointEvaluator> evaluator)
{
  replaceUnlessNull(m_Endpoint, std::move(evaluator));
}
