#pragma once

#include "platform/data/Image.h"
#include "platform/rendering/VtkMapper3D.h"

#include <vtkNew.h>

class vtkGPUVolumeRayCastMapper;
class vtkPolyDataMapper;
class vtkVolume;

namespace vesk
{

/// Shows an image in 3-D: as a volume while its node's "volumerendering" is on, else by its skin if it is a mask (see
/// `ImageStyle`), and else not at all.
///
/// The volume takes colour and opacity from the node's "TransferFunction". Without one, a scan fades in over the upper
/// half of its "levelwindow", and a mask has the node's colour.
class VolumeDataVtkMapper3D : public VtkMapper3D
{
public:
  VESK_CLASS(VolumeDataVtkMapper3D, VtkMapper3D);
  VESK_NEW();

  /// "volumerendering", off.
  static void SetDefaultProperties(DataNode* node, BaseRenderer* renderer = nullptr, bool overwrite = false);

  vtkProp* GetVtkProp(BaseRenderer* renderer) override;

  /// Does nothing: `Update` has placed the prop.
  void UpdateVtkTransform(BaseRenderer*) override {}

  /// While the mask is enabled, the volume shows only the voxels at which it is not 0. It starts disabled.
  void EnableMask() { m_MaskEnabled = true; }
  void DisableMask() { m_MaskEnabled = false; }

  /// One volume of unsigned char on the image's grid, which serves all time steps. It is all ones until another is set,
  /// and again once the node has an image of another size. Null without an image.
  Image* GetMask();

  /// Null goes back to all ones. Throws for another pixel type, or another size than the image's.
  void SetMask(Image* mask);

protected:
  VolumeDataVtkMapper3D();
  ~VolumeDataVtkMapper3D() override;

  void GenerateData() override;
  void GenerateData(BaseRenderer* renderer) override;

private:
  void UpdateVolume(const Image& image, const BaseRenderer* renderer);
  void UpdateVolumeMask(const Image& image);
  void UpdateSkin(const Image& image, const BaseRenderer* renderer);

  vtkNew<vtkGPUVolumeRayCastMapper> m_VolumeMapper;
  vtkNew<vtkVolume> m_Volume;
  vtkNew<vtkPolyDataMapper> m_SkinMapper;
  vtkNew<vtkActor> m_Skin;
  vtkProp* m_Shown = nullptr;

  // Each is made when it is first shown, since most images are never shown in 3-D.
  bool m_VolumeIsCurrent = false;
  bool m_SkinIsCurrent = false;

  Image::Pointer m_Mask;
  bool m_MaskEnabled = false;
  std::optional<itk::ModifiedTimeType> m_AppliedMaskTime;
};

} // namespace vesk
