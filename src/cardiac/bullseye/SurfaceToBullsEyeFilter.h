#pragma once

#include "cardiac/bullseye/BullsEye.h"
#include "cardiac/bullseye/TraceFile.h"
#include "mesh/IndexedTriangleMesh.h"
#include "pca/PCAData.h"
#include "platform/data/Image.h"
#include "platform/data/PointSet.h"
#include "platform/pipeline/BaseProcess.h"

namespace vesk
{

struct VentricleAxis;

/// Maps the values at the vertices of a closed ventricle surface into a bull's-eye, for each of its time steps.
/// Output 0 gets the values, and output 1 the mean of each segment.
///
/// The long axis is the first principal axis of the voxels inside the surface. The apex is always the end with the
/// larger x. `RingScan` says how the three rings are filled; the centre disc never is. The surface's points are taken
/// as world coordinates, whatever its geometry.
///
/// Every `Update` runs again, and samples are never removed. So the statistics of a segment, and the mean plot of time
/// step t, cover the steps 0 to t *and all earlier runs*: use a new filter for each study.
///
/// A surface may be made of triangles, strips or polygons, and may repeat a vertex at one place for each of its cells.
/// `Update` throws when an input or one of its time steps is missing, when a time step's surface is not closed (close
/// a ventricle at its valve plane first), when it has not exactly one value at each point, when no voxel lies inside
/// the surface, when the surface has no long axis or does not hold its own centre (a hollow wall, a crescent), or when
/// the myo point lies on the axis. What earlier steps wrote then stays.
class SurfaceToBullsEyeFilter : public DataSource<BullsEye>
{
public:
  VESK_CLASS(SurfaceToBullsEyeFilter, DataSource<BullsEye>);
  VESK_NEW();

  /// One time step, with the values as point data.
  void SetDifferenceMesh(IndexedMesh* mesh);
  /// With the values as point scalars.
  void SetDifferenceSurface(Surface* surface);
  /// Only its grid is used. It needs as many time steps as the surface.
  void SetOriginImage(Image* image);

  /// The side of the ventricle on which this point lies is drawn at 180 degrees.
  itkSetMacro(MyoPoint, Point3D);
  /// Whether output 1 is filled.
  itkSetMacro(MeanBullsEye, bool);
  itkBooleanMacro(MeanBullsEye);

  /// Of the last time step: its principal components, its mask (32767 inside), and as points 0, 1 and 2 its centre,
  /// apex and base.
  PCAData::Pointer GetPCAData() const { return m_PCAData; }
  Image::Pointer GetImage() const { return m_Image; }
  PointSet::Pointer GetMeshPoints() const { return m_MeshPoints; }
  /// The contour at the start of each ring, for every time step of every run.
  const BullsEye::SurfaceVector* GetSurfaceVector() const { return &m_Contours; }

  /// Starts a detailed trace, "SurfaceToBullsEyeFilter-log-<time>-<n>.txt" in the current directory.
  void EnableLogfile();
  void DisableLogfile();

  /// Gives every point of `meanSegment` the mean of all samples of `segment`, and adds that mean as a sample.
  static void FillMeanBullsEye(BullsEyeSegment::Pointer segment, BullsEyeSegment::Pointer meanSegment,
                               unsigned int timeStep);

protected:
  SurfaceToBullsEyeFilter();
  ~SurfaceToBullsEyeFilter() override;

  void GenerateOutputInformation() override {}
  void GenerateData() override;

private:
  /// Null for a time step without polygons.
  std::vector<vtkSmartPointer<vtkPolyData>> GetSurfaceSteps() const;
  Image::Pointer Rasterise(const IndexedMesh& mesh, const Image& originImage);
  PCAData::PCAItem FindPrincipalComponents();
  VentricleAxis CalculateMeshLandmarks(const IndexedMesh& mesh);
  void ScanMesh(vtkPolyData* surface, const VentricleAxis& axis, unsigned int timeStep);

  Point3D m_MyoPoint{0.0};
  bool m_MeanBullsEye = false;
  TraceFile m_Trace;

  PCAData::Pointer m_PCAData;
  Image::Pointer m_Image;
  PointSet::Pointer m_MeshPoints = PointSet::New();
  BullsEye::SurfaceVector m_Contours;
};

} // namespace vesk
