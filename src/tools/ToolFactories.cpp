#include "tools/HomogeneousTumorSegmentationContourTool.h"
#include "tools/InteractiveSurfaceTool.h"
#include "tools/PlaneVOITool.h"
#include "tools/SeedPointCorrectionTool.h"

namespace vesk
{
namespace
{

const RegisterAtLoad<PlaneVOIToolFactory, HomogeneousTumorSegmentationContourToolFactory, InteractiveSurfaceToolFactory,
                     SeedPointCorrectionToolFactory>
  kRegistration;

} // namespace
} // namespace vesk
