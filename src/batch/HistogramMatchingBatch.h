#pragma once

#include "batch/Batch.h"

#include <itkHistogram.h>

namespace itk
{

/// Brings the intensities of brain MR images onto a common scale, without a reference image.
///
/// Each image is rescaled linearly to a fixed range, and then multiplied by the factor that moves the peak of its
/// brightest tissue to 100.
class HistogramMatchingBatch : public Batch
{
public:
  VESK_CLASS(HistogramMatchingBatch, Batch);
  VESK_NEW();

  /// The range of the first rescaling; 0 to 255 when new.
  itkSetMacro(Min, int);
  itkSetMacro(Max, int);

  /// Neither has any effect on a run.
  itkSetMacro(NumberOfHistogramLevels, int);
  itkSetMacro(NumberOfMatchPoints, int);

  /// Writes `<name>HistogramMatched.mhd` for each file, and prints its factor. Factors below 0.75 or above 1.25 are
  /// listed in "outliers.txt" as "name factor". A file whose factor is not finite, as for a constant image, gets only
  /// that line.
  bool StartMatching();

protected:
  HistogramMatchingBatch() = default;

  /// The intensity of the right-most of 256 bins that tops the three on either side and is more than half as high as
  /// the highest bin outside the background. Without such a bin, the centre of the lowest one. NaN is not counted.
  static float FindRightPeak(const vesk::Image* image);

  /// Prints one line for each bin of the first dimension to standard output: the bin's index, its frequency and its
  /// centre, as "3, 120, 7.5". Nothing in a run calls it; it shows what FindRightPeak saw.
  static void PrintHistogram(const Statistics::Histogram<double>* histogram);

private:
  Outcome Match(const InputFile& file, std::ostream& outliers) const;

  int m_Min = 0;
  int m_Max = 255;
  int m_NumberOfHistogramLevels = 64;
  int m_NumberOfMatchPoints = 12;
};

} // namespace itk
