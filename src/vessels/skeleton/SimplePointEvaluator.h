#pragma once

#include "vessels/skeleton/Neighbourhood.h"

#include <memory>

// Whether thinning may delete a voxel, judged by its neighbours alone. The object is 26-connected, the background
// 6-connected.

class NeighbourhoodConnectionEvaluator
{
public:
  virtual ~NeighbourhoodConnectionEvaluator() = default;

  /// Whether the object neighbours form exactly one component without the centre.
  virtual bool isConnected(const Neighbourhood26& neighbours) const = 0;
};

class RecursiveNeighbourhoodConnectionEvaluator : public NeighbourhoodConnectionEvaluator
{
public:
  bool isConnected(const Neighbourhood26& neighbours) const override;
};

class EulerCharacteristicEvaluator
{
public:
  virtual ~EulerCharacteristicEvaluator() = default;

  /// Whether deleting the centre changes the number of components − tunnels + cavities.
  virtual bool changesEulerCharacteristic(const Neighbourhood26& neighbours) const = 0;
};

/// Sums the contributions of the eight 2×2×2 blocks that hold the centre (Lobregt, Verbeek and Groen, 1980).
class LobregtEulerCharacteristicEvaluator : public EulerCharacteristicEvaluator
{
public:
  bool changesEulerCharacteristic(const Neighbourhood26& neighbours) const override;

  /// Eight times a block's contribution to the Euler characteristic. Bit x + 2·y + 4·z tells whether the block's voxel
  /// (x, y, z) is object; the axes may be taken in any order and direction.
  static int getOctantValue(std::uint8_t block);
};

class EndpointEvaluator
{
public:
  virtual ~EndpointEvaluator() = default;

  virtual bool isEndpoint(const Neighbourhood26& neighbours) const = 0;
};

/// An end point has at most one object neighbour.
class SimpleEndpointEvaluator : public EndpointEvaluator
{
public:
  bool isEndpoint(const Neighbourhood26& neighbours) const override;
};

class SimplePointEvaluator
{
public:
  virtual ~SimplePointEvaluator() = default;

  virtual bool isSimplePoint(const Neighbourhood26& neighbours) const = 0;
};

/// A voxel is simple when deleting it keeps the topology and does not shorten a line.
class SelleSimplePointEvaluator : public SimplePointEvaluator
{
public:
  bool isSimplePoint(const Neighbourhood26& neighbours) const override;

  // Null is ignored.
  void setNeighbourhoodConnectionEvaluator(std::unique_ptr<NeighbourhoodConnectionEvaluator> evaluator);
  void setEulerCharacteristicEvaluator(std::unique_ptr<EulerCharacteristicEvaluator> evaluator);
  void setEndpointEvaluator(std::unique_ptr<EndpointEvaluator> evaluator);

private:
  std::unique_ptr<NeighbourhoodConnectionEvaluator> m_Connection =
    std::make_unique<RecursiveNeighbourhoodConnectionEvaluator>();
  std::unique_ptr<EulerCharacteristicEvaluator> m_Euler = std::make_unique<LobregtEulerCharacteristicEvaluator>();
  std::unique_ptr<EndpointEvaluator> m_Endpoint = std::make_unique<SimpleEndpointEvaluator>();
};
