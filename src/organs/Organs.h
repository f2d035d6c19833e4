#pragma once

#include "organs/Placement.h"
#include "shapemodel/OrganModels.h"
#include "shapesearch/SearchSchedule.h"

#include <itkSmartPointer.h>

namespace vesk
{

class ShapeModelInitializer;

/// All that sets one organ's segmentation apart from another's.
struct Organ
{
  const char* name; ///< for the user
  const char* type; ///< the result's "organ type"
  const char* const* icon;
  const char* archive; ///< under which the model server offers the model's files
  OrganModel model;
  Placement placement;
  std::span<const SearchStage> schedule;
  unsigned int shapeParameters = 10;

  /// Makes what finds the organ in a scan. Null for an organ that the user places.
  itk::SmartPointer<ShapeModelInitializer> (*newInitializer)() = nullptr;
};

namespace organs
{

extern const Organ kHeartLV;
extern const Organ kHeartRV;
extern const Organ kEndocardLV;
extern const Organ kEpicardLV;
extern const Organ kLiver;
extern const Organ kLeftLung;
extern const Organ kRightLung;
extern const Organ kLeftHippocampus;
extern const Organ kRightHippocampus;
extern const Organ kProstate;

} // namespace organs
} // namespace vesk
