#include "shapetraining/ShapeModelTrainer.h"

#include "mesh/GeodesicSphere.h"
#include "mesh/MeshRasteriser.h"
#include "mesh/Overlap.h"
#include "platform/common/Error.h"
#include "platform/common/Files.h"
#include "platform/common/Volumes.h"
#include "shapemodel/ModelFiles.h"
#include "shapetraining/ShapeAnalysis.h"
#include "shapetraining/TemplateFit.h"

#include <itkConnectedComponentImageFilter.h>
#include <itkImageRegionConstIteratorWithIndex.h>

#include <algorithm>
#include <bitset>
#include <map>
#include <numeric>
#include <random>

namespace vesk
{
namespace
{

constexpr const char* kOrigin = "ShapeModelTrainer";

// In each case. More would add little but file size, since neighbours see much the same.
constexpr unsigned int kSitesPerPatch = 16;

// Of the volume that a surface encloses to that of the voxels inside it.
constexpr double kLargestVolumeRatio = 1.1;

constexpr int kFewestGreyValues = 16;

TriangleMesh SphereWith(unsigned int landmarks)
{
  const auto frequency = static_cast<unsigned int>(std::sqrt(landmarks / 10));
  if (frequency == 0 || landmarks != 10 * frequency * frequency + 2)
    VESK_THROW_FROM(kOrigin, "No geodesic sphere has " << landmarks << " points");
  return GeodesicSphere(frequency);
}

/// Each patch grows round the point that is farthest from all earlier ones' centres.
std::vector<unsigned int> CutIntoPatches(const std::vector<Point3D>& points, unsigned int patches)
{
  std::vector<unsigned int> patchOfPoint(points.size());
  std::vector<double> distances(points.size(), std::numeric_limits<double>::infinity());
  for (unsigned int patch = 0; patch < patches; ++patch)
  {
    const Point3D& centre = points[std::ranges::max_element(distances) - distances.begin()];
    for (std::size_t i = 0; i < points.size(); ++i)
      if (const double distance = points[i].EuclideanDistanceTo(centre); distance < distances[i])
      {
        distances[i] = distance;
        patchOfPoint[i] = patch;
      }
  }
  return patchOfPoint;
}

/// A scan scaled to [0, 1], or a mask given in its place, would teach a flat cost, and that shrinks every mesh.
void RequireContrast(const SearchImage& scan)
{
  const auto [lowest, highest] = std::ranges::minmax(volumes::Voxels(scan));
  if (highest - lowest + 1 < kFewestGreyValues)
    VESK_THROW_FROM(kOrigin, "As whole numbers, the scan's grey values span only " << lowest << " to " << highest);
}

/// One closed surface cannot follow a mask in several pieces, but it can bridge them and still overlap them well.
void RequireOnePiece(const itk::Image<unsigned char, 3>& mask)
{
  const auto components =
    itk::ConnectedComponentImageFilter<itk::Image<unsigned char, 3>, itk::Image<unsigned, 3>>::New();
  components->SetInput(&mask);
  components->FullyConnectedOn();
  components->Update();
  if (const auto pieces = components->GetObjectCount(); pieces > 1)
    VESK_THROW_FROM(kOrigin, "The mask is in " << pieces << " pieces, and the template can follow only one");
}

/// An organ that the scan holds whole cannot reach all six of its sides, but the background can, as can a mask that
/// is inverted or is the scan itself. The template would still fit that well, and the model then find the background.
void RequireSomeSideFree(const itk::Image<unsigned char, 3>& mask)
{
  const itk::ImageRegion<3>& region = mask.GetBufferedRegion();
  std::bitset<6> sidesReached;
  for (itk::ImageRegionConstIteratorWithIndex voxel(&mask, region); !voxel.IsAtEnd(); ++voxel)
    if (voxel.Get())
      for (unsigned int axis = 0; axis < 3; ++axis)
      {
        sidesReached[2 * axis] = sidesReached[2 * axis] || voxel.GetIndex()[axis] == region.GetIndex(axis);
        sidesReached[2 * axis + 1] =
          sidesReached[2 * axis + 1] || voxel.GetIndex()[axis] == region.GetUpperIndex()[axis];
      }
  if (sidesReached.all())
    VESK_THROW_FROM(kOrigin, "The mask reaches all six sides of the scan, as its background would");
}

double CheckedDice(const TriangleMesh& mesh, const itk::Image<unsigned char, 3>& mask)
{
  const auto filled = RasteriseMesh(mesh, mask);
  const double dice = Dice(*filled, mask);
  if (dice < ShapeModelTrainer::kLeastDice)
    VESK_THROW_FROM(kOrigin, "The template fits the mask with a Dice of only " << FormatFixed(dice, 3));

  // A surface that wraps a part more than once can overlap well, but it encloses that part's volume more than once.
  if (EnclosedVolume(mesh.points, mesh.triangles) > kLargestVolumeRatio * MaskVolume(*filled))
    VESK_THROW_FROM(kOrigin, "The template has folded over itself");
  return dice;
}

} // namespace

std::vector<std::filesystem::path> ModelFiles(const OrganModel& organ, const std::filesystem::path& directory)
{
  std::vector<std::filesystem::path> paths;
  for (const char* name : {organ.shapeFile, organ.shapeFileAlias, organ.appearanceFile})
    if (name)
      paths.push_back(directory / name);
  return paths;
}

std::vector<std::filesystem::path> TrainedShapeModel::Write(const OrganModel& organ,
                                                            const std::filesystem::path& directory) const
{
  std::error_code error;
  if (std::filesystem::create_directories(directory, error); error)
    VESK_THROW_FROM(kOrigin, "Cannot make the directory " << directory << ": " << error.message());

  // A search with the shape of one training and the appearance of another finds a plausible, wrong organ.
  const TrainingStamp stamp = StampOf(shape, appearance);
  const std::vector<std::filesystem::path> paths = ModelFiles(organ, directory);
  WriteTogether(directory, [&](const std::filesystem::path& staging) {
    for (const std::filesystem::path& path : paths)
      if (path.filename() == organ.appearanceFile)
        WriteAppearanceFile(staging / path.filename(), appearance, stamp);
      else
        WriteShapeFile(staging / path.filename(), shape, stamp);
  });
  return paths;
}

ShapeModelTrainer::ShapeModelTrainer(const TrainingSettings& settings) : m_Sphere(SphereWith(settings.landmarks))
{
  if (settings.levels == 0 || !(settings.step > 0) || settings.patches == 0 || settings.patches > settings.landmarks)
    VESK_THROW_FROM(kOrigin, "A model needs a level, a positive step, and between one patch and one for each landmark");

  m_PatchOfLandmark = CutIntoPatches(m_Sphere.points, settings.patches);
  for (unsigned int level = 0; level < settings.levels; ++level)
    m_Levels.emplace_back(settings.type, settings.normalised, std::ldexp(settings.step, level), settings.patches);
}

double ShapeModelTrainer::AddCase(const SearchImage& scan, const itk::Image<unsigned char, 3>& mask)
{
  if (!HaveSameGrid(scan, mask))
    VESK_THROW_FROM(kOrigin, "The mask does not lie on the scan's grid");

  // Before the fit, which would fail at such a mask for a reason that does not name it.
  RequireOnePiece(mask);
  RequireSomeSideFree(mask);
  TriangleMesh mesh = FitTemplate(m_Sphere, mask);
  const double dice = CheckedDice(mesh, mask);
  RequireContrast(scan);

  const std::vector<BoundarySite> sites = ChooseSites(mesh);
  const auto images = BuildSearchImages(scan, m_Levels.size());
  for (std::size_t level = 0; level < m_Levels.size(); ++level)
    m_Levels[level].Observe(*images[level], sites);
  m_Meshes.push_back(std::move(mesh));
  return dice;
}

/// Other landmarks in each case, but the same ones in every run.
std::vector<BoundarySite> ShapeModelTrainer::ChooseSites(const TriangleMesh& mesh) const
{
  std::vector<unsigned int> landmarks(mesh.points.size());
  std::iota(landmarks.begin(), landmarks.end(), 0);
  std::ranges::shuffle(landmarks, std::mt19937(GetNumberOfCases()));

  const std::vector<Vector3D> normals = PointNormals(mesh.points, mesh.triangles);
  std::map<unsigned int, unsigned int> sitesOfPatch;
  std::vector<BoundarySite> sites;
  for (const unsigned int landmark : landmarks)
    if (const unsigned int patch = m_PatchOfLandmark[landmark]; ++sitesOfPatch[patch] <= kSitesPerPatch)
      sites.push_back({mesh.points[landmark], normals[landmark], patch});
  return sites;
}

TrainedShapeModel ShapeModelTrainer::Train() const
{
  TrainedShapeModel model{AnalyseShapes(m_Meshes), {}};
  for (const AppearanceLearner& level : m_Levels)
    model.appearance.push_back(level.Learn(m_PatchOfLandmark));
  return model;
}

} // namespace vesk
