#pragma once

#include "organs/Organs.h"
#include "organs/ShapeBasedSegmentationGenerator.h"
#include "platform/common/Factory.h"

namespace vesk
{

/// The generator of one organ, as a class of its own.
template <const Organ& kOrgan, Literal ClassName>
class OrganGenerator : public ShapeBasedSegmentationGenerator
{
public:
  VESK_CLASS_TYPES(OrganGenerator, ShapeBasedSegmentationGenerator);
  VESK_NEW();
  const char* GetNameOfClass() const override { return ClassName.text; }

protected:
  OrganGenerator() : Superclass(kOrgan) {}
  ~OrganGenerator() override { JoinWorker(); }
};

using ShapeBasedHeartLVSegmentation = OrganGenerator<organs::kHeartLV, "ShapeBasedHeartLVSegmentation">;
using ShapeBasedHeartRVSegmentation = OrganGenerator<organs::kHeartRV, "ShapeBasedHeartRVSegmentation">;
using ShapeBasedEndocardLVSegmentation = OrganGenerator<organs::kEndocardLV, "ShapeBasedEndocardLVSegmentation">;
using ShapeBasedEpicardLVSegmentation = OrganGenerator<organs::kEpicardLV, "ShapeBasedEpicardLVSegmentation">;
using ShapeBasedPellis = OrganGenerator<organs::kLiver, "ShapeBasedPellis">;
using ShapeBasedLeftLungSegmentation = OrganGenerator<organs::kLeftLung, "ShapeBasedLeftLungSegmentation">;
using ShapeBasedRightLungSegmentation = OrganGenerator<organs::kRightLung, "ShapeBasedRightLungSegmentation">;
using ShapeBasedHippocampusLeftSegmentation =
  OrganGenerator<organs::kLeftHippocampus, "ShapeBasedHippocampusLeftSegmentation">;
using ShapeBasedHippocampusRightSegmentation =
  OrganGenerator<organs::kRightHippocampus, "ShapeBasedHippocampusRightSegmentation">;
using ShapeBasedProstateSegmentation = OrganGenerator<organs::kProstate, "ShapeBasedProstateSegmentation">;

} // namespace vesk
