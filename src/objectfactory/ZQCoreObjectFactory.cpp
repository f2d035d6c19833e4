#include "objectfactory/ZQCoreObjectFactory.h"

#include "formats/scene/MorvaneSceneFileReader.h"
#include "platform/common/Log.h"
#include "platform/rendering/BaseRenderer.h"
#include "vessels/data/VesselTreeLookupTableProperty.h"
#include "vessels/filters/VesselTreeToLookupTableFilter.h"
#include "vessels/io/VesselTreeFileIOFactory.h"
#include "vessels/io/VesselTreeFileWriter.h"
#include "vessels/rendering/YetAnotherVesselTreeMapper3D.h"

#include <iostream>
#include <utility>

namespace vesk
{
namespace
{

using Row = TabularObjectFactory::MapperRow;

constexpr Row kMappers[] = {Row::For<VesselTreeData, YetAnotherVesselTreeMapper3D>(BaseRenderer::Standard3D)};

VesselTreeLookupTable::Pointer DefaultColorsOf(const VesselTreeData* tree)
{
  const auto filter = VesselTreeToLookupTableFilter::New();
  filter->SetInput(tree);
  filter->Update();
  return filter->GetOutput();
}

} // namespace

void RegisterZQCoreObjectFactory()
{
  static bool isRegistered = false;
  if (isRegistered)
    return;
  VESK_PRINT << "Registering ZQCoreObjectFactory...";
  CoreObjectFactory::GetInstance()->RegisterExtraFactory(ZQCoreObjectFactory::New());
  isRegistered = true;
}

ZQCoreObjectFactory::ZQCoreObjectFactory() : TabularObjectFactory(kMappers)
{
  m_FileWriters.push_back(VesselTreeFileWriter::New());

  static bool isFirst = true;
  if (!std::exchange(isFirst, false))
    return;

  VESK_INFO << "ZQCoreObjectFactory c'tor";
  RegisterIOFactories();
  CreateFileExtensionsMap();
}

void ZQCoreObjectFactory::SetDefaultProperties(DataNode* node)
{
  const auto* tree = DataOf<VesselTreeData>(node);
  if (!tree)
    return;
  node->SetVisibility(true);
  node->SetProperty(VesselTreeLookupTableProperty::kKey, VesselTreeLookupTableProperty::New(DefaultColorsOf(tree)));
  node->SetProperty(YetAnotherVesselTreeMapper3D::kRenderSkeletonKey, BoolProperty::New(false));
}

void ZQCoreObjectFactory::RegisterIOFactories()
{
  MorvaneSceneIOReaderFactory::RegisterOneFactory();
  VesselTreeFileIOFactory::RegisterOneFactory();
}

void ZQCoreObjectFactory::CreateFileExtensionsMap()
{
  m_FileExtensionsMap = CommonOpenPatterns();
  m_FileExtensionsMap.merge(MapOf({
    {"MetaImage", {"*.mhd"}},
    {"DSR files", {"hpsonos.db", "HPSONOS.DB"}},
    {"GE US files", {"*.VOL", "*.V00"}},
    {"Sets of 2D slices", {"*.png", "*.bmp", "*.jpg", "*.jpeg", "*.tiff", "*.tif"}},
  }));

  m_SaveFileExtensionsMap = MapOf({
    {"QUOR Pic", {"*.pic"}},
    {"MetaImage", {"*.mhd"}},
    {"Surface Files", {"*.vtk"}},
    {"VTK Image Data Files", {"*.vti"}},
    {"Image Header Files", {"*.hdr"}},
    {"Sets of 2D slices", {"*.png", "*.tiff", "*.tif", "*.jpg", "*.jpeg", "*.bmp", "*.dcm"}},
    {"UMDS GIPL Format Files", {"*.gipl"}},
    {"NIfTI format", {"*.nii"}},
    {"NRRD Vector Images", {"*.nrrd"}},
    {"Stimulate Files", {"*.spr"}},
    {"Microscope Images", {"*.lsm"}},
  });
}

} // namespace vesk
