#pragma once

#include "platform/pipeline/NonBlockingAlgorithm.h"

namespace vesk
{

/// Base of the background algorithms that work on an image along a line. Its own work is empty.
///
/// The parameter "Input" is an `Image`. "Point1" and "Point2" are the line's ends as `Point3D` in world millimetres;
/// a new algorithm, and one made by `CreateAnother`, has both at the origin.
class LineAlgorithm : public NonBlockingAlgorithm
{
public:
  VESK_CLASS(LineAlgorithm, NonBlockingAlgorithm);
  VESK_NEW_ALGORITHM();

protected:
  LineAlgorithm() = default;

  void Initialize(const NonBlockingAlgorithm* other) override;

  /// Whether "Input" holds an image. Throws `std::invalid_argument` when it was never set.
  bool ReadyToRun() override;

  bool ThreadedUpdateFunction() override { return true; }
};

} // namespace vesk
