#include "platform/rendering/VtkVolume.h"

#include <vtkCallbackCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkTypeTraits.h>

namespace vesk
{

namespace
{

/// An observer is the one thing that any VTK object will own on our behalf.
void KeepAliveWith(vtkObject& object, std::shared_ptr<void> voxels)
{
  vtkNew<vtkCallbackCommand> keeper;
  keeper->SetClientData(new std::shared_ptr<void>(std::move(voxels)));
  keeper->SetClientDataDeleteCallback([](void* kept) { delete static_cast<std::shared_ptr<void>*>(kept); });
  object.AddObserver(vtkCommand::DeleteEvent, keeper);
}

} // namespace

vtkSmartPointer<vtkImageData> VtkVolumeOf(const Image& image, unsigned timeStep)
{
  int scalarType = VTK_VOID;
  image.VisitVoxels([&]<class T>(std::span<const T>) { scalarType = vtkTypeTraits<T>::VTKTypeID(); }, timeStep);

  const std::shared_ptr<void>& voxels = image.GetSharedVolume(timeStep);
  const auto scalars = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(scalarType));
  scalars->SetVoidArray(voxels.get(), static_cast<vtkIdType>(image.GetNumberOfVoxels()), /*save=*/1);
  KeepAliveWith(*scalars, voxels);

  const auto volume = vtkSmartPointer<vtkImageData>::New();
  volume->SetDimensions(static_cast<int>(image.GetDimension(0)), static_cast<int>(image.GetDimension(1)),
                        static_cast<int>(image.GetDimension(2)));
  volume->GetPointData()->SetScalars(scalars);
  return volume;
}

} // namespace vesk
