#include "cardiac/bullseye/SurfaceToBullsEyeFilter.h"

#include "cardiac/bullseye/RingScan.h"
#include "mesh/MeshRasteriser.h"
#include "mesh/MeshUtil.h"
#include "pca/ImageToPCADataFilter.h"
#include "platform/common/Error.h"
#include "platform/pipeline/ImageCast.h"

#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace vesk
{
namespace
{

enum Input
{
  kSurfaceInput,
  kImageInput
};

enum Output
{
  kValueOutput,
  kMeanOutput,
  kOutputCount
};

enum Landmark
{
  kCenterLandmark,
  kApexLandmark,
  kBaseLandmark
};

constexpr short kInside = 32767;
constexpr double kWalkStepMM = 0.1;
/// Shorter than this, a vector's direction would be that of the rounding in the vertices.
constexpr double kShortestDirectionMM = 1e-3;
/// Height and angle of a sample that is a mean.
constexpr double kNowhere = -1.0;

/// The first of the vertices that lie farthest beyond the plane through `center`. Empty when none lies beyond it.
std::optional<Point3D> DeepestVertex(const IndexedMesh& mesh, const Point3D& center, const Vector3D& normal)
{
  const auto depth = [&](const Point3D& vertex) { return (vertex - center) * normal; };
  const Point3D deepest = std::ranges::max(mesh.GetPositions(), {}, depth);
  return depth(deepest) > 0.0 ? std::optional(deepest) : std::nullopt;
}

bool IsInObject(const Image& mask, const Point3D& point)
{
  const Index3D voxel = mask.GetGeometry()->WorldToVoxel(point);
  return mask.IsIndexInside(voxel) && mask.GetPixelValue(voxel) == kInside;
}

/// Walks from `start` to the first point outside the object, or else to the last one inside the image.
Point3D WalkOutOfMask(const Image& mask, const Point3D& start, const Vector3D& direction)
{
  const Vector3D step = direction * (kWalkStepMM / direction.GetNorm());
  Point3D point = start + step;
  while (IsInObject(mask, point))
    point += step;
  return mask.IsIndexInside(mask.GetGeometry()->WorldToVoxel(point)) ? point : point - step;
}

/// Edges on the border of a hole, or shared by more than two faces. Points at one place count as one, as they do for
/// the rasteriser: meshes from other programs often repeat a vertex for each of its faces.
std::size_t CountOpenEdges(const TriangleMesh& mesh)
{
  // Each point stands for the first point at its place. One that is not finite has none, and the rasteriser refuses it.
  std::map<std::array<double, 3>, unsigned int> places;
  std::vector<unsigned int> placeOf;
  for (const Point3D& point : mesh.points)
  {
    const auto id = static_cast<unsigned int>(placeOf.size());
    const std::array place{point[0], point[1], point[2]};
    const bool finite = std::ranges::all_of(place, [](double coordinate) { return std::isfinite(coordinate); });
    placeOf.push_back(finite ? places.try_emplace(place, id).first->second : id);
  }

  std::map<std::pair<unsigned int, unsigned int>, int> uses;
  for (const Triangle& triangle : mesh.triangles)
    for (std::size_t k = 0; k < 3; ++k)
    {
      const auto [from, to] = std::minmax(placeOf[triangle[k]], placeOf[triangle[(k + 1) % 3]]);
      // An edge of a triangle that has collapsed onto a line or a point borders nothing.
      if (from != to)
        ++uses[{from, to}];
    }
  return static_cast<std::size_t>(std::ranges::count_if(uses, [](const auto& edge) { return edge.second != 2; }));
}

Point3D NearestVertex(const IndexedMesh& mesh, const Point3D& point)
{
  unsigned int vertex = 0;
  return mesh.FindClosestPoint(point, vertex) ? mesh.GetPoint(vertex) : point;
}

BullsEye::SegmentVector SegmentsOfRing(const BullsEye& bullsEye, int ring)
{
  auto segments = bullsEye.GetSegmentsOfGroup(static_cast<SegmentGroup>(ring));
  std::ranges::sort(segments, compareBullsEyeSegments);
  return segments;
}

} // namespace

SurfaceToBullsEyeFilter::SurfaceToBullsEyeFilter()
{
  ResizeOutputs(kOutputCount);
}

SurfaceToBullsEyeFilter::~SurfaceToBullsEyeFilter() = default;

void SurfaceToBullsEyeFilter::SetDifferenceMesh(IndexedMesh* mesh)
{
  SetNthInput(kSurfaceInput, mesh);
  m_Trace.Line("DiffMesh wurde gesetzt!");
}

void SurfaceToBullsEyeFilter::SetDifferenceSurface(Surface* surface)
{
  SetNthInput(kSurfaceInput, surface);
  m_Trace.Line("DiffSurface wurde gesetzt!");
}

void SurfaceToBullsEyeFilter::SetOriginImage(Image* image)
{
  SetNthInput(kImageInput, image);
  m_Trace.Line("OriginImage wurde gesetzt!");
}

void SurfaceToBullsEyeFilter::EnableLogfile()
{
  m_Trace.Open("SurfaceToBullsEyeFilter-log-");
}

void SurfaceToBullsEyeFilter::DisableLogfile()
{
  m_Trace.Close();
}

void SurfaceToBullsEyeFilter::GenerateData()
{
  const auto surfaces = GetSurfaceSteps();
  const auto* originImage = dynamic_cast<const Image*>(GetInput(kImageInput));
  if (!originImage)
    VESK_THROW("übergebenes Originalbild ist null!");

  for (unsigned int timeStep = 0; timeStep < surfaces.size(); ++timeStep)
  {
    if (!originImage->IsInitialized() || timeStep >= originImage->GetTimeSteps())
      VESK_THROW("gecastetes Itkoriginalbild fuer timestep " << timeStep << " ist null!");
    if (!surfaces[timeStep])
      VESK_THROW("StartPoly is NULL!");
    // Every cut would be skipped, and the plot would show the default value as if it had been measured.
    vtkDataArray* values = surfaces[timeStep]->GetPointData()->GetScalars();
    if (!values)
      VESK_THROW("The surface of time step " << timeStep << " has no values to map");
    // Colours, say: their first component would pass for the values.
    if (values->GetNumberOfComponents() != 1)
      VESK_THROW("The surface of time step " << timeStep << " has " << values->GetNumberOfComponents()
                                             << " values at each point, not one");

    const auto mesh = MeshUtil::MeshFromPolyData(surfaces[timeStep]);
    // The inside of an open surface, such as a ventricle cut off at its valves, is not defined, and its axis and base
    // would be taken from whatever the rasteriser makes of it.
    if (const std::size_t openEdges = CountOpenEdges(mesh->GetTriangleMesh()))
      VESK_THROW("The surface of time step " << timeStep << " is not closed: " << openEdges
                                             << " of its edges border a hole or are shared by more than two faces");
    m_Image = Rasterise(*mesh, *originImage);
    ScanMesh(surfaces[timeStep], CalculateMeshLandmarks(*mesh), timeStep);
  }
}

std::vector<vtkSmartPointer<vtkPolyData>> SurfaceToBullsEyeFilter::GetSurfaceSteps() const
{
  if (const auto* mesh = dynamic_cast<const IndexedMesh*>(GetInput(kSurfaceInput)))
    return {MeshUtil::MeshToPolyData(*mesh, PointDataAccessor)};

  const auto* surface = dynamic_cast<const Surface*>(GetInput(kSurfaceInput));
  if (!surface)
    VESK_THROW("übergebenes Start/DiffSurface ist null!");
  std::vector<vtkSmartPointer<vtkPolyData>> steps;
  for (unsigned int timeStep = 0; timeStep < surface->GetTimeSteps(); ++timeStep)
    steps.emplace_back(surface->GetVtkPolyData(timeStep));
  return steps;
}

Image::Pointer SurfaceToBullsEyeFilter::Rasterise(const IndexedMesh& mesh, const Image& originImage)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<short>(), *originImage.GetGeometry());
  m_Trace.Line("Imagegenerator initialisiert");

  const auto inside = RasteriseMesh(mesh.GetTriangleMesh(), *ImageToItk<itk::Image<short, 3>>(mask));
  const std::span flags(inside->GetBufferPointer(), mask->GetNumberOfVoxels());
  if (std::ranges::find(flags, 1) == flags.end())
    VESK_THROW("No voxel of the origin image lies inside the surface");
  std::ranges::transform(flags, mask->GetVoxels<short>().begin(),
                         [](bool flag) -> short { return flag ? kInside : 0; });
  m_Trace.Line("Binarybild erhalten");
  return mask;
}

