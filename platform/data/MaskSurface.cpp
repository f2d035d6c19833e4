#include "platform/data/MaskSurface.h"

#include <vtkFlyingEdges3D.h>
#include <vtkImageData.h>
#include <vtkPolyData.h>

#include <cstring>
#include <optional>

namespace vesk
{
namespace
{

/// Calls `visit(x, y, z)` for each voxel other than 0.
template <class TVisit>
void ForEachObjectVoxel(const Image& mask, unsigned timeStep, TVisit visit)
{
  const auto width = static_cast<int>(mask.GetDimension(0));
  const auto height = static_cast<int>(mask.GetDimension(1));
  const auto depth = static_cast<int>(mask.GetDimension(2));
  mask.VisitVoxels(
    [&](const auto voxels) {
      // Nearly all rows of a mask are empty, and memcmp sees that many voxels at a time.
      const std::vector<std::byte> emptyRow(voxels.first(width).size_bytes());
      const auto* row = voxels.data();
      for (int z = 0; z < depth; ++z)
        for (int y = 0; y < height; ++y, row += width)
        {
          if (std::memcmp(row, emptyRow.data(), emptyRow.size()) == 0)
            continue;
          for (int x = 0; x < width; ++x)
            if (std::abs(static_cast<double>(row[x])) > 0)
              visit(x, y, z);
        }
    },
    timeStep);
}

/// Ones and zeros on the object's box and a rim of zeros around it, in the mask's indices. Null without an object.
vtkSmartPointer<vtkImageData> CropToObject(const Image& mask, unsigned timeStep)
{
  std::optional<std::array<int, 6>> extent;
  ForEachObjectVoxel(mask, timeStep, [&](int x, int y, int z) {
    const auto [left, right, front, back, bottom, top] = extent.value_or(std::array{x, x, y, y, z, z});
    extent = {std::min(left, x - 1), std::max(right, x + 1),  std::min(front, y - 1),
              std::max(back, y + 1), std::min(bottom, z - 1), std::max(top, z + 1)};
  });
  if (!extent)
    return nullptr;

  const auto cropped = vtkSmartPointer<vtkImageData>::New();
  cropped->SetExtent(extent->data());
  cropped->AllocateScalars(VTK_UNSIGNED_CHAR, 1);
  auto* voxels = static_cast<unsigned char*>(cropped->GetScalarPointer());
  std::fill_n(voxels, cropped->GetNumberOfPoints(), 0);

  const vtkIdType* strides = cropped->GetIncrements();
  ForEachObjectVoxel(mask, timeStep, [&, &box = *extent](int x, int y, int z) {
    voxels[(x - box[0]) + (y - box[2]) * strides[1] + (z - box[4]) * strides[2]] = 1;
  });
  return cropped;
}

vtkSmartPointer<vtkPolyData> HalfwaySurface(vtkImageData* onesAndZeros)
{
  vtkNew<vtkFlyingEdges3D> contour;
  contour->SetInputData(onesAndZeros);
  contour->SetValue(0, 0.5);
  contour->ComputeNormalsOff();
  contour->ComputeScalarsOff();
  contour->Update();
  return contour->GetOutput();
}

} // namespace

Surface::Pointer MaskSurfaceOf(const Image& mask, unsigned timeStep)
{
  const vtkSmartPointer<vtkImageData> object = CropToObject(mask, timeStep);
  const auto surface = Surface::New();
  surface->SetVtkPolyData(object ? HalfwaySurface(object) : vtkSmartPointer<vtkPolyData>::New());
  surface->GetGeometry()->SetIndexToWorldTransform(mask.GetGeometry(timeStep)->GetIndexToWorldTransform());
  return surface;
}

} // namespace vesk
