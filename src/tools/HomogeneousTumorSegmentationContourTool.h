#pragma once

#include "tools/TumorSegmentationContourTool.h"

namespace vesk
{

/// For lesions of roughly one grey value: a graph cut between the core of the outline and the faces of the box. The
/// lesion is a mask of unsigned char. An exception of the filters leaves the release, for the tool manager to report.
class HomogeneousTumorSegmentationContourTool : public TumorSegmentationContourTool
{
public:
  VESK_CLASS(HomogeneousTumorSegmentationContourTool, TumorSegmentationContourTool);
  VESK_NEW();

  const char* const* GetXPM() const override;
  const char* GetName() const override { return "Homogeneous Tumor"; }

protected:
  HomogeneousTumorSegmentationContourTool() = default;

  /// Null when the outline or its box is too small or too thin: see `lesion::CalculateSeeds`.
  Image::Pointer CreateSeedsImage(const Image* reference, const Vector3D& maxDistanceVector) override;
  Image::Pointer CalculateSegmentation(const Image* cropped, const Image* seeds) override;
};

using HomogeneousTumorSegmentationContourToolFactory =
  ToolFactory<HomogeneousTumorSegmentationContourTool, "HomogeneousTumorSegmentationContourTool",
              "Homogeneous Tumor Tool">;

} // namespace vesk
