#pragma once

#include "platform/data/Contour.h"
#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Works out what a stroke means for a 2-D mask, whose object is the pixels above 0. The stroke is split where it
/// crosses the object's border, and each piece between two crossings is judged on its own:
///
/// - one that leaves the object and returns adds the background that it encloses with the object;
/// - one that runs through the object removes all but the largest of the parts into which it cuts it.
///
/// The piece's own pixels go with what it adds or removes. Updating throws without a contour, for an input with more
/// than one slice, and for a vertex that is not finite or absurdly far from the slice.
class CorrectorAlgorithm : public ImageToImageFilter
{
public:
  VESK_CLASS(CorrectorAlgorithm, ImageToImageFilter);
  VESK_NEW();

  static constexpr short kAdded = 1;
  static constexpr short kRemoved = -1;

  /// The stroke, in the world. It is taken as open, and projected onto the slice.
  void SetContour(const Contour* stroke);

  /// The output: an image of shorts on the mask's grid, which is 0 where nothing changes.
  Image* GetDifferenceImage() { return GetOutput(); }

protected:
  CorrectorAlgorithm();

  void GenerateData() override;
};

} // namespace vesk
