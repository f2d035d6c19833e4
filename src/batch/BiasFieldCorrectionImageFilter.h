#pragma once

#include "platform/common/Object.h"

#include <itkArray.h>
#include <itkImageToImageFilter.h>

namespace vesk
{
class Image;
}

namespace itk
{

/// Removes the smooth multiplicative inhomogeneity of an MR image, which it estimates within a mask.
///
/// An update throws itk::ProcessAborted without a mask, and itk::ExceptionObject for a mask of another size, an image
/// that is too thin for the method, and any failure of N3. Other failures of the Legendre method, and an unknown
/// method, are only printed: **ask HasResult before using the output.** With an empty mask, either method warns
/// and corrects nothing.
template <class TInputImage, class TOutputImage>
class BiasFieldCorrectionImageFilter : public ImageToImageFilter<TInputImage, TOutputImage>
{
public:
  VESK_CLASS(BiasFieldCorrectionImageFilter, ImageToImageFilter<TInputImage, TOutputImage>);
  VESK_NEW();

  using FloatImage = Image<float, 3>;

  enum Method : unsigned
  {
    /// A cubic polynomial, fitted where the mask is positive so that the intensities fall into the tissue classes. It
    /// takes minutes for a whole brain. The search is random, but has a fixed seed: the same input gives the same
    /// result.
    Legendre = 0,

    /// Histogram sharpening with a B-spline field, where the mask is 1. This is ITK's **N4**, the successor of N3, with
    /// the fitting levels, iterations and convergence threshold of N3's defaults: four levels of 50 iterations each, to
    /// a change of 0.001. The values differ from those of N3 proper.
    N3 = 1
  };

  /// A Method; Legendre when new.
  itkSetMacro(BFCorrectionMethod, unsigned);
  itkGetConstMacro(BFCorrectionMethod, unsigned);

  /// Paired with the input voxel by voxel, wherever it lies. Null removes the mask.
  void SetMaskImage(const vesk::Image* mask);

  /// Prints the seconds that a run took. On when new.
  itkSetMacro(MeasureTime, bool);
  itkGetConstMacro(MeasureTime, bool);

  /// Legendre method: a run replaces the tissue classes by a single one, that of the whole image. On when new.
  itkSetMacro(EstimateClassStatistics, bool);
  itkGetConstMacro(EstimateClassStatistics, bool);

  /// Legendre method: the mean intensity and the standard deviation of each tissue class.
  itkSetMacro(ClassMeans, Array<double>);
  itkGetConstReferenceMacro(ClassMeans, Array<double>);
  itkSetMacro(ClassSigmas, Array<double>);
  itkGetConstReferenceMacro(ClassSigmas, Array<double>);

  /// Whether the latest run filled the output.
  bool HasResult() const { return m_BiasField.IsNotNull(); }

  /// Null without a result. For N3 it is a factor on the input's grid: output × field = input. For Legendre it is a
  /// logarithm, without origin, spacing or direction: (output + 1) × exp(field) = input + 1.
  virtual FloatImage* GetBiasField() const { return m_BiasField; }

protected:
  BiasFieldCorrectionImageFilter() = default;

  void EnlargeOutputRequestedRegion(DataObject* output) override
  {
    output->SetRequestedRegionToLargestPossibleRegion();
  }
  void GenerateData() override;

private:
  void Correct();
  void RequireMaskFor(const FloatImage& image) const;
  void CorrectWithN3(const FloatImage* image);
  void CorrectWithLegendre(const FloatImage* image);
  bool EstimateSingleClass(const FloatImage* image);

  FloatImage::Pointer m_MaskImage;
  unsigned m_BFCorrectionMethod = Legendre;
  bool m_MeasureTime = true;
  bool m_EstimateClassStatistics = true;
  Array<double> m_ClassMeans = Array<double>(3, 1.0);
  Array<double> m_ClassSigmas = Array<double>(3, 1.0);
  FloatImage::Pointer m_BiasField;
};

extern template class BiasFieldCorrectionImageFilter<Image<float, 3>, Image<float, 3>>;

} // namespace itk
