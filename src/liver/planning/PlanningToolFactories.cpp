#include "liver/planning/ResectionPlaneTools.h"
#include "liver/planning/SegmentationCorrectionTool.h"
#include "liver/planning/VesselSegmentationTool.h"

namespace vesk
{
namespace
{

const RegisterAtLoad<SegmentationCorrectionToolFactory, ResectionPlaneTranslationToolFactory,
                     ResectionPlaneRotationToolFactory, ResectionPlaneDeformationToolFactory,
                     VesselSegmentationToolFactory>
  kPlanningTools;

} // namespace
} // namespace vesk
