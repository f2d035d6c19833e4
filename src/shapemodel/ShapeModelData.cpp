#include "shapemodel/ShapeModelData.h"

#include "mesh/MeshUtil.h"
#include "platform/common/Error.h"

#include <vtkPolyData.h>

namespace vesk
{

void ShapeModelData::SetShapeModel(ModelType* model, unsigned int timeStep)
{
  Expand(timeStep + 1);
  m_Models.resize(GetTimeSteps());
  m_Models[timeStep] = model;
  Modified();
}

auto ShapeModelData::GetShapeModel(unsigned int timeStep) const -> ModelType*
{
  return timeStep < m_Models.size() ? m_Models[timeStep].GetPointer() : nullptr;
}

void ShapeModelData::SetModelTransform(const TransformType* transform, unsigned int timeStep)
{
  RequireModel(timeStep).SetPoseTransform(transform);
  Modified();
}

auto ShapeModelData::GetModelTransform(unsigned int timeStep) const -> const TransformType*
{
  return RequireModel(timeStep).GetPoseTransform();
}

void ShapeModelData::TransformModel(const AffineTransform3D& motion, unsigned int timeStep)
{
  if (!motion.IsInvertible())
    VESK_THROW("The motion would flatten the model");

  ModelType& model = RequireModel(timeStep);
  model.SetPose(motion * model.GetPose());
  InitPolyData(timeStep);
}

void ShapeModelData::InitPolyData(unsigned int timeStep)
{
  SetVtkPolyData(MeshUtil::MeshToPolyData(*RequireModel(timeStep).CreateMesh()), timeStep);
}

void ShapeModelData::Clear()
{
  m_Models.clear();
  Superclass::Clear();
}

auto ShapeModelData::RequireModel(unsigned int timeStep) const -> ModelType&
{
  ModelType* model = GetShapeModel(timeStep);
  if (!model)
    VESK_THROW("There is no shape model for time step " << timeStep);
  return *model;
}

} // namespace vesk
