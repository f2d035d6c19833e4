#include "objectfactory/QXCoreObjectFactory.h"

#include "curves/data/ParametricCurve.h"
#include "curves/io/CurveFiles.h"
#include "curves/rendering/CurveMappers2D.h"
#include "curves/rendering/CurveMappers3D.h"
#include "formats/contour/ContourFileReader.h"
#include "formats/images/DFFileReader.h"
#include "formats/images/RHIFileReader.h"
#include "formats/surface/URIFileReader.h"
#include "objectfactory/ZQCoreObjectFactory.h"
#include "platform/common/Log.h"
#include "platform/rendering/BaseRenderer.h"

#include <utility>

namespace vesk
{
namespace
{

using Row = TabularObjectFactory::MapperRow;

constexpr Row kMappers[] = {
  Row::For<SubdivisionCurve, SubdivisionCurveMapper2D>(BaseRenderer::Standard2D),
  Row::For<CurveModel, CurveModelMapper2D>(BaseRenderer::Standard2D),
  Row::For<ParametricCurve, ParametricCurveVtkMapper3D>(BaseRenderer::Standard3D),
  Row::For<SubdivisionCurve, SubdivisionCurveVtkMapper3D>(BaseRenderer::Standard3D),
  Row::For<CurveModel, CurveModelVtkMapper3D>(BaseRenderer::Standard3D),
};

} // namespace

void RegisterQXCoreObjectFactory()
{
  RegisterZQCoreObjectFactory();

  static bool isRegistered = false;
  if (isRegistered)
    return;
  VESK_INFO << "Registering QXCoreObjectFactory...";
  CoreObjectFactory::GetInstance()->RegisterExtraFactory(QXCoreObjectFactory::New());
  isRegistered = true;
}

QXCoreObjectFactory::QXCoreObjectFactory() : TabularObjectFactory(kMappers)
{
  static bool isFirst = true;
  if (!std::exchange(isFirst, false))
    return;

  VESK_INFO << "QXCoreObjectFactory c'tor";
  DFFileIOFactory::RegisterOneFactory();
  URIFileIOFactory::RegisterOneFactory();
  ContourFileIOFactory::RegisterOneFactory();
  CurveModelIOFactory::RegisterOneFactory();
  SubdivisionCurveIOFactory::RegisterOneFactory();
  RHIFileIOFactory::RegisterOneFactory();

  m_FileWriters.push_back(SubdivisionCurveWriter::New());
  CurveModelWriterFactory::RegisterOneFactory();
  SubdivisionCurveWriterFactory::RegisterOneFactory();

  CreateFileExtensionsMap();
}

void QXCoreObjectFactory::SetDefaultProperties(DataNode* node)
{
  if (!node || !node->GetDataAs<ParametricCurve>())
    return;
  node->SetProperty("line width", IntProperty::New(2));
  node->SetProperty("layer", IntProperty::New(0));
  node->SetProperty("scalar visibility", BoolProperty::New(false));
  node->SetVisibility(true);
}

void QXCoreObjectFactory::CreateFileExtensionsMap()
{
  m_FileExtensionsMap = CommonOpenPatterns();
  m_FileExtensionsMap.merge(MapOf({
    {"NRRD Vector Images", {"*.nrrd", "*.nhdr"}},
    {"Diffusion Weighted Images", {"*.dwi", "*.hdwi"}},
    {"Diffusion Tensor Images", {"*.dti", "*.hdti"}},
    {"Q-ball Images", {"*.qbi", "*.hqbi"}},
    {"Curve model files", {"*.vcm"}},
    {"Shape Model files", {"*.ssm", "*.bsm"}},
    {"Subdivision curve files", {"*.vsc"}},
  }));
}

} // namespace vesk
