#include "platform/rendering/BasicMappers.h"

#include "platform/data/BoundingObject.h"
#include "platform/data/Contour.h"
#include "platform/data/PointSet.h"
#include "platform/data/Surface.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/ImageMapper2D.h"
#include "platform/rendering/PolylineMappers.h"
#include "platform/rendering/SurfaceMapper2D.h"
#include "platform/rendering/SurfaceVtkMapper3D.h"
#include "platform/rendering/VolumeDataVtkMapper3D.h"

namespace vesk
{

namespace
{

struct BasicType
{
  bool (*isHeldBy)(const DataNode& node);
  Mapper::Pointer (*create2D)();
  Mapper::Pointer (*create3D)();
  void (*setDefaultProperties)(DataNode* node);
};

template <class TData, class TMapper2D, class TMapper3D>
constexpr BasicType ShownBy()
{
  return {[](const DataNode& node) { return node.GetDataAs<TData>() != nullptr; },
          [] { return Mapper::Pointer(TMapper2D::New()); }, [] { return Mapper::Pointer(TMapper3D::New()); },
          [](DataNode* node) {
            TMapper2D::SetDefaultProperties(node);
            TMapper3D::SetDefaultProperties(node);
          }};
}

constexpr BasicType kBasicTypes[] = {
  ShownBy<Image, ImageMapper2D, VolumeDataVtkMapper3D>(),
  ShownBy<Surface, SurfaceMapper2D, SurfaceVtkMapper3D>(),
  ShownBy<BoundingObject, SurfaceMapper2D, SurfaceVtkMapper3D>(),
  ShownBy<PointSet, PolylineMapper2D, PolylineVtkMapper3D>(),
  ShownBy<Contour, PolylineMapper2D, PolylineVtkMapper3D>(),
};

const BasicType* FindBasicType(const DataNode* node)
{
  const auto found =
    std::ranges::find_if(kBasicTypes, [&](const BasicType& type) { return node && type.isHeldBy(*node); });
  return found == std::end(kBasicTypes) ? nullptr : found;
}

} // namespace

Mapper::Pointer CreateBasicMapper(DataNode* node, MapperSlotId slot)
{
  const BasicType* type = FindBasicType(node);
  if (!type || (slot != BaseRenderer::Standard2D && slot != BaseRenderer::Standard3D))
    return nullptr;

  const Mapper::Pointer mapper = slot == BaseRenderer::Standard2D ? type->create2D() : type->create3D();
  mapper->SetDataNode(node);
  return mapper;
}

void SetBasicDefaultProperties(DataNode* node)
{
  if (const BasicType* type = FindBasicType(node))
    type->setDefaultProperties(node);
}

} // namespace vesk
