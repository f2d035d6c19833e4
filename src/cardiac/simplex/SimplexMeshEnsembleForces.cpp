// The forces of SimplexMeshEnsembleDeformationFilter. Each reads one vertex's record and stores its result there.

#include "cardiac/simplex/SimplexMeshEnsembleDeformationFilter.h"
#include "platform/data/Space.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace
{

using Filter = SimplexMeshEnsembleDeformationFilter;
using GradientImage = Filter::GradientImageType;
using Vector = itk::Vector<double, 3>;
using Position = itk::ContinuousIndex<double, 3>;

constexpr double kQuarterTurn = std::numbers::pi / 2.0;

constexpr double kModelBaseWeight = 0.2;
constexpr double kModelSpeedWeight = 0.001;

constexpr double kClassicMinimumSpeed = 0.8;
constexpr double kClassicForceLimitMM = 0.5;
constexpr double kClassicOutlierMM = 0.75;

constexpr double kPartnerReachMM = 99999.0;
constexpr double kMinimumNormalAgreement = 0.1;

constexpr double kMinimumOwnPullMM = 0.1;
constexpr double kMinimumSharedPullMM = 0.001;

Position PositionIn(const GradientImage& image, const Filter::PointType& point)
{
  Position position;
  image.TransformPhysicalPointToContinuousIndex(point, position);
  return position;
}

Vector GradientAt(const GradientImage& image, const itk::Index<3>& voxel)
{
  return Vector(image.GetPixel(voxel).GetDataPointer());
}

/// The position cut to whole numbers. Empty outside the image, which includes positions that are not finite.
std::optional<itk::Index<3>> TruncatedVoxel(const Position& position, const itk::Size<3>& size)
{
  itk::Index<3> voxel;
  for (int axis = 0; axis < 3; ++axis)
  {
    if (!(position[axis] > -1.0 && position[axis] < static_cast<double>(size[axis])))
      return std::nullopt;
    voxel[axis] = static_cast<itk::IndexValueType>(position[axis]);
  }
  return voxel;
}

/// The voxel whose centre lies nearest. Empty outside the image, which includes positions that are not finite.
std::optional<itk::Index<3>> NearestVoxel(const Position& position, const itk::Size<3>& size)
{
  itk::Index<3> voxel;
  for (int axis = 0; axis < 3; ++axis)
  {
    const double rounded = std::floor(position[axis] + 0.5);
    if (!(rounded >= 0.0 && rounded < static_cast<double>(size[axis])))
      return std::nullopt;
    voxel[axis] = static_cast<itk::IndexValueType>(rounded);
  }
  return voxel;
}

/// Sums, over a ball around a voxel, the parts of the gradients that point away from it, and divides by the number of
/// voxels in the cube around the ball.
Vector OutwardGradientFlow(const GradientImage& image, const itk::Index<3>& center, int radius)
{
  Vector sum(0.0);
  for (int x = -radius; x <= radius; ++x)
    for (int y = -radius; y <= radius; ++y)
      for (int z = -radius; z <= radius; ++z)
      {
        const itk::Index<3> voxel = center + itk::Offset<3>{x, y, z};
        const Vector offset = vesk::MakeVector(x, y, z);
        const double length = offset.GetNorm();
        if (length == 0.0 || length >= radius || !image.GetBufferedRegion().IsInside(voxel))
          continue;
        const Vector direction = offset / length;
        sum += direction * std::max(0.0, direction * GradientAt(image, voxel));
      }
  return sum / std::pow(2.0 * radius + 1.0, 3);
}

struct ImageSample
{
  Vector gradient{0.0};
  double speed = 0.0;
};

/// Trilinear. Zero unless all eight voxels lie in the image, and from `lower` up to but not including `upper`.
ImageSample Interpolate(const GradientImage& gradients, const Filter::SpeedImageType& speeds, const Position& position,
                        const itk::Index<3>& lower, const itk::Size<3>& upper)
{
  const itk::Size<3> size = gradients.GetBufferedRegion().GetSize();
  const auto low = TruncatedVoxel(position, size);
  if (!low)
    return {};

  itk::Index<3> high;
  for (int axis = 0; axis < 3; ++axis)
  {
    high[axis] = static_cast<itk::IndexValueType>(std::ceil(position[axis]));
    if ((*low)[axis] < lower[axis] || static_cast<itk::SizeValueType>(high[axis]) >= std::min(upper[axis], size[axis]))
      return {};
  }

  ImageSample sample;
  for (int corner = 0; corner < 8; ++corner)
  {
    itk::Index<3> voxel;
    double weight = 1.0;
    for (int axis = 0; axis < 3; ++axis)
    {
      const bool isHigh = (corner >> axis) & 1;
      const double fraction = position[axis] - static_cast<double>((*low)[axis]);
      voxel[axis] = isHigh ? high[axis] : (*low)[axis];
      weight *= isHigh ? fraction : 1.0 - fraction;
    }
    sample.gradient += GradientAt(gradients, voxel) * weight;
    sample.speed += speeds.GetPixel(voxel) * weight;
  }
  return sample;
}

/// 1 where two meshes touch, 0 at the prescribed distance, and -1 from twice that distance on.
double CouplingWeight(double distance, const SimplexMeshEnsemble::Dependency& dependency)
{
  if (distance >= 2.0 * dependency.distance)
    return -1.0;
  const double cosine = std::cos(kQuarterTurn * distance / dependency.distance);
  return std::copysign(std::pow(std::abs(cosine), 2.0 * dependency.tolerance + 1.0), cosine);
}

} // namespace

