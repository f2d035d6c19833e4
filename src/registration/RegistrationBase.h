#pragma once

#include "registration/RegistrationObserver.h"

#include <itkImage.h>
#include <itkRegularStepGradientDescentOptimizer.h>
#include <itkTransform.h>

#include <memory>

namespace itk
{
template <typename TFixedImage, typename TMovingImage>
class ImageToImageMetric;
template <typename TInputImage, typename TCoordRep>
class InterpolateImageFunction;
class ProcessObject;
} // namespace itk

/// Registers a moving image onto a fixed one at full resolution, and resamples it onto the fixed grid.
///
/// Unless the caller sets other components, an affine transform is fitted by gradient descent on Mattes mutual
/// information, starting from the translation that aligns the centres of the two grids. It finds a shift, but not a
/// turn: its matrix stays within a few thousandths of the identity for a turn of 2° to 10° about the image's centre,
/// and the run still reports that it converged. Progress and result are printed to standard output. Copies share their
/// images, components and parameters.
class RegistrationBase
{
public:
  static constexpr unsigned int Dimension = 3;

  using ImageType = itk::Image<double, Dimension>;
  using MetricType = itk::ImageToImageMetric<ImageType, ImageType>;
  using TransformType = itk::Transform<double, Dimension, Dimension>;
  using OptimizerType = itk::RegularStepGradientDescentOptimizer;
  using InterpolatorType = itk::InterpolateImageFunction<ImageType, double>;

  /// Settings of the metric and the optimizer that a run creates; they do not touch components that it keeps.
  struct Parameters
  {
    double minimumStepLength = 0.1;
    double maximumStepLength = 2.5;
    unsigned int numberOfIterations = 25;
    unsigned int samplePercentage = 4; ///< share of the fixed image's voxels that the metric samples
    unsigned int numberOfHistogramBins = 50;
  };

  RegistrationBase();
  RegistrationBase(const RegistrationBase&);
  RegistrationBase& operator=(const RegistrationBase&);
  virtual ~RegistrationBase();

  void setFixedImage(ImageType* image) { m_FixedImage = image; }
  void setMovingImage(ImageType* image) { m_MovingImage = image; }
  void setMetric(MetricType* metric);
  void setOptimizer(OptimizerType* optimizer) { m_Optimizer = optimizer; }

  /// A transform of 12 parameters is started as an affine one, one of 3 as a translation. Any other starts with all
  /// parameters 0, which suits rigid transforms but none that has a scale.
  void setTransform(TransformType* transform) { m_Transform = transform; }

  /// Holds until the next run, which always interpolates linearly.
  void setInterpolator(InterpolatorType* interpolator);

  /// Three values in millimetres, read by MultiResolutionRegistration only. The caller keeps the array alive.
  void setFixedImageSpacing(const float* spacing) { m_FixedImageSpacing = spacing; }
  void setMovingImageSpacing(const float* spacing) { m_MovingImageSpacing = spacing; }

  Parameters& getParameters() { return *m_Parameters; }
  ImageType::Pointer getFixedImage() const { return m_FixedImage; }
  ImageType::Pointer getMovingImage() const { return m_MovingImage; }

  /// The moving image on the fixed grid; null before the first run.
  ImageType::Pointer getRegisteredImage() const { return m_RegisteredImage; }

  /// Maps world points of the fixed image to world points of the moving image.
  TransformType::Pointer GetVtkTransform() const { return m_Transform; }

  RegistrationObserver::Pointer GetObserverObject() const { return m_Observer; }

  /// Runs the registration and resamples the moving image. Throws itk::ExceptionObject when an image is missing.
  ///
  /// Returns false when ITK gave up, as it does when the images drift apart, or when the optimizer used up its
  /// iterations before its step became small enough. The reason is then printed, and the moving image is still
  /// resampled, with the transform as the optimizer left it.
  bool registerImages();

  /// Any image in the moving image's frame, interpolated linearly on the fixed grid. Voxels that map outside it get
  /// the moving image's minimum. Throws itk::ExceptionObject when an image or the transform is missing.
  ImageType::Pointer resampleImage(const ImageType* image) const;

protected:
  /// The modes of GetInitialTranslationParameters().
  enum CentreMode : int
  {
    GeometricCentres = 0,
    CentresOfMass = 1
  };

  /// Creates the transform, the metric and the optimizer, each unless there is one already.
  virtual void initialize();

  /// Fits m_Transform; false when ITK gave up or the fit did not converge.
  virtual bool computeRegistration();

  void resampleMovingImage();

  /// From the centre of the fixed image to that of the moving image, in millimetres.
  itk::Array<double> GetInitialTranslationParameters(int mode) const;

  /// Mattes mutual information, sampled at the same voxels in every run.
  void createMetric();

  /// A minimising gradient descent. A parameter moves the faster, the smaller its scale is.
  void createOptimizer(const OptimizerType::ScalesType& scales);

  void printOptimizerState() const;

  /// False, and says so, when the optimizer stopped at its iteration limit.
  bool hasConverged() const;

  std::shared_ptr<Parameters> m_Parameters;
  RegistrationObserver::Pointer m_Observer;
  itk::SmartPointer<itk::ProcessObject> m_Registration; ///< the method of the latest run
  itk::SmartPointer<MetricType> m_Metric;
  TransformType::Pointer m_Transform;
  OptimizerType::Pointer m_Optimizer;
  itk::SmartPointer<InterpolatorType> m_Interpolator;
  ImageType::Pointer m_FixedImage;
  ImageType::Pointer m_MovingImage;
  ImageType::Pointer m_RegisteredImage;
  const float* m_FixedImageSpacing = nullptr;
  const float* m_MovingImageSpacing = nullptr;

private:
  void requireImages() const;
  void initializeMetric();
  TransformType::ParametersType initialTransformParameters() const;
};
