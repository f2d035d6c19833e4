#include "organs/OrganTools.h"

namespace vesk
{
namespace
{

const RegisterAtLoad<ShapeBasedHeartLVSegmentationToolFactory, ShapeBasedEndocardLVSegmentationToolFactory,
                     ShapeBasedEpicardLVSegmentationToolFactory, ShapeBasedPellisToolFactory,
                     ShapeBasedLeftLungSegmentationToolFactory, ShapeBasedRightLungSegmentationToolFactory,
                     ShapeBasedHippocampusRightSegmentationToolFactory,
                     ShapeBasedHippocampusLeftSegmentationToolFactory>
  kOrganTools;

} // namespace
} // namespace vesk