Filter::PointType Filter::ComputeBarycentricCoordinates(const PointType& point, const Record& record)
{
  const auto& [a, b, c] = record.neighbors;
  const Vector normal = itk::CrossProduct(b - a, c - a);
  const auto share = [&](const PointType& from, const PointType& to) {
    return normal * itk::CrossProduct(to - from, point - from) / normal.GetSquaredNorm();
  };
  return vesk::MakePoint(share(b, c), share(c, a), share(a, b));
}

double Filter::L_Func(double r, double d, double phi)
{
  const double tangent = std::tan(phi);
  const double power = r * r - d * d;
  const double radicand = r * r + power * tangent * tangent;
  if (!(radicand > 0.0))
    return kNoHeight;

  const double denominator = (std::abs(phi) > kQuarterTurn ? -1.0 : 1.0) * (std::sqrt(radicand) + r);
  return denominator == 0.0 ? kNoHeight : power * tangent / denominator;
}

void Filter::ComputeInternalForce(Record& record, const MeshType* mesh)
{
  double phiSum = 0.0;
  for (const auto neighbor : *record.neighborSet)
    phiSum += mesh->GetPhi(neighbor);
  const double referencePhi = phiSum / static_cast<double>(record.neighborSet->size());

  const double depth = L_Func(record.circleRadius, record.distance, record.phi);
  const double referenceDepth = L_Func(record.circleRadius, record.distance, referencePhi);
  if (depth == kNoHeight || referenceDepth == kNoHeight)
  {
    record.internalForce.Fill(0.0);
    return;
  }

  Vector tangential(0.0);
  for (int i = 0; i < 3; ++i)
    tangential += record.neighbors[i].GetVectorFromOrigin() * (record.referenceMetrics[i] - record.eps[i]);
  record.internalForce = tangential - NormalOf(record) * (referenceDepth - depth);
}

void Filter::ComputeExternalForce(int /*meshId*/, Record& record) const
{
  const auto voxel =
    NearestVoxel(PositionIn(*m_GradientImage, record.pos), m_GradientImage->GetBufferedRegion().GetSize());
  if (!voxel)
    return;

  const Vector normal = NormalOf(record);
  record.speedForce = m_Kappa > 0.0 ? normal * (kModelSpeedWeight * m_SpeedImage->GetPixel(*voxel)) : Vector(0.0);
  record.externalForce = record.speedForce;
  if (m_Beta > 0.0)
  {
    const Vector flow = OutwardGradientFlow(*m_GradientImage, *voxel, m_Mask_radius);
    record.externalForce += normal * ((m_Beta + kModelBaseWeight) * (normal * flow));
  }
}

void Filter::ComputeExternalForceOriginal(int /*meshId*/, Record& record) const
{
  record.externalForce.Fill(0.0);
  record.speedForce.Fill(0.0);
  if (!m_GradientOn)
    return;

  const auto [gradient, speed] =
    Interpolate(*m_GradientImage, *m_SpeedImage, PositionIn(*m_GradientImage, record.pos), m_Offset, m_RegionSize);
  const Vector normal = NormalOf(record);

  const double length = gradient.GetNorm();
  const double pull = length > 0.0 ? m_Kappa * (gradient * normal) / length : 0.0;
  if (std::abs(pull) <= kClassicOutlierMM)
    record.externalForce = normal * std::clamp(pull, -kClassicForceLimitMM, kClassicForceLimitMM);
  if (speed >= kClassicMinimumSpeed)
    record.speedForce = normal * (speed * m_Beta);
}

