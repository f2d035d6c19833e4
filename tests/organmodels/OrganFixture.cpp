#include "tests/organmodels/OrganFixture.h"

#include "mesh/Overlap.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/ProgressBar.h"
#include "shapetraining/ShapeModelTrainer.h"

#include <map>

namespace vesk::test
{
namespace
{

constexpr unsigned kVoxelsPerSide = 80;
constexpr double kVoxelsPerRadius = 14;
constexpr unsigned kTrainingCases = 3;
constexpr unsigned kUnseenCase = 100;

double RadiusOf(const Organ& organ)
{
  return organ.placement.scale / std::sqrt(organ.model.landmarks);
}

double SpacingFor(const Organ& organ)
{
  return RadiusOf(organ) / kVoxelsPerRadius;
}

std::pair<phantoms::ScanImage::Pointer, phantoms::MaskImage::Pointer> PaintBlob(const Organ& organ,
                                                                                const Vector3D& shift, unsigned seed)
{
  const phantoms::Grid grid{itk::Size<3>::Filled(kVoxelsPerSide), Vector3D(SpacingFor(organ))};
  const auto scan = phantoms::UniformScan(grid, 0);
  const Point3D center = organ.placement.PositionIn(*ITKImageImport(scan)->GetGeometry()) + shift;
  const auto blob =
    phantoms::Blob(center, MakeVector(0.85, 0.95, 1.1) * RadiusOf(organ)).With({MakeVector(0, 1, -1), 0.2, 0.9});

  const auto mask = phantoms::MaskOf(grid, blob.Varied(seed));
  phantoms::Paint(*scan, *mask, 200);
  phantoms::AddNoise(*scan, 10, seed);
  return {scan, mask};
}

TrainedShapeModel TrainOnBlobs(const Organ& organ)
{
  TrainingSettings settings = TrainingSettings::For(organ.model);
  settings.step = SpacingFor(organ);
  ShapeModelTrainer trainer(settings);
  for (unsigned seed = 0; seed < kTrainingCases; ++seed)
  {
    const auto [scan, mask] = PaintBlob(organ, MakeVector(0, 0, 0), seed);
    trainer.AddCase(*scan, *mask);
  }
  return trainer.Train();
}

} // namespace

BlobPhantom::BlobPhantom(const Organ& organ, const Vector3D& shift)
{
  const auto [voxels, mask] = PaintBlob(organ, shift + MakeVector(-0.15, 0.15, -0.1) * RadiusOf(organ), kUnseenCase);
  scan = ITKImageImport(voxels);
  truth = mask;
}

void WriteBlobModel(const Organ& organ, const std::filesystem::path& directory)
{
  static std::map<const Organ*, TrainedShapeModel> models;
  if (!models.contains(&organ))
    models.emplace(&organ, TrainOnBlobs(organ));
  models.at(&organ).Write(organ.model, directory);
}

double DiceOf(const Image* result, const phantoms::MaskImage& truth, unsigned timeStep)
{
  return Dice(*ImageToItk<phantoms::MaskImage>(result, timeStep), truth);
}

OrganFixture::OrganFixture()
{
  ProgressBar::GetInstance()->ProgressChanged.AddListener(
    this, [this](unsigned done, unsigned total) { progress.emplace_back(done, total); });
}

OrganFixture::~OrganFixture()
{
  ProgressBar::GetInstance()->ProgressChanged.RemoveListeners(this);
  StandardFileLocations::GetInstance()->RemoveDirectoryForSearch(options.Path());
}

DataNode* OrganFixture::Open(Image* scan)
{
  const auto node = DataNode::New();
  node->SetData(scan);
  node->SetName("scan");
  storage->Add(node);
  manager->SetReferenceData(node);
  return node;
}

std::vector<std::string> OrganFixture::NodeNames() const
{
  std::vector<std::string> names;
  for (const DataNode* node : storage->GetAll())
    names.push_back(node->GetName());
  return names;
}

} // namespace vesk::test
