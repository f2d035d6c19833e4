#pragma once

#include "organs/OrganGenerators.h"
#include "organs/ShapeModelTool.h"

namespace vesk
{

/// The tool of one organ. All report the class name "ShapeModelTool", so that one panel serves them.
template <class TGenerator>
class OrganTool : public ShapeModelTool
{
public:
  VESK_CLASS_TYPES(OrganTool, ShapeModelTool);
  VESK_NEW();

protected:
  OrganTool() : Superclass(TGenerator::New()) {}
};

using ShapeBasedHeartLVSegmentationTool = OrganTool<ShapeBasedHeartLVSegmentation>;
using ShapeBasedEndocardLVSegmentationTool = OrganTool<ShapeBasedEndocardLVSegmentation>;
using ShapeBasedEpicardLVSegmentationTool = OrganTool<ShapeBasedEpicardLVSegmentation>;
using ShapeBasedPellisTool = OrganTool<ShapeBasedPellis>;
using ShapeBasedLeftLungSegmentationTool = OrganTool<ShapeBasedLeftLungSegmentation>;
using ShapeBasedRightLungSegmentationTool = OrganTool<ShapeBasedRightLungSegmentation>;
using ShapeBasedHippocampusRightSegmentationTool = OrganTool<ShapeBasedHippocampusRightSegmentation>;
using ShapeBasedHippocampusLeftSegmentationTool = OrganTool<ShapeBasedHippocampusLeftSegmentation>;

// All are registered when the library is loaded.
using ShapeBasedHeartLVSegmentationToolFactory =
  ToolFactory<ShapeBasedHeartLVSegmentationTool, "ShapeBasedHeartLVSegmentationTool", "Heart LV">;
using ShapeBasedEndocardLVSegmentationToolFactory =
  ToolFactory<ShapeBasedEndocardLVSegmentationTool, "ShapeBasedEndocardLVSegmentationTool", "Endocard LV">;
using ShapeBasedEpicardLVSegmentationToolFactory =
  ToolFactory<ShapeBasedEpicardLVSegmentationTool, "ShapeBasedEpicardLVSegmentationTool", "Epicard LV">;
using ShapeBasedPellisToolFactory = ToolFactory<ShapeBasedPellisTool, "ShapeBasedPellisTool", "Liver">;
using ShapeBasedLeftLungSegmentationToolFactory =
  ToolFactory<ShapeBasedLeftLungSegmentationTool, "ShapeBasedLeftLungSegmentationTool", "Lung left">;
using ShapeBasedRightLungSegmentationToolFactory =
  ToolFactory<ShapeBasedRightLungSegmentationTool, "ShapeBasedRightLungSegmentationTool", "Lung right">;
using ShapeBasedHippocampusRightSegmentationToolFactory =
  ToolFactory<ShapeBasedHippocampusRightSegmentationTool, "ShapeBasedHippocampusRightSegmentationTool",
              "Hippocampus right">;
using ShapeBasedHippocampusLeftSegmentationToolFactory =
  ToolFactory<ShapeBasedHippocampusLeftSegmentationTool, "ShapeBasedHippocampusLeftSegmentationTool",
              "Hippocampus left">;

} // namespace vesk
