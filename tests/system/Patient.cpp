#include "tests/system/Patient.h"

#include "phantoms/TorsoPhantom.h"
#include "phantoms/VesselPhantom.h"
#include "platform/pipeline/ImageCast.h"
#include "shapetraining/ShapeModelTrainer.h"
#include "tests/organmodels/OrganFixture.h"

namespace vesk::test::patient
{
namespace
{

using phantoms::MaskImage;
using phantoms::Torso;

constexpr phantoms::TorsoOptions kCoarse{.size = {{112, 96, 64}}};
constexpr unsigned kTrainingTorsos = 3;
constexpr unsigned kUnseenTorso = 100;
constexpr unsigned kTimeSteps = 3;
constexpr short kLesionHU = 20;
constexpr short kVesselHU = 220;

struct Anatomy
{
  Image::Pointer ct, liver, lesion;
};

Anatomy PaintAnatomy(const phantoms::TorsoOptions& options)
{
  const Torso torso = phantoms::VaryingTorso(kUnseenTorso, options);
  const phantoms::Grid grid{options.size, torso.ct->GetSpacing()};
  const auto lesion = phantoms::MaskOf(grid, phantoms::Blob(kLesionCenter, Vector3D(kLesionRadiusMM)));
  const phantoms::Capsule trunk{kVesselRoot, kVesselRoot + MakeVector(0, 0, 28), 7};

  phantoms::Paint(*torso.ct, *lesion, kLesionHU);
  phantoms::AddNoise(*torso.ct, 10, kUnseenTorso, lesion);
  phantoms::Paint(*torso.ct, *phantoms::VesselMask(grid, phantoms::BranchingVessels(trunk, 2)), kVesselHU);
  return {ITKImageImport(torso.ct), ITKImageImport(torso.liver), ITKImageImport(lesion)};
}

const Anatomy& AnatomyFor(ScanKind kind)
{
  static const Anatomy fine = PaintAnatomy({});
  static const Anatomy coarse = PaintAnatomy(kCoarse);
  return kind == ScanKind::Fine ? fine : coarse;
}

/// The first voxel of the slice through the lesion.
Index3D LesionSlice(const Geometry3D& grid)
{
  return {0, 0, std::lround(grid.WorldToIndex(kLesionCenter)[2])};
}

AffineTransform3D IndexToWorld(ScanKind kind)
{
  const Geometry3D& plain = *AnatomyFor(kind).ct->GetGeometry();
  const auto geometry = plain.Clone();
  if (kind == ScanKind::OneSlice)
    geometry->SetOrigin(plain.VoxelToWorld(LesionSlice(plain)));

  AffineTransform3D transform = geometry->GetIndexToWorldTransform();
  if (kind == ScanKind::Tilted)
  {
    constexpr double kMirroredTurn[3][3] = {{-1, 0, 0}, {0, 0.96, -0.28}, {0, 0.28, 0.96}};
    transform.matrix = Matrix3D(vnl_matrix_fixed<double, 3, 3>(kMirroredTurn[0])) * transform.matrix;
  }
  return transform;
}

Image::Pointer StoredAs(ScanKind kind, const Image& plain)
{
  Image::Pointer image = plain.Clone();
  if (kind == ScanKind::OneSlice)
  {
    const std::size_t start = plain.ComputeOffset(LesionSlice(*plain.GetGeometry())) * plain.GetPixelType().GetSize();
    image->Initialize(plain.GetPixelType(), {plain.GetDimension(0), plain.GetDimension(1)});
    image->SetVolume(static_cast<const char*>(plain.GetVolumeData()) + start);
  }
  image->GetGeometry()->SetIndexToWorldTransform(IndexToWorld(kind));
  image->GetTimeSlicedGeometry()->UpdateInformation();
  return image;
}

void WriteTorsoModel(const OrganModel& organ, MaskImage::Pointer Torso::*truth, const std::filesystem::path& directory)
{
  ShapeModelTrainer trainer(TrainingSettings::For(organ));
  for (unsigned seed = 0; seed < kTrainingTorsos; ++seed)
  {
    const Torso torso = phantoms::VaryingTorso(seed, kCoarse);
    trainer.AddCase(*torso.ct, *(torso.*truth));
  }
  trainer.Train().Write(organ, directory);
}

struct Models : TemporaryDirectory
{
  Models()
  {
    using namespace organs;
    WriteTorsoModel(kLiverModel, &Torso::liver, Path());
    WriteTorsoModel(kLeftLungModel, &Torso::leftLung, Path());
    WriteTorsoModel(kRightLungModel, &Torso::rightLung, Path());
    for (const Organ* organ : {&kHeartLV, &kEndocardLV, &kEpicardLV, &kLeftHippocampus, &kRightHippocampus})
      WriteBlobModel(*organ, Path());
  }
};

} // namespace

Image::Pointer Scan(ScanKind kind)
{
  if (kind != ScanKind::Series)
    return StoredAs(kind, *AnatomyFor(kind).ct);

  const Image::Pointer series = ITKImageImport(CastToItkImage<itk::Image<float, 3>>(AnatomyFor(kind).ct));
  series->Expand(kTimeSteps);
  for (unsigned step = 1; step < kTimeSteps; ++step)
    series->SetVolume(series->GetVolumeData(), step);
  return series;
}

Image::Pointer LiverMask(ScanKind kind)
{
  return StoredAs(kind, *AnatomyFor(kind).liver);
}

Image::Pointer LesionMask(ScanKind kind)
{
  return StoredAs(kind, *AnatomyFor(kind).lesion);
}

Point3D Locate(const Point3D& place, ScanKind kind)
{
  if (kind != ScanKind::Tilted)
    return place;
  return IndexToWorld(kind).matrix * AnatomyFor(kind).ct->GetGeometry()->WorldToIndex(place);
}

const std::filesystem::path& ModelDirectory()
{
  static const Models models;
  return models.Path();
}

} // namespace vesk::test::patient
