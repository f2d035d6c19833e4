#include "apps/liver/Demo.h"

#include "apps/liver/SegmentLiverFile.h"
#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/common/Error.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"

#include <future>
#include <iostream>

namespace vesk
{
namespace
{

constexpr unsigned int kUnseenTorso = 100;
constexpr double kLeastDice = 0.95;

struct DemoOrgan
{
  OrganModel model;
  phantoms::MaskImage::Pointer phantoms::Torso::*truth;
  unsigned int trainingTorsos; ///< one more than the modes that the organ's schedule uses
};

// The lungs are for trying a hand-placed organ in the workbench. The liver is written last, so that its files
// stand for all.
constexpr DemoOrgan kDemoOrgans[] = {
  {kLeftLungModel, &phantoms::Torso::leftLung, 11},
  {kRightLungModel, &phantoms::Torso::rightLung, 11},
  {kLiverModel, &phantoms::Torso::liver, 16},
};

TrainedShapeModel TrainModel(const DemoOrgan& organ)
{
  ShapeModelTrainer trainer(TrainingSettings::For(organ.model));
  for (unsigned int seed = 0; seed < organ.trainingTorsos; ++seed)
  {
    const phantoms::Torso torso = phantoms::VaryingTorso(seed);
    trainer.AddCase(*torso.ct, *(torso.*organ.truth));
    std::cout << '.' << std::flush;
  }
  return trainer.Train();
}

void TrainModels(const std::filesystem::path& directory)
{
  std::cout << "Training the demo's models on synthetic torsos " << std::flush;
  std::vector<std::future<TrainedShapeModel>> models;
  for (const DemoOrgan& organ : kDemoOrgans)
    models.push_back(std::async(std::launch::async, TrainModel, organ));
  for (std::size_t i = 0; i < models.size(); ++i)
    models[i].get().Write(kDemoOrgans[i].model, directory);
  std::cout << std::endl;
}

} // namespace

void RunDemo(const std::filesystem::path& directory)
{
  const std::filesystem::path models = directory / "models";
  if (!HasLiverModel(models))
    TrainModels(models);

  const phantoms::Torso torso = phantoms::VaryingTorso(kUnseenTorso, {.bump = true});
  WriteImageFile(*ITKImageImport(torso.ct), directory / "ct.nii");
  const auto liver = SegmentLiverFile(directory / "ct.nii", directory / "liver.nii", models);

  const double dice = Dice(*liver, *torso.liver);
  std::cout << "Dice " << FormatFixed(dice, 3) << std::endl;
  if (dice < kLeastDice)
    VESK_THROW_FROM("demo", "The mask misses the known liver: the Dice should be at least " << kLeastDice);
}

} // namespace vesk