std::vector<Filter::Contact> Filter::FindContacts(int meshId, const Record& record) const
{
  const Vector normal = NormalOf(record);
  std::vector<Contact> contacts;
  for (const auto& dependency : m_Dependencies)
  {
    if (dependency.first != meshId)
      continue;

    const OrientedPoint* nearest = nullptr;
    double nearestSquared = kPartnerReachMM * kPartnerReachMM;
    for (const OrientedPoint& vertex : m_Vertices.at(dependency.second))
      if (const double squared = vertex.position.SquaredEuclideanDistanceTo(record.pos); squared < nearestSquared)
      {
        nearest = &vertex;
        nearestSquared = squared;
      }
    if (!nearest)
      continue;

    const double distance = std::sqrt(nearestSquared);
    const Vector away = distance > 0.0 ? (record.pos - nearest->position) / distance : Vector(0.0);
    contacts.push_back({.dependency = &dependency,
                        .distance = distance,
                        .away = away,
                        .partnerAhead = normal * away < 0.0,
                        .normalAgreement = normal * nearest->normal});
  }
  return contacts;
}

void Filter::ComputeRepulsionAndBalloonForce(int meshId, Record& record) const
{
  Vector repulsion(0.0);
  for (const Contact& contact : FindContacts(meshId, record))
  {
    const auto& dependency = *contact.dependency;
    if (dependency.relationship == SimplexMeshEnsemble::kWherePartnerAhead && !contact.partnerAhead)
      continue;
    if (dependency.relationship == SimplexMeshEnsemble::kWhereFacingAlike && contact.normalAgreement <= 0.0)
      continue;
    if (contact.distance < dependency.distance)
      repulsion += contact.away * (CouplingWeight(contact.distance, dependency) * dependency.distance);
  }

  const Vector normal = NormalOf(record);
  const bool isFree = repulsion.GetNorm() == 0.0;
  record.repulsionForce += isFree ? normal : normal * (normal * repulsion);
}

void Filter::ComputeRepulsionAndAttractionForce(int meshId, Record& record) const
{
  const auto contacts = FindContacts(meshId, record);
  const Contact* nearest = nullptr;
  for (const Contact& contact : contacts)
  {
    const bool acts =
      contact.dependency->relationship != SimplexMeshEnsemble::kWherePartnerAhead || contact.partnerAhead;
    if (acts && (!nearest || contact.distance < nearest->distance))
      nearest = &contact;
  }
  if (!nearest)
    return;

  // It is the last dependency that says whether the surfaces face alike, whichever partner is the nearest.
  const bool facingAlike = contacts.back().normalAgreement > kMinimumNormalAgreement;
  record.repulsionForce =
    NormalOf(record) * (facingAlike ? CouplingWeight(nearest->distance, *nearest->dependency) : 1.0);
}

Vector Filter::ComputeAttractionForce(const PointType& point, const Vector& normal, const PointType& attractor)
{
  const Vector way = attractor - point;
  m_AverageAttractorDistance += way.GetNorm();
  return normal * (way * normal);
}

void Filter::ComputeRemainingAttractorForces()
{
  const auto& records = SelectRecords(*RequireMesh(kFirstMesh));
  const auto addPull = [](Record& record, const Vector& pull) {
    record.attractorForce += pull;
    ++record.attractorForceCount;
  };

  m_AverageAttractorDistance = 0.0;
  for (std::size_t k = 0; k < m_AttractorClosestPoints.size(); ++k)
  {
    Record& nearest = *records.at(m_AttractorClosestPoints[k]);
    const Vector pull = ComputeAttractionForce(nearest.pos, NormalOf(nearest), m_Attractors[k]);
    if (pull.GetNorm() > kMinimumOwnPullMM)
      addPull(nearest, pull);

    for (const auto vertex : *nearest.attractorNeighborSet)
    {
      Record& neighbor = *records.at(vertex);
      if (pull.GetNorm() > kMinimumSharedPullMM)
        addPull(neighbor, pull / (neighbor.pos.EuclideanDistanceTo(nearest.pos) + 1.0));
      neighbor.speedForce.Fill(0.0);
    }
  }
  if (!m_AttractorClosestPoints.empty())
    m_AverageAttractorDistance /= static_cast<double>(m_AttractorClosestPoints.size());
}
