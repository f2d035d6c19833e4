#pragma once

#include "pca/PCADataSource.h"
#include "platform/data/Image.h"

#include <itkPointSet.h>

namespace vesk
{

/// The centre, the principal axes and the bounding boxes of the voxels that are not 0, for each time step of an image.
///
/// The sample is the eight corners of every such voxel, so that even one voxel has an extent. A corner lies half a
/// spacing from the voxel's centre along each world axis, whatever the image's direction. On an oblique or permuted
/// grid the boxes are therefore right only to within a voxel.
///
/// An axis points to non-negative x in the first time step, and in later steps to the same side as in the first. A step
/// without an object gets an item that is all 0; so does, with a warning, a pixel type that is none of the eight.
class ImageToPCADataFilter : public DataFilter<Image, PCADataSource>
{
public:
  VESK_CLASS(ImageToPCADataFilter, DataFilter<Image, PCADataSource>);
  VESK_NEW();

  /// Orders the eigenvalues by magnitude instead of by value. Off when new.
  itkSetMacro(SortEigenValues, bool);
  itkGetConstMacro(SortEigenValues, bool);

  /// The results of the last time step, as in PCAData::PCAItem; 0 before the first run.
  virtual Point3D GetMean() const { return m_LastItem.Mean; }
  virtual Vector3D GetEigenValues() const { return m_LastItem.EigenValues; }
  virtual Vector3D GetEigenVector1() const { return m_LastItem.EigenVector1; }
  virtual Vector3D GetEigenVector2() const { return m_LastItem.EigenVector2; }
  virtual Vector3D GetEigenVector3() const { return m_LastItem.EigenVector3; }
  virtual Vector3D GetSpatialExtent() const { return m_LastItem.SpatialExtent; }
  virtual Vector3D GetPCASpatialExtent() const { return m_LastItem.PCASpatialExtent; }

protected:
  using SamplePoints = itk::PointSet<double, 3, itk::DefaultStaticMeshTraits<double, 3, 3, double>>;

  ImageToPCADataFilter() = default;

  void GenerateData() override;

  /// The sample itself, voxel by voxel with z running fastest. It takes 192 bytes a voxel; a run does without it.
  static SamplePoints::Pointer ExtractPoints(const Image* image, unsigned timeStep);

  /// In radians; NaN when a vector is zero.
  static double AngleBetween(Vector3D a, Vector3D b);

private:
  PCAData::PCAItem Analyse(const Image& image, unsigned timeStep);
  void OrientAxes(PCAData::PCAItem& item, unsigned timeStep);

  bool m_SortEigenValues = false;
  PCAData::PCAItem m_LastItem;
};

} // namespace vesk
