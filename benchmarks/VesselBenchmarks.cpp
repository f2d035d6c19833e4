#include "benchmarks/Comparison.h"
#include "phantoms/VesselPhantom.h"
#include "platform/common/Files.h"
#include "platform/common/Numbers.h"
#include "platform/pipeline/ImageCast.h"
#include "vessels/filters/CropVesselTreeFilter.h"
#include "vessels/filters/PruneVesselTreeFilter.h"
#include "vessels/filters/SkeletonizationBasedImageToVesselTreeFilter.h"
#include "vessels/io/VesselTreeFileReader.h"

#include <itkSignedMaurerDistanceMapImageFilter.h>

#include <random>

namespace vesk::bench
{
namespace
{

void ExtractTree(const Image* mask)
{
  const auto extractor = SkeletonizationBasedImageToVesselTreeFilter::New();
  extractor->SetInput(mask);
  extractor->SetStartIndex({256, 256, 5});
  extractor->Update();
}

void MapDistances(const phantoms::MaskImage* mask)
{
  const auto map = itk::SignedMaurerDistanceMapImageFilter<phantoms::MaskImage, itk::Image<float, 3>>::New();
  map->SetInput(mask);
  map->Update();
}

/// A binary tree with a quarter of arteries to crop and a tenth of spurs to prune, as the text of its file.
std::string RandomTreeText(int size)
{
  constexpr int kPointsPerVessel = 10;
  std::mt19937 random(1);
  const ArVesselTree tree = new LinkedVesselTree;
  tree->setRoot(new Vessel);
  std::vector<VesselNode*> nodes{tree->getRoot()};
  for (int id = 1; id < size; ++id)
  {
    VesselNode& parent = *nodes[(id - 1) / 2];
    const ar<Vessel> vessel = new Vessel;
    vessel->SetId(id);
    if (random() % 4 == 0)
      vessel->GetProperties().vesselType = VesselProperties::kArtery;
    const float step = random() % 10 == 0 ? 0.01f : 1.1f;
    const VesselPoint origin = parent.getData()->GetLastPoint();
    for (int i = 0; i < kPointsPerVessel; ++i)
      vessel->AddPoint({origin.x + step * static_cast<float>(i), origin.y, origin.z, 2});
    nodes.push_back(&parent.addChild(std::make_unique<LinkedNode<ar<Vessel>>>(vessel)));
  }
  return VESK_TEXT(tree);
}

/// Cropping and pruning each clone the tree.
std::function<void()> ReadCropAndPrune(int size)
{
  const auto directory = std::make_shared<TemporaryDirectory>();
  WriteFile(*directory / "tree.ves", RandomTreeText(size));
  return [directory] {
    const auto reader = VesselTreeFileReader::New();
    reader->SetFileName(*directory / "tree.ves");
    const auto cropper = CropVesselTreeFilter::New();
    cropper->SetInput(reader->GetOutput());
    cropper->SetSelectionType(VesselProperties::kArtery);
    const auto pruner = PruneVesselTreeFilter::New();
    pruner->SetInput(cropper->GetOutput());
    pruner->Update();
  };
}

const Comparison kExtraction("vessel-extraction", /*target=*/0.5, [] {
  // 255 vessels of about 500,000 voxels in all.
  const phantoms::Capsule trunk{MakePoint(256, 256, 20), MakePoint(256, 256, 92), 20};
  const auto mask = phantoms::VesselMask({{512, 512, 300}, MakeVector(1, 1, 1)}, phantoms::BranchingVessels(trunk, 8));
  const Image::Pointer image = ITKImageImport(mask);
  return Contestants{.ours = [=] { ExtractTree(image); }, .peer = [=] { MapDistances(mask); }};
});

const Comparison kGrowth("vessel-growth", /*target=*/5.0, [] {
  return Contestants{.ours = ReadCropAndPrune(40'000), .peer = ReadCropAndPrune(10'000)};
});

} // namespace
} // namespace vesk::bench
