#include "pca/PCAData.h"

#include "platform/common/Error.h"

namespace vesk
{

PCAData::PCAItem PCAData::GetPCAItem(unsigned timeStep) const
{
  if (timeStep >= GetSize())
    VESK_THROW("There is no item for time step " << timeStep << " among " << GetSize());
  return m_Items[timeStep];
}

void PCAData::SetPCAItem(const PCAItem& item, unsigned timeStep)
{
  Expand(timeStep + 1);
  InitializeGeometry3D(GetGeometry(timeStep), item);
  m_Items[timeStep] = item;
  Modified();
}

void PCAData::Expand(unsigned timeSteps)
{
  if (timeSteps <= GetSize())
    return;

  Superclass::Expand(timeSteps);
  for (unsigned timeStep = GetSize(); timeStep < timeSteps; ++timeStep)
    InitializeGeometry3D(GetGeometry(timeStep), m_Items.emplace_back());
  Modified();
}

void PCAData::Clear()
{
  m_Items.clear();
  Superclass::Clear();
}

void PCAData::InitializeGeometry3D(Geometry3D* geometry, const PCAItem& item) const
{
  geometry->SetBoundingBox(BoundingBox::Around(std::array{item.BoundingBoxMinimum, item.BoundingBoxMaximum,
                                                          item.PCABoundingBoxMinimum, item.PCABoundingBoxMaximum}));
}

} // namespace vesk
