#pragma once

#include "platform/data/Image.h"

#include <memory>

namespace vesk
{

/// The region that a front reaches in a 2-D image when it starts at one pixel and slows down at edges. Its speed is a
/// sigmoid of the gradient magnitude after edge-preserving smoothing, and at most 1 mm per unit of time.
///
/// A change of a setting repeats only the stages that come after it. Settings outlast a change of the image.
class FastMarchingRegion
{
public:
  /// The front stops at this time, so a later `SetLatestArrival` gains next to nothing.
  static constexpr double kStoppingTime = 300;

  FastMarchingRegion();
  ~FastMarchingRegion();

  /// Shares the pixels where they are doubles. Throws for an unsupported pixel type.
  void SetSeed(const Image& slice, const Index3D& pixel);

  /// The speed is one half at the gradient `beta`, and falls with the gradient while `alpha` is negative. At first they
  /// are -0.5 and 3.
  void SetSigmoid(double alpha, double beta);

  /// 100 at first.
  void SetLatestArrival(double time);

  /// A mask of unsigned char, in the slice's place. The pixels that are reached before time 1, and so the seed, are a
  /// hole in it. Throws without a seed.
  Image::Pointer Compute();

private:
  struct Filters;

  std::unique_ptr<Filters> m_Filters;
  Geometry3D::ConstPointer m_SliceGeometry;
};

} // namespace vesk
