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

/// The alias is the name that the one-call liver segmentation reads.
inline constexpr OrganModel kLiverModel{
  "liver", "liver_only_decim90q_normal.bsm", "liver_L2600_T87_GP9_n_CL_GP.bap", 2562,
  5,       "liver_only_decim90q_normal.ssm"};
inline constexpr OrganModel kHeartLVModel{"heart-lv", "LV_L750_T23.bsm", "LV_L750_T23-Gauss_GP7n_cl.bap", 812, 3};
inline constexpr OrganModel kHeartRVModel{"heart-rv", "RV_L1200_T18.bsm", "RV_L1200_T18-Gauss_GP7n_cl.bap", 1212, 4};
inline constexpr OrganModel kEndocardLVModel{"endocard-lv", "LV_Endocard_L1000.bsm", "LV_Endocard_L1000_kNN7_cl.bap",
                                             1002, 3};
inline constexpr OrganModel kEpicardLVModel{"epicard-lv", "LV_Epicard_L1000.bsm", "LV_Epicard_L1000_kNN7_cl.bap", 1002,
                                            3};
inline constexpr OrganModel kLeftLungModel{"lung-left", "LeftLung_L1250_T180.bsm", "LeftLung_L1250_T180-GP7n_cl.bap",
                                           1212, 3};
inline constexpr OrganModel kRightLungModel{"lung-right", "RightLung_L1250_T180.bsm",
                                            "RightLung_L1250_T180-GP7n_cl.bap", 1212, 3};
inline constexpr OrganModel kLeftHippocampusModel{"hippocampus-left", "Hippocampus_Left_L2000_T45_New2.bsm",
                                                  "Hippocampus_Left_L2000_T45_kNN7n_GP_cl.bap", 1962, 3};
inline constexpr OrganModel kRightHippocampusModel{"hippocampus-right", "Hippocampus_Right_L2000_T42.bsm",
                                                   "Hippocampus_Right_L2000_T42_kNN7n_GP_cl.bap", 1962, 3};
inline constexpr OrganModel kProstateModel{"prostate", "Prostate_L642_T93.bsm", "Prostate_L642_T93_kNN7o_G_c.bap", 642,
                                           5};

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
