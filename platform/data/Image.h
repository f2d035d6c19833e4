#pragma once

#include "platform/common/PixelTypes.h"
#include "platform/data/BaseData.h"
#include "platform/data/PixelType.h"

#include <memory>
#include <span>
#include <vector>

namespace vesk
{

/// Scalar voxels in two or three dimensions, or in three and time: one volume for each time step, with x running
/// fastest. Each step's geometry is an image geometry with the bounds 0 to size, whatever SetGeometry is given.
///
/// A volume may be shared with other images and with ITK images, and lives as long as any of them. Whoever writes
/// voxels in place calls Modified afterwards. Every access to voxels throws for a time step that has no volume.
class Image : public BaseData
{
public:
  VESK_CLASS(Image, BaseData);
  VESK_NEW();

  using Superclass::Initialize;

  /// New voxels of value 0, one millimetre apart, from the world's origin. `extents` are x and y, then z and time if
  /// the image has them. Throws, and changes nothing, for an extent of 0 or a size that no memory can hold.
  void Initialize(PixelType type, const std::vector<unsigned>& extents);

  /// New voxels of value 0 on the grid of another image, with all its time steps.
  void Initialize(PixelType type, const Image& grid);

  /// One volume of value 0 on an image geometry, whose bounds give the extents; its first voxel lies at their lowest
  /// corner. Throws for bounds that are not whole voxels.
  void Initialize(PixelType type, const Geometry3D& grid);

  /// With voxels of its own.
  Pointer Clone() const;

  /// Becomes like the other image, and shares its volumes. This is how a filter hands a result to its output.
  void Graft(const itk::DataObject* image) override;

  /// An image of that one time step, which shares its volume.
  Pointer GetTimeStepImage(unsigned timeStep) const;

  bool IsInitialized() const override { return !m_Volumes.empty(); }
  PixelType GetPixelType() const { return m_PixelType; }

  /// 2, 3 or 4; 0 until initialized.
  unsigned GetDimension() const { return static_cast<unsigned>(m_Extents.size()); }

  /// The extent along an axis; 1 for an axis that the image does not have.
  unsigned GetDimension(unsigned axis) const { return axis < GetDimension() ? m_Extents[axis] : 1; }
  const std::vector<unsigned>& GetDimensions() const { return m_Extents; }

  /// Of one volume.
  std::size_t GetNumberOfVoxels() const;
  std::size_t GetVolumeBytes() const { return GetNumberOfVoxels() * m_PixelType.GetSize(); }

  void* GetVolumeData(unsigned timeStep = 0) { return GetSharedVolume(timeStep).get(); }
  const void* GetVolumeData(unsigned timeStep = 0) const { return GetSharedVolume(timeStep).get(); }

  /// For a view that must keep the voxels alive.
  const std::shared_ptr<void>& GetSharedVolume(unsigned timeStep = 0) const;

  /// Throws unless T is the pixel type.
  template <class T>
  std::span<T> GetVoxels(unsigned timeStep = 0)
  {
    RequirePixelType(PixelType::Of<T>());
    return {static_cast<T*>(GetVolumeData(timeStep)), GetNumberOfVoxels()};
  }

  template <class T>
  std::span<const T> GetVoxels(unsigned timeStep = 0) const
  {
    RequirePixelType(PixelType::Of<T>());
    return {static_cast<const T*>(GetVolumeData(timeStep)), GetNumberOfVoxels()};
  }

  /// Calls `visitor` with GetVoxels of the pixel type. Throws when that is none of the eight.
  template <class TVisitor>
  void VisitVoxels(TVisitor&& visitor, unsigned timeStep = 0)
  {
    if (!DispatchPixelType(m_PixelType.GetTypeId(), [&]<class T>() { visitor(GetVoxels<T>(timeStep)); }))
      RefusePixelType();
  }

  template <class TVisitor>
  void VisitVoxels(TVisitor&& visitor, unsigned timeStep = 0) const
  {
    if (!DispatchPixelType(m_PixelType.GetTypeId(), [&]<class T>() { visitor(GetVoxels<T>(timeStep)); }))
      RefusePixelType();
  }

  /// Copies GetVolumeBytes bytes into the step's volume.
  void SetVolume(const void* voxels, unsigned timeStep = 0);

  /// Makes `voxels`, which must hold GetVolumeBytes bytes, the step's volume, without a copy.
  void SetImportVolume(std::shared_ptr<void> voxels, unsigned timeStep = 0);

  bool IsIndexInside(const Index3D& voxel) const;

  /// The voxel's place in its volume. Unchecked.
  std::size_t ComputeOffset(const Index3D& voxel) const
  {
    return voxel[0] + GetDimension(0) * (voxel[1] + GetDimension(1) * voxel[2]);
  }

  /// Throws for a voxel outside the image.
  double GetPixelValue(const Index3D& voxel, unsigned timeStep = 0) const;

  /// The smallest and the largest finite value; zeros when there is none.
  std::pair<double, double> ComputeScalarRange(unsigned timeStep = 0) const;

  /// The new volumes are 0. Throws when the image is not initialized.
  void Expand(unsigned timeSteps) override;

  /// Leaves the image uninitialized.
  void Clear() override;

protected:
  Image() = default;

  void ConformGeometry() override;

private:
  void RequireInitialized() const;
  void RequirePixelType(PixelType type) const;
  [[noreturn]] void RefusePixelType() const;

  PixelType m_PixelType = PixelType::Of<unsigned char>();
  std::vector<unsigned> m_Extents;
  std::vector<std::shared_ptr<void>> m_Volumes;
};

} // namespace vesk
