#include "phantoms/TorsoPhantom.h"

#include <itkDiscreteGaussianImageFilter.h>

#include <random>
#include <span>

namespace vesk::phantoms
{
namespace
{

constexpr short kAirHU = -1000;
constexpr double kNoiseHU = 10;

// All lengths are millimetres.
constexpr std::array kFieldOfView{336.0, 288.0, 256.0};

/// A cross-section along the x and y axes.
struct Ellipse
{
  double halfWidth;
  double halfDepth;
  double centreX = kFieldOfView[0] / 2;
  double centreY = kFieldOfView[1] / 2;

  /// 0 at the centre, 1 on the outline.
  double SquaredRadius(const Point3D& point) const
  {
    const double x = (point[0] - centreX) / halfWidth;
    const double y = (point[1] - centreY) / halfDepth;
    return x * x + y * y;
  }
  bool Contains(const Point3D& point) const { return SquaredRadius(point) <= 1; }
};

constexpr Ellipse kSkin{160, 130};
constexpr Ellipse kOutsideOfRibs{152, 122};
constexpr Ellipse kInsideOfRibs{144, 114};

/// Its area grows evenly from nothing at the base to the widest section, and shrinks slowly from there.
struct Lung
{
  Ellipse widest;
  double baseZ = 120;
  double widestZ = 170;
  double apexZ = 340;

  bool Contains(const Point3D& point) const
  {
    const double endZ = point[2] < widestZ ? baseZ : apexZ;
    return widest.SquaredRadius(point) < (point[2] - endZ) / (widestZ - endZ);
  }

  Lung Varied(std::mt19937& random) const
  {
    Lung lung = *this;
    for (double* length : {&lung.widest.halfWidth, &lung.widest.halfDepth, &lung.baseZ, &lung.widestZ, &lung.apexZ})
      *length += std::uniform_real_distribution(-4.0, 4.0)(random);
    return lung;
  }
};

constexpr Lung kRightLung{{55, 85, kSkin.centreX - 65}};
constexpr Lung kLeftLung{{55, 85, kSkin.centreX + 65}};

/// A thick right lobe, a left one that reaches across the midline, and a hollow underside.
Blob LopsidedLiver()
{
  return Blob(MakePoint(116, 124, 116), MakeVector(64, 56, 53))
    .With({MakeVector(1, -0.3, 0.2), 0.35, 0.9})
    .With({MakeVector(-0.4, 0.2, -1), 0.2, 0.9})
    .With({MakeVector(0.6, 0.5, -0.7), -0.2, 1.1});
}

/// 92 ml, deep in the right lobe.
const Blob kLesion(MakePoint(88, 126, 120), MakeVector(28, 28, 28));
/// Behind the right lobe and below it, as a kidney lies; it touches the liver over a part of its back.
const Blob kNeighbour(MakePoint(95, 186, 82), MakeVector(28, 22, 45));
/// Between the lungs, on the diaphragm above the left lobe.
const Blob kHeart(MakePoint(190, 105, 178), MakeVector(55, 45, 40));

/// The grey values of each tissue, in Hounsfield units.
struct Tissues
{
  short fat;
  short bone;
  short lung;
  short liver;
  short lesion;
  short heart;
};

/// In the portal phase after contrast agent, and without it.
constexpr Tissues kEnhanced{.fat = -100, .bone = 700, .lung = -800, .liver = 100, .lesion = -40, .heart = 160};
constexpr Tissues kUnenhanced{.fat = -100, .bone = 700, .lung = -800, .liver = 50, .lesion = -40, .heart = 40};

/// One organ of the table: where it lies, its grey value, and the truth it belongs to. Each is painted over those
/// before.
struct Organ
{
  std::function<bool(const Point3D&)> contains;
  short value;
  MaskImage::Pointer Torso::*truth = nullptr;
};

/// The same voxels stored with x and y reversed, in the same place in the world.
template <class TImage>
typename TImage::Pointer Flipped(const TImage& image)
{
  const auto size = image.GetBufferedRegion().GetSize();
  const auto flipped = TImage::New();
  flipped->SetRegions(size);
  flipped->SetSpacing(image.GetSpacing());
  flipped->SetOrigin(image.template TransformIndexToPhysicalPoint<double>(
    {static_cast<itk::IndexValueType>(size[0] - 1), static_cast<itk::IndexValueType>(size[1] - 1), 0}));
  auto direction = image.GetDirection();
  direction(0, 0) = -1;
  direction(1, 1) = -1;
  flipped->SetDirection(direction);
  flipped->Allocate();
  const auto* from = image.GetBufferPointer();
  auto* to = flipped->GetBufferPointer();
  for (std::size_t z = 0; z < size[2]; ++z)
    for (std::size_t y = 0; y < size[1]; ++y)
      for (std::size_t x = 0; x < size[0]; ++x)
        to[(z * size[1] + size[1] - 1 - y) * size[0] + size[0] - 1 - x] = from[(z * size[1] + y) * size[0] + x];
  return flipped;
}

void Blur(ScanImage::Pointer& ct, double width)
{
  using RealImage = itk::Image<float, 3>;
  const auto real = RealImage::New();
  real->CopyInformation(ct);
  real->SetRegions(ct->GetBufferedRegion());
  real->Allocate();
  std::ranges::copy(std::span(ct->GetBufferPointer(), ct->GetBufferedRegion().GetNumberOfPixels()),
                    real->GetBufferPointer());
  const auto blur = itk::DiscreteGaussianImageFilter<RealImage, RealImage>::New();
  blur->SetInput(real);
  blur->SetVariance(width * width);
  blur->SetUseImageSpacing(true);
  blur->SetMaximumKernelWidth(64);
  blur->Update();
  std::ranges::transform(
    std::span(blur->GetOutput()->GetBufferPointer(), real->GetBufferedRegion().GetNumberOfPixels()),
    ct->GetBufferPointer(), [](float value) { return static_cast<short>(std::lround(value)); });
}

Torso PaintTorso(Blob liver, const Lung& leftLung, const Lung& rightLung, unsigned int seed,
                 const TorsoOptions& options)
{
  Grid grid{options.size, {}};
  const bool bySpacing = options.spacing != std::array<double, 3>{};
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    if (bySpacing)
      grid.size[axis] = static_cast<itk::SizeValueType>(std::lround(kFieldOfView[axis] / options.spacing[axis]));
    grid.spacing[axis] = bySpacing ? options.spacing[axis] : kFieldOfView[axis] / options.size[axis];
  }
  if (options.bump)
    liver = liver.With({MakeVector(0.1, 1, -0.1), 0.2, 0.5});