PCAData::PCAItem SurfaceToBullsEyeFilter::FindPrincipalComponents()
{
  const auto filter = ImageToPCADataFilter::New();
  filter->SetInput(m_Image);
  filter->UpdateLargestPossibleRegion();
  m_PCAData = filter->GetOutput();
  m_Trace.Line("PCA durchgeführt");

  const PCAData::PCAItem components = m_PCAData->GetPCAItem(0);
  m_Trace.Line("Mean             : ", components.Mean);
  m_Trace.Line("Eigenvalues      : ", components.EigenValues);
  m_Trace.Line("Eigenvector 1    : ", components.EigenVector1);
  m_Trace.Line("Eigenvector 2    : ", components.EigenVector2);
  m_Trace.Line("Eigenvector 3    : ", components.EigenVector3);
  m_Trace.Line("SpatialExtent    : ", components.SpatialExtent);
  m_Trace.Line("PCASpatialExtent : ", components.PCASpatialExtent);
  return components;
}

VentricleAxis SurfaceToBullsEyeFilter::CalculateMeshLandmarks(const IndexedMesh& mesh)
{
  const PCAData::PCAItem components = FindPrincipalComponents();
  const Point3D center = components.PCABoundingBoxCenter();
  m_MeshPoints->SetPoint(kCenterLandmark, center);

  const std::optional<Point3D> apex = DeepestVertex(mesh, center, components.EigenVector1);
  if (!apex)
    VESK_THROW("The surface has no apex");
  m_Trace.Line("Tiefsten Punkt gefunden: ", *apex);
  m_MeshPoints->SetPoint(kApexLandmark, *apex);

  // The walk would end where it starts, and take a vertex half-way along the wall for the base.
  if (!IsInObject(*m_Image, center))
    VESK_THROW("The surface has no base: its centre " << center << " lies outside it");
  const Point3D base = NearestVertex(mesh, WalkOutOfMask(*m_Image, center, center - *apex));
  m_Trace.Line("Closest Punkt gefunden: ", base);
  m_MeshPoints->SetPoint(kBaseLandmark, base);

  const Vector3D longAxis = base - *apex;
  if (!(longAxis.GetNorm() > kShortestDirectionMM))
    VESK_THROW("The surface has no long axis: its base is its apex");

  const Point3D foot = *apex + longAxis * ((m_MyoPoint - *apex) * longAxis / longAxis.GetSquaredNorm());
  const Vector3D towardsMyoPoint = m_MyoPoint - foot;
  m_Trace.Line("minimale Distanz=", towardsMyoPoint.GetNorm(), ", minDistancePoint=", foot);
  if (!(towardsMyoPoint.GetNorm() > kShortestDirectionMM))
    VESK_THROW("The myo point " << m_MyoPoint << " lies on the long axis, and so gives no direction");
  return {.base = base, .apex = *apex, .towardsMyoPoint = towardsMyoPoint};
}

