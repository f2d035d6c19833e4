#pragma once

#include "batch/Batch.h"

#include <itkArray.h>

#include <optional>

namespace itk
{

/// Runs BiasFieldCorrectionImageFilter over a list of files.
class BiasFieldCorrectionBatch : public Batch
{
public:
  VESK_CLASS(BiasFieldCorrectionBatch, Batch);
  VESK_NEW();

  using MaskImageType = Image<unsigned char, 3>;

  /// Numbered the other way round than in the filter. Every value but 0 means Legendre.
  enum MethodType : int
  {
    N3 = 0,
    Legendre = 1
  };

  /// N3 when new.
  itkSetMacro(Method, MethodType);

  /// On: the mask of SetMaskImage serves all files. Off, as when new: a file's mask is what exceeds its Otsu threshold.
  itkSetMacro(UserDefinedMask, bool);
  itkSetObjectMacro(MaskImage, MaskImageType);

  /// Legendre method: one file for each tissue class, of the images' size, in which at least two voxels are 1.
  void SetMaskNames(std::vector<std::string> maskNames) { m_MaskNames = std::move(maskNames); }

  /// Writes `<name>BFCorrected.mhd` for each file, and the lines "name, seconds" to "time.txt". A mask that is missing
  /// or unusable, or a correction that fails, is logged and ends the run.
  bool StartCorrection();

protected:
  BiasFieldCorrectionBatch() = default;

private:
  using ClassMasks = std::vector<MaskImageType::Pointer>;

  /// None for N3; empty when one cannot be read.
  std::optional<ClassMasks> ReadClassMasks() const;

  /// Logs the reason and returns false when a mask does not do for the image.
  bool CalculateStatistics(const ImageType& image, const ClassMasks& masks, Array<double>& means,
                           Array<double>& sigmas) const;

  Outcome Correct(const InputFile& file, const ClassMasks& classMasks, std::ostream& times) const;

  bool m_UserDefinedMask = false;
  MaskImageType::Pointer m_MaskImage;
  std::vector<std::string> m_MaskNames;
  MethodType m_Method = N3;
};

} // namespace itk
