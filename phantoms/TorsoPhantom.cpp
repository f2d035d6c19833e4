#include "phantoms/TorsoPhantom.h"

#include <random>

namespace vesk::phantoms
{
namespace
{

constexpr short kAirHU = -1000;
constexpr short kLungHU = -800;
constexpr short kFatHU = -100;
constexpr short kLiverHU = 100;
constexpr short kBoneHU = 700;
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

Torso PaintTorso(Blob liver, const Lung& leftLung, const Lung& rightLung, unsigned int seed,
                 const TorsoOptions& options)
{
  Grid grid{options.size, {}};
  for (unsigned int axis = 0; axis < 3; ++axis)
    grid.spacing[axis] = kFieldOfView[axis] / options.size[axis];
  if (options.bump)
    liver = liver.With({MakeVector(0.1, 1, -0.1), 0.2, 0.5});

  Torso torso{UniformScan(grid, kAirHU), MaskOf(grid, liver), nullptr, nullptr};
  const auto maskOfLung = [&](const Lung& lung) {
    return MaskOf(grid, [&](const Point3D& p) { return options.lungs && lung.Contains(p) && !liver.Contains(p); });
  };
  torso.leftLung = maskOfLung(leftLung);
  torso.rightLung = maskOfLung(rightLung);

  const auto inBody = [](const Point3D& p) { return kSkin.Contains(p); };
  const auto inRibs = [](const Point3D& p) { return kOutsideOfRibs.Contains(p) && !kInsideOfRibs.Contains(p); };
  Paint(*torso.ct, *MaskOf(grid, inBody), kFatHU);
  if (options.bone)
    Paint(*torso.ct, *MaskOf(grid, inRibs), kBoneHU);
  Paint(*torso.ct, *torso.leftLung, kLungHU);
  Paint(*torso.ct, *torso.rightLung, kLungHU);
  Paint(*torso.ct, *torso.liver, kLiverHU);
  AddNoise(*torso.ct, kNoiseHU, seed);
  return torso;
}

} // namespace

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
