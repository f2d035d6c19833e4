#include "apps/liver/Demo.h"

#include "apps/liver/SegmentLiverFile.h"
#include "mesh/Overlap.h"
#include "phantoms/TorsoPhantom.h"
#include "platform/common/Error.h"
#include "platform/io/ImageFiles.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"

#include <itkImageDuplicator.h>

#include <algorithm>
#include <array>
#include <future>
#include <iostream>

namespace vesk
{
namespace
{

constexpr double kLeastDice = 0.95;
constexpr std::array kTrainingSpacing{1.5, 1.5, 2.0};
/// The Hounsfield units that a plain threshold takes for liver, for comparison.
constexpr short kThresholdLowHU = 0;
constexpr short kThresholdHighHU = 300;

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

/// Each torso is painted once, and each organ's trainer takes its organ from it on a thread of its own.
void TrainModels(const std::filesystem::path& directory)
{
  std::cout << "Training the demo's models on synthetic torsos " << std::flush;
  std::vector<ShapeModelTrainer> trainers;
  unsigned int torsos = 0;
  for (const DemoOrgan& organ : kDemoOrgans)
  {
    trainers.emplace_back(TrainingSettings::For(organ.model));
    torsos = std::max(torsos, organ.trainingTorsos);
  }
  for (unsigned int seed = 0; seed < torsos; ++seed)
  {
    const phantoms::Torso torso = phantoms::VaryingTorso(seed, phantoms::OrdinaryScan(seed, kTrainingSpacing));
    std::vector<std::future<double>> cases;
    for (std::size_t i = 0; i < trainers.size(); ++i)
      if (seed < kDemoOrgans[i].trainingTorsos)
        cases.push_back(std::async(std::launch::async, [&, i] {
          // ITK's filters set the requested region of their input, so each thread reads a copy of the scan.
          const auto duplicator = itk::ImageDuplicator<phantoms::ScanImage>::New();
          duplicator->SetInputImage(torso.ct);
          duplicator->Update();
          return trainers[i].AddCase(*duplicator->GetOutput(), *(torso.*kDemoOrgans[i].truth));
        }));
    for (std::future<double>& added : cases)
    {
      added.get();
      std::cout << '.' << std::flush;
    }
  }
  for (std::size_t i = 0; i < trainers.size(); ++i)
    trainers[i].Train().Write(kDemoOrgans[i].model, directory);
  std::cout << std::endl;
}

phantoms::MaskImage::Pointer Threshold(const phantoms::ScanImage& ct)
{
  const auto mask = phantoms::MaskImage::New();
  mask->CopyInformation(&ct);
  mask->SetRegions(ct.GetBufferedRegion());
  mask->Allocate();
  std::transform(ct.GetBufferPointer(), ct.GetBufferPointer() + ct.GetBufferedRegion().GetNumberOfPixels(),
                 mask->GetBufferPointer(),
                 [](short value) { return value >= kThresholdLowHU && value <= kThresholdHighHU; });
  return mask;
}

} // namespace

void RunDemo(const std::filesystem::path& directory)
{
  const std::filesystem::path models = directory / "models";
  if (!HasLiverModel(models))
    TrainModels(models);

  const phantoms::Torso torso = phantoms::UnseenPatient();
  WriteImageFile(*ITKImageImport(torso.ct), directory / "ct.nii");
  const auto liver = SegmentLiverFile(directory / "ct.nii", directory / "liver.nii", models);

  const double dice = Dice(*liver, *torso.liver);
  std::cout << "Known volume " << FormatFixed(MaskVolume(*torso.liver) / kCubicMillimetresPerMillilitre, 0)
            << " ml\nDice " << FormatFixed(dice, 3) << "\nDice of a plain threshold of " << kThresholdLowHU << " to "
            << kThresholdHighHU << " HU " << FormatFixed(Dice(*Threshold(*torso.ct), *torso.liver), 3) << std::endl;
  if (dice < kLeastDice)
    VESK_THROW_FROM("demo", "The mask misses the known liver: the Dice should be at least " << kLeastDice);
}

} // namespace vesk
