#pragma once

#include "platform/data/Image.h"

namespace vesk
{

/// An image's grid in the form that ITK's images and files share: one entry for each axis, time being the fourth.
struct ImageLayout
{
  struct Axis
  {
    unsigned extent = 1;
    double origin = 0;
    double spacing = 1;
    std::vector<double> direction; ///< of this axis, with one component for each axis
  };

  std::vector<Axis> axes;

  /// The grid of one time step or, in four dimensions, of all. Throws when the image has more slices than 2-D holds, or
  /// time steps in different places. In two dimensions z is dropped, and a slice that does not lie along x and y keeps
  /// only its spacing.
  static ImageLayout Of(const Image& image, unsigned dimension, unsigned timeStep = 0);

  /// An image of zeros on this grid. Throws when the grid is degenerate.
  Image::Pointer MakeImage(PixelType type) const;
};

} // namespace vesk
