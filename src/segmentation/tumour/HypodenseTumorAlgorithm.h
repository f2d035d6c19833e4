#pragma once

#include "segmentation/tumour/LineAlgorithm.h"

namespace vesk
{

/// Segments the dark lesion that the line is drawn across, in the first time step, with
/// `itk::HypodenseTumorSegmentationFilter`.
///
/// It works in a cube around the line's middle, whose edge is the line's length, but at least 5 mm, plus 10 mm, plus
/// 5 %. The parameter "Output" then is an `Image` of unsigned char over that part of the input: 1 on the lesion and 0
/// elsewhere, or all 0 when there is none.
///
/// When the lesion goes on beyond faces of the cube, "Output" is only a part of it, often far less than the part
/// within the cube; the parameter "Cut at faces" then names those faces (a string such as "-z, +z", world axes), and
/// is empty otherwise. The run also warns in the log.
///
/// A run fails, and leaves "Output" null, when the cube reaches beyond the image, the pixel type is not supported, or
/// the filter throws.
class HypodenseTumorAlgorithm : public LineAlgorithm
{
public:
  static constexpr const char* kCutAtFacesParameter = "Cut at faces";

  VESK_CLASS(HypodenseTumorAlgorithm, LineAlgorithm);
  VESK_NEW_ALGORITHM();

  /// Does the work on the calling thread. Throws `std::invalid_argument` for a missing parameter.
  bool ThreadedUpdateFunction() override;

protected:
  HypodenseTumorAlgorithm() = default;

  /// False also when "Input" was never set.
  bool ReadyToRun() override;
};

} // namespace vesk
