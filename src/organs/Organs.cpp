#include "organs/Organs.h"

#include "liver/LiverSchedule.h"
#include "liver/LiverShapeModelInitializer.h"
#include "organs/OrganIcons.h"
#include "organs/OrganSchedules.h"

namespace vesk::organs
{

constexpr Organ kHeartLV{
  .name = "Heart LV",
  .type = "Heart",
  .icon = icons::kHeartLV,
  .archive = "Heart_LV_SM.zip",
  .model = kHeartLVModel,
  .placement = {{1.0, 0.8, 0.8}, 750},
  .schedule = kLeftVentricleSchedule,
};

constexpr Organ kHeartRV{
  .name = "Heart RV",
  .type = "Heart",
  .icon = icons::kHeartRV,
  .archive = "Heart_RV_SM.zip",
  .model = kHeartRVModel,
  .placement = {{0.8, 0.8, 1.0}, 1200},
  .schedule = kRightVentricleSchedule,
};

constexpr Organ kEndocardLV{
  .name = "Endocard LV",
  .type = "Heart",
  .icon = icons::kEndocardLV,
  .archive = "LV_Endocard_SM.zip",
  .model = kEndocardLVModel,
  .placement = {{1.0, 0.8, 0.8}, 450, Placement::Rule::Upright},
  .schedule = kLeftVentricleSchedule,
};

constexpr Organ kEpicardLV{
  .name = "Epicard LV",
  .type = "Heart",
  .icon = icons::kEpicardLV,
  .archive = "LV_Epicard_SM.zip",
  .model = kEpicardLVModel,
  .placement = {{1.0, 0.8, 0.8}, 450, Placement::Rule::Upright},
  .schedule = kLeftVentricleSchedule,
};

constexpr Organ kLiver{
  .name = "Liver",
  .type = "Liver",
  .icon = icons::kLiver,
  .archive = "Liver_SM.zip",
  .model = kLiverModel,
  .placement = {{0.3, 0.45, 0.7}, 3000, Placement::Rule::InWorldBox},
  .schedule = kLiverSchedule,
  .shapeParameters = 15,
  .newInitializer = [] { return ShapeModelInitializer::Pointer(LiverShapeModelInitializer::New()); },
};

constexpr Organ kLeftLung{
  .name = "Lung left",
  .type = "Lung",
  .icon = icons::kLeftLung,
  .archive = "LeftLung_SM.zip",
  .model = kLeftLungModel,
  .placement = {{1.5, 0.65, 1.2}, 2000},
  .schedule = kLungSchedule,
};

constexpr Organ kRightLung{
  .name = "Lung right",
  .type = "Lung",
  .icon = icons::kRightLung,
  .archive = "RightLung_SM.zip",
  .model = kRightLungModel,
  .placement = {{0.6, 0.7, 1.2}, 2200},
  .schedule = kLungSchedule,
};

constexpr Organ kLeftHippocampus{
  .name = "Hippocampus left",
  .type = "Hippocampus",
  .icon = icons::kLeftHippocampus,
  .archive = "Hippocampus_Left_SM.zip",
  .model = kLeftHippocampusModel,
  .placement = {{1.1, 1.0, 1.2}, 540},
  .schedule = kHippocampusSchedule,
};

constexpr Organ kRightHippocampus{
  .name = "Hippocampus right",
  .type = "Hippocampus",
  .icon = icons::kRightHippocampus,
  .archive = "Hippocampus_Right_SM.zip",
  .model = kRightHippocampusModel,
  .placement = {{1.1, 1.0, 1.2}, 540},
  .schedule = kHippocampusSchedule,
};

constexpr Organ kProstate{
  .name = "Prostate",
  .type = "Prostate",
  .icon = icons::kProstate,
  .archive = "Prostate_SM.zip",
  .model = kProstateModel,
  .placement = {{1.0, 1.0, 1.0}, 550},
  .schedule = kProstateSchedule,
};

} // namespace vesk::organs
