#include "platform/rendering/VolumeDataVtkMapper3D.h"

#include "platform/common/Error.h"
#include "platform/rendering/ImageStyle.h"
#include "platform/rendering/MaskSkin.h"
#include "platform/rendering/VtkVolume.h"

#include <vtkActor.h>
#include <vtkColorTransferFunction.h>
#include <vtkGPUVolumeRayCastMapper.h>
#include <vtkImageData.h>
#include <vtkMatrix4x4.h>
#include <vtkPiecewiseFunction.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkProperty.h>
#include <vtkVolume.h>
#include <vtkVolumeProperty.h>

namespace vesk
{

namespace
{

bool HaveOneSize(const Image& first, const Image& second)
{
  return std::ranges::all_of(std::array{0u, 1u, 2u},
                             [&](unsigned axis) { return first.GetDimension(axis) == second.GetDimension(axis); });
}

/// The spacing goes into the volume and the rest of the geometry into the prop, so that VTK shades in millimetres.
vtkSmartPointer<vtkImageData> SpacedVolumeOf(const Image& image, unsigned timeStep, const Geometry3D& geometry)
{
  const vtkSmartPointer<vtkImageData> volume = VtkVolumeOf(image, timeStep);
  volume->SetSpacing(geometry.GetSpacing().GetDataPointer());
  return volume;
}

vtkSmartPointer<vtkMatrix4x4> PlacementOf(const Geometry3D& geometry)
{
  const AffineTransform3D placement{geometry.GetDirection(), geometry.GetOrigin().GetVectorFromOrigin()};
  const auto matrix = vtkSmartPointer<vtkMatrix4x4>::New();
  matrix->DeepCopy(placement.GetHomogeneousMatrix().data());
  return matrix;
}

/// Fades in from `clear` to `dense`, as the colour goes from `first` to `last`.
TransferFunction::Pointer MakeRamp(double clear, double dense, const Color& first, const Color& last)
{
  constexpr double kOpacityPerMM = 0.6;

  const auto ramp = TransferFunction::New();
  ramp->GetScalarOpacityFunction()->AddSegment(clear, 0, dense, kOpacityPerMM);
  ramp->GetColorTransferFunction()->AddRGBSegment(clear, first.red, first.green, first.blue, dense, last.red,
                                                  last.green, last.blue);
  return ramp;
}

TransferFunction::Pointer TransferFunctionOf(const DataNode& node, const BaseRenderer* renderer)
{
  constexpr Color kFlesh{0.75f, 0.35f, 0.28f};
  constexpr Color kBone{1.0f, 0.97f, 0.9f};

  if (const auto own = node.GetPropertyValue<TransferFunction::Pointer>("TransferFunction", renderer).value_or(nullptr))
    return own;
  if (ImageStyleOf(node, renderer) == ImageStyle::Mask)
    return MakeRamp(0, 1, MaskColorOf(node, renderer), MaskColorOf(node, renderer));

  const LevelWindow window = LevelWindowOf(node, renderer);
  return MakeRamp(window.level, window.GetUpperWindowBound(), kFlesh, kBone);
}

} // namespace

VolumeDataVtkMapper3D::VolumeDataVtkMapper3D()
{
  m_VolumeMapper->SetMaskTypeToBinary();
  m_VolumeMapper->UseJitteringOn(); // or the even steps along the rays show as wood grain
  m_Volume->SetMapper(m_VolumeMapper);

  vtkVolumeProperty* look = m_Volume->GetProperty();
  look->SetInterpolationTypeToLinear();
  look->ShadeOn();
  look->SetAmbient(0.3);

  m_SkinMapper->ScalarVisibilityOff();
  m_Skin->SetMapper(m_SkinMapper);
}

VolumeDataVtkMapper3D::~VolumeDataVtkMapper3D() = default;

void VolumeDataVtkMapper3D::SetDefaultProperties(DataNode* node, BaseRenderer* renderer, bool overwrite)
{
  node->AddProperty("volumerendering", BoolProperty::New(false), renderer, overwrite);
  Superclass::SetDefaultProperties(node, renderer, overwrite);
}

vtkProp* VolumeDataVtkMapper3D::GetVtkProp(BaseRenderer*)
{
  return m_Shown;
}

Image* VolumeDataVtkMapper3D::GetMask()
{
  const auto* image = GetDataAs<Image>();
  if (!image || !image->IsInitialized())
    return nullptr;

  if (!m_Mask || !HaveOneSize(*m_Mask, *image))
  {
    m_Mask = Image::New();
    m_Mask->Initialize(PixelType::Of<unsigned char>(), *image->GetGeometry());
    std::ranges::fill(m_Mask->GetVoxels<unsigned char>(), 1);
  }
  return m_Mask;
}

void VolumeDataVtkMapper3D::SetMask(Image* mask)
{
  const auto* image = GetDataAs<Image>();
  if (mask && !(image && CanShow(mask) && mask->GetPixelType() == typeid(unsigned char) && HaveOneSize(*mask, *image)))
    VESK_THROW("A mask must be of unsigned char, and of the size of the image.");
  m_Mask = mask;
  m_AppliedMaskTime.reset();
}

void VolumeDataVtkMapper3D::GenerateData()
{
  m_VolumeIsCurrent = false;
  m_SkinIsCurrent = false;
  m_AppliedMaskTime.reset();
}

void VolumeDataVtkMapper3D::GenerateData(BaseRenderer* renderer)
{
  m_Shown = nullptr;
  const auto* image = GetDataAs<Image>();
  if (!CanShow(image, GetTimeStep()))
    return;

  const bool hasDepth = image->GetDimension(0) > 1 && image->GetDimension(1) > 1 && image->GetDimension(2) > 1;
  if (hasDepth && GetDataNode()->GetBoolProperty("volumerendering", renderer).value_or(false))
  {
    UpdateVolume(*image, renderer);
    UpdateVolumeMask(*image);
    m_Shown = m_Volume;
  }
  else if (ImageStyleOf(*GetDataNode(), renderer) == ImageStyle::Mask)
  {
    UpdateSkin(*image, renderer);
    m_Shown = m_Skin;
  }
}

void VolumeDataVtkMapper3D::UpdateVolume(const Image& image, const BaseRenderer* renderer)
{
  if (!m_VolumeIsCurrent)
  {
    const Geometry3D& geometry = *image.GetGeometry(GetTimeStep());
    m_VolumeMapper->SetInputData(SpacedVolumeOf(image, GetTimeStep(), geometry));
    m_Volume->SetUserMatrix(PlacementOf(geometry));
    m_VolumeIsCurrent = true;
  }

  const TransferFunction::Pointer function = TransferFunctionOf(*GetDataNode(), renderer);
  m_Volume->GetProperty()->SetColor(function->GetColorTransferFunction());
  m_Volume->GetProperty()->SetScalarOpacity(function->GetScalarOpacityFunction());
}

void VolumeDataVtkMapper3D::UpdateVolumeMask(const Image& image)
{
  if (!m_MaskEnabled)
  {
    m_VolumeMapper->SetMaskInput(nullptr);
    m_AppliedMaskTime.reset();
  }
  else if (const Image* mask = GetMask(); mask->GetMTime() != m_AppliedMaskTime)
  {
    m_VolumeMapper->SetMaskInput(SpacedVolumeOf(*mask, 0, *image.GetGeometry(GetTimeStep())));
    m_AppliedMaskTime = mask->GetMTime();
  }
}

void VolumeDataVtkMapper3D::UpdateSkin(const Image& image, const BaseRenderer* renderer)
{
  if (!m_SkinIsCurrent)
  {
    m_SkinMapper->SetInputData(MaskSkinOf(image, GetTimeStep()));
    m_SkinIsCurrent = true;
  }

  const Color color = MaskColorOf(*GetDataNode(), renderer);
  ApplyStyle(*m_Skin, renderer);
  m_Skin->GetProperty()->SetColor(color.red, color.green, color.blue);
}

} // namespace vesk
