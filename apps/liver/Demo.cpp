#include "apps/liver/Demo.h"

#include "apps/liver/SegmentLiverFile.h"
#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/common/Error.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"

#include <iostream>

namespace vesk
{
namespace
{

// One more than the 15 modes that the liver's schedule uses.
constexpr unsigned int kTrainingTorsos = 16;
constexpr unsigned int kUnseenTorso = 100;
constexpr double kLeastDice = 0.95;

void TrainModel(const std::filesystem::path& directory)
{
  std::cout << "Training the demo's model on " << kTrainingTorsos << " synthetic torsos " << std::flush;
  ShapeModelTrainer trainer(TrainingSettings::For(kLiverModel));
  for (unsigned int seed = 0; seed < kTrainingTorsos; ++seed)
  {
    const phantoms::Torso torso = phantoms::VaryingTorso(seed);
    trainer.AddCase(*torso.ct, *torso.liver);
    std::cout << '.' << std::flush;
  }
  std::cout << std::endl;
  trainer.Train().Write(kLiverModel, directory);
}

} // namespace

void RunDemo(const std::filesystem::path& directory)
{
  const std::filesystem::path models = directory / "models";
  if (!HasLiverModel(models))
    TrainModel(models);

  const phantoms::Torso torso = phantoms::VaryingTorso(kUnseenTorso, {.bump = true});
  WriteImageFile(*ITKImageImport(torso.ct), directory / "ct.nii");
  const auto liver = SegmentLiverFile(directory / "ct.nii", directory / "liver.nii", models);

  const double dice = Dice(*liver, *torso.liver);
  std::cout << "Dice " << FormatFixed(dice, 3) << std::endl;
  if (dice < kLeastDice)
    VESK_THROW_FROM("demo", "The mask misses the known liver: the Dice should be at least " << kLeastDice);
}

} // namespace vesk
