#include "platform/rendering/Renderer2D.h"

#include "platform/rendering/GLMapper2D.h"

#include <map>
#include <ranges>

namespace vesk
{

Renderer2D::Pointer Renderer2D::New(std::string name, DataStorage* storage)
{
  return Adopt(new Self(std::move(name), storage));
}

Renderer2D::Renderer2D(std::string name, DataStorage* storage) : BaseRenderer(std::move(name), storage, nullptr) {}

void Renderer2D::FitPlane()
{
  GetDisplayGeometry().Fit(MakeVector(m_Plane->GetExtentInMM(0), m_Plane->GetExtentInMM(1)));
}

Point2D Renderer2D::WorldToDisplay(const Point3D& world) const
{
  return GetDisplayGeometry().WorldToDisplay(m_Plane->Map(world));
}

Point3D Renderer2D::PickWorldPoint(const Point2D& display)
{
  return m_Plane->Map(GetDisplayGeometry().DisplayToWorld(display));
}

void Renderer2D::Paint(Painter& painter)
{
  const DataStorage::Nodes nodes = GetVisibleNodes();
  std::multimap<int, GLMapper2D::Pointer> mappersByLayer;
  for (DataNode* node : nodes)
    if (auto* mapper = node->GetMapper<GLMapper2D>(Standard2D))
      mappersByLayer.emplace(mapper->GetLayer(this), mapper);

  for (GLMapper2D* mapper : mappersByLayer | std::views::values)
    DrawOrLog(*mapper->GetDataNode(), [&] {
      mapper->Update(this);
      mapper->Paint(this, painter);
    });
}

} // namespace vesk
