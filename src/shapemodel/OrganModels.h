#pragma once

#include <array>
#include <string_view>

namespace vesk
{

/// The model files of one organ: what the trainer writes, and what the organ's segmentation looks for.
struct OrganModel
{
  const char* organ; ///< as given on the command line
  const char* shapeFile;
  const char* appearanceFile;
  /// A pose's scale grows with the root of the landmark count, so the organ's fixed placement suits only this one.
  unsigned int landmarks;
  /// How many resolutions the organ's schedule needs.
  unsigned int levels;
  /// A second name for the same shape file, or null.
  const char* shapeFileAlias = nullptr;
};

/// The liver tool reads the `.bsm` name and the one-call liver segmentation the alias; the two are one format, so the
/// trainer writes the same shape under both names.
inline constexpr OrganModel kLiverModel{
  .organ = "liver",
  .shapeFile = "liver_only_decim90q_normal.bsm",
  .appearanceFile = "liver_L2600_T87_GP9_n_CL_GP.bap",
  .landmarks = 2562,
  .levels = 5,
  .shapeFileAlias = "liver_only_decim90q_normal.ssm",
};

inline constexpr OrganModel kHeartLVModel{
  .organ = "heart-lv",
  .shapeFile = "LV_L750_T23.bsm",
  .appearanceFile = "LV_L750_T23-Gauss_GP7n_cl.bap",
  .landmarks = 812,
  .levels = 3,
};

inline constexpr OrganModel kHeartRVModel{
  .organ = "heart-rv",
  .shapeFile = "RV_L1200_T18.bsm",
  .appearanceFile = "RV_L1200_T18-Gauss_GP7n_cl.bap",
  .landmarks = 1212,
  .levels = 4,
};

inline constexpr OrganModel kEndocardLVModel{
  .organ = "endocard-lv",
  .shapeFile = "LV_Endocard_L1000.bsm",
  .appearanceFile = "LV_Endocard_L1000_kNN7_cl.bap",
  .landmarks = 1002,
  .levels = 3,
};

inline constexpr OrganModel kEpicardLVModel{
  .organ = "epicard-lv",
  .shapeFile = "LV_Epicard_L1000.bsm",
  .appearanceFile = "LV_Epicard_L1000_kNN7_cl.bap",
  .landmarks = 1002,
  .levels = 3,
};

inline constexpr OrganModel kLeftLungModel{
  .organ = "lung-left",
  .shapeFile = "LeftLung_L1250_T180.bsm",
  .appearanceFile = "LeftLung_L1250_T180-GP7n_cl.bap",
  .landmarks = 1212,
  .levels = 3,
};

inline constexpr OrganModel kRightLungModel{
  .organ = "lung-right",
  .shapeFile = "RightLung_L1250_T180.bsm",
  .appearanceFile = "RightLung_L1250_T180-GP7n_cl.bap",
  .landmarks = 1212,
  .levels = 3,
};

inline constexpr OrganModel kLeftHippocampusModel{
  .organ = "hippocampus-left",
  .shapeFile = "Hippocampus_Left_L2000_T45_New2.bsm",
  .appearanceFile = "Hippocampus_Left_L2000_T45_kNN7n_GP_cl.bap",
  .landmarks = 1962,
  .levels = 3,
};

inline constexpr OrganModel kRightHippocampusModel{
  .organ = "hippocampus-right",
  .shapeFile = "Hippocampus_Right_L2000_T42.bsm",
  .appearanceFile = "Hippocampus_Right_L2000_T42_kNN7n_GP_cl.bap",
  .landmarks = 1962,
  .levels = 3,
};

inline constexpr OrganModel kProstateModel{
  .organ = "prostate",
  .shapeFile = "Prostate_L642_T93.bsm",
  .appearanceFile = "Prostate_L642_T93_kNN7o_G_c.bap",
  .landmarks = 642,
  .levels = 5,
};

inline constexpr std::array kOrganModels{
  kLiverModel,    kHeartLVModel,   kHeartRVModel,         kEndocardLVModel,       kEpicardLVModel,
  kLeftLungModel, kRightLungModel, kLeftHippocampusModel, kRightHippocampusModel, kProstateModel};

/// Null for an organ that has no model.
constexpr const OrganModel* FindOrganModel(std::string_view organ)
{
  for (const OrganModel& model : kOrganModels)
    if (organ == model.organ)
      return &model;
  return nullptr;
}

} // namespace vesk