void SurfaceToBullsEyeFilter::ScanMesh(vtkPolyData* surface, const VentricleAxis& axis, unsigned int timeStep)
{
  RingScan scan(surface, axis, timeStep, m_Trace);
  for (int ring = 0; ring < RingScan::kRings; ++ring)
  {
    const auto segments = SegmentsOfRing(*GetOutput(kValueOutput), ring);
    const auto contour = scan.FillRing(ring, segments);
    m_Contours.emplace_back(Surface::New())->SetVtkPolyData(contour);
    if (!m_MeanBullsEye)
      continue;

    const auto meanSegments = SegmentsOfRing(*GetOutput(kMeanOutput), ring);
    for (std::size_t i = 0; i < segments.size(); ++i)
      FillMeanBullsEye(segments[i], meanSegments[i], timeStep);
  }
}

void SurfaceToBullsEyeFilter::FillMeanBullsEye(BullsEyeSegment::Pointer segment, BullsEyeSegment::Pointer meanSegment,
                                               unsigned int timeStep)
{
  const double mean = segment->GetMean();
  vtkDataArray* scalars = meanSegment->GetSegmentScalars(timeStep);
  scalars->Fill(mean);
  scalars->Modified();
  meanSegment->InsertCirclePointValue(mean, kNowhere, kNowhere);
}

} // namespace vesk
