#pragma once

#include "batch/Batch.h"

namespace itk
{

/// Measures tissue loss against an atlas of mean intensities and standard deviations.
///
/// Atlas, mask and input files are compared voxel by voxel, so they must lie on one grid; only their sizes are checked.
/// An image that is missing or has another size is logged and ends the run.
class AtrophyAssessor : public Batch
{
public:
  VESK_CLASS(AtrophyAssessor, Batch);
  VESK_NEW();

  itkSetObjectMacro(MeanImage, ImageType);
  itkSetObjectMacro(StdImage, ImageType);

  /// Weights of the voxels, which count only with SetUseMask. The maps truncate them to whole numbers, the index does
  /// not. A voxel of weight 0 counts for nothing, even where the image is no number.
  itkSetObjectMacro(MaskImage, ImageType);
  itkSetMacro(UseMask, bool);

  /// The name of the file of indices, without ".txt".
  itkSetMacro(OutputFileName, std::string);

  /// Neither has any effect on a run.
  itkSetObjectMacro(AtrophyMap, ImageType);
  itkSetMacro(SaveMask, bool);

  /// Writes `<name>AtrophyMap.mhd` for each file, on the mean image's grid: by how many standard deviations a voxel is
  /// darker than the mean, from 0 to 3. A deviation below 1 counts as 1. With SetUseMask each voxel is multiplied by
  /// its whole weight, so a mask of 255 gives maps up to 765.
  bool CreateAtrophyMaps();

  /// Logs the weighted mean of each file, which as a rule is an atrophy map, and writes the lines "name, index". The
  /// index is NaN when all weights are 0.
  bool CalculateGlobalAtrophy();

protected:
  AtrophyAssessor() = default;

private:
  bool IsMaskMissing() const;
  bool MaskFits(const ImageType& image) const;
  ImageType::Pointer MapOf(const ImageType& image) const;
  float IndexOf(const ImageType& map) const;

  ImageType::Pointer m_MeanImage;
  ImageType::Pointer m_StdImage;
  ImageType::Pointer m_AtrophyMap;
  ImageType::Pointer m_MaskImage;
  bool m_SaveMask = false;
  bool m_UseMask = false;
  std::string m_OutputFileName;
};

} // namespace itk