  const Tissues& grey = options.unenhanced ? kUnenhanced : kEnhanced;
  const auto always = [](bool wanted, auto shape) {
    return [wanted, shape](const Point3D& p) { return wanted && shape(p); };
  };
  const Organ organs[] = {
    {[](const Point3D& p) { return kSkin.Contains(p); }, grey.fat},
    {always(options.bone, [](const Point3D& p) { return kOutsideOfRibs.Contains(p) && !kInsideOfRibs.Contains(p); }),
     grey.bone},
    {always(options.lungs, [&](const Point3D& p) { return leftLung.Contains(p); }), grey.lung, &Torso::leftLung},
    {always(options.lungs, [&](const Point3D& p) { return rightLung.Contains(p); }), grey.lung, &Torso::rightLung},
    {always(options.neighbour, [](const Point3D& p) { return kNeighbour.Contains(p); }), grey.liver},
    {always(options.heart, [](const Point3D& p) { return kHeart.Contains(p); }), grey.heart},
    {[&](const Point3D& p) { return liver.Contains(p); }, grey.liver, &Torso::liver},
    {always(options.lesion, [&](const Point3D& p) { return kLesion.Contains(p) && liver.Contains(p); }), grey.lesion,
     &Torso::liver},
  };

  // For each voxel, the last organ that holds it, counted from 1.
  const auto labels = LabelsOf(grid, [&](const Point3D& p) {
    for (std::size_t i = std::size(organs); i > 0; --i)
      if (organs[i - 1].contains(p))
        return static_cast<unsigned char>(i);
    return static_cast<unsigned char>(0);
  });
  const auto label = [&](std::size_t voxel) { return labels->GetBufferPointer()[voxel]; };

  Torso torso{UniformScan(grid, kAirHU), nullptr, nullptr, nullptr};
  for (const auto truth : {&Torso::liver, &Torso::leftLung, &Torso::rightLung})
  {
    torso.*truth = MaskOf(grid, [](const Point3D&) { return false; });
    unsigned char* voxels = (torso.*truth)->GetBufferPointer();
    for (std::size_t i = 0; i < labels->GetBufferedRegion().GetNumberOfPixels(); ++i)
      voxels[i] = label(i) > 0 && organs[label(i) - 1].truth == truth;
  }
  short* voxels = torso.ct->GetBufferPointer();
  for (std::size_t i = 0; i < labels->GetBufferedRegion().GetNumberOfPixels(); ++i)
    voxels[i] = label(i) > 0 ? organs[label(i) - 1].value : kAirHU;

  if (options.edgeWidth > 0)
    Blur(torso.ct, options.edgeWidth);
  AddNoise(*torso.ct, kNoiseHU, seed);
  if (options.flipped)
  {
    torso.ct = Flipped(*torso.ct);
    for (const auto truth : {&Torso::liver, &Torso::leftLung, &Torso::rightLung})
      torso.*truth = Flipped(*(torso.*truth));
  }
  return torso;
}

} // namespace

TorsoOptions OrdinaryScan(unsigned int seed, const std::array<double, 3>& spacing)
{
  return {.spacing = spacing, .edgeWidth = 1.0, .lesion = seed % 3 == 1, .neighbour = seed % 2 == 0, .heart = true};
}

Torso UnseenPatient()
{
  return VaryingTorso(100, {.spacing = {0.8, 0.8, 2.5},
                            .bump = true,
                            .edgeWidth = 1.0,
                            .lesion = true,
                            .neighbour = true,
                            .heart = true,
                            .flipped = true});
}

Torso PlainTorso(const TorsoOptions& options)
{
  return PaintTorso(Blob(MakePoint(115, 120, 115), MakeVector(75, 60, 55)), kLeftLung, kRightLung, /*seed=*/0, options);
}

Torso VaryingTorso(unsigned int seed, const TorsoOptions& options)
{
  // Another sequence than the liver's, or the lungs would vary in step with it.
  std::mt19937 random(~seed);
  const Lung leftLung = kLeftLung.Varied(random);
  const Lung rightLung = kRightLung.Varied(random);
  return PaintTorso(LopsidedLiver().Varied(seed), leftLung, rightLung, seed, options);
}

} // namespace vesk::phantoms
