#include "benchmarks/Comparison.h"
#include "liver/Grids.h"
#include "liver/ShapeBasedPellisFilter.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"

#include <itkGradientAnisotropicDiffusionImageFilter.h>

namespace vesk::bench
{
namespace
{

constexpr itk::Size<3> kClinicalSize{512, 512, 300};
constexpr unsigned int kTrainingCases = 16;
constexpr unsigned int kUnseenPatient = 100;

ShapeBasedPellisFilter::Pointer DriverWithTrainedModel()
{
  ShapeModelTrainer trainer(TrainingSettings::For(kLiverModel));
  for (unsigned int seed = 0; seed < kTrainingCases; ++seed)
  {
    const phantoms::Torso torso = phantoms::VaryingTorso(seed);
    trainer.AddCase(*torso.ct, *torso.liver);
  }
  const TemporaryDirectory models;
  trainer.Train().Write(kLiverModel, models.Path());

  auto driver = ShapeBasedPellisFilter::New();
  StandardFileLocations::GetInstance()->AddDirectoryForSearch(models.Path());
  const bool loaded = driver->LoadShapeModel();
  StandardFileLocations::GetInstance()->RemoveDirectoryForSearch(models.Path());
  if (!loaded)
    VESK_THROW_FROM("liver", "The trained model does not load.");
  return driver;
}

/// The image processing that no search of this kind can do without.
void BuildPyramidAndSmooth(const SearchImage& ct)
{
  const auto pyramid = ImagePyramid::New();
  pyramid->SetInput(&ct);
  pyramid->SetNumberOfLevels(5);
  pyramid->SetStartingShrinkFactors(32);
  pyramid->Update();

  using RealImage = itk::Image<float, 3>;
  const auto diffusion = itk::GradientAnisotropicDiffusionImageFilter<RealImage, RealImage>::New();
  diffusion->SetInput(Resample(ct, *Subsampled(ct, 2)));
  diffusion->SetNumberOfIterations(2);
  diffusion->SetTimeStep(0.0625);
  diffusion->UseImageSpacingOff();
  diffusion->Update();
}

const Comparison kLiver("liver", /*target=*/3.0, [] {
  const auto driver = DriverWithTrainedModel();
  const auto ct = phantoms::VaryingTorso(kUnseenPatient, {.size = kClinicalSize}).ct;
  const auto segment = [=] {
    // A new image in each round, or the driver would keep its pyramid.
    driver->SetInput(ITKImageImport(ct));
    driver->InitializeLiverTransform();
    driver->Update();
  };
  return Contestants{.ours = segment, .peer = [=] { BuildPyramidAndSmooth(*ct); }};
});

} // namespace
} // namespace vesk::bench
