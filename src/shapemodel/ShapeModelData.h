#pragma once

#include "platform/data/Posable.h"
#include "platform/data/Surface.h"
#include "shapemodel/StatisticalShapeModel3D.h"

#include <vector>

namespace vesk
{

/// A statistical shape model for each time step, shown as a surface.
///
/// The model transform of a time step is its model's pose; there is no second copy. The poly data is in world
/// coordinates, and the geometry stays the identity.
///
/// Everything that places a model throws for a time step that has none.
class ShapeModelData : public Surface, public Posable
{
public:
  VESK_CLASS(ShapeModelData, Surface);
  VESK_NEW();

  using ModelType = itk::StatisticalShapeModel3D;
  using TransformType = ModelType::TransformType;

  void SetShapeModel(ModelType* model, unsigned int timeStep = 0);
  /// Null for a time step without a model.
  ModelType* GetShapeModel(unsigned int timeStep = 0) const;

  /// Copies the transform into the model's pose. The surface follows with the next InitPolyData().
  void SetModelTransform(const TransformType* transform, unsigned int timeStep = 0);
  const TransformType* GetModelTransform(unsigned int timeStep = 0) const;

  /// Where a search will start: the model transform, under the name that the default placements use.
  void SetInitialTransform(const TransformType* transform, unsigned int timeStep = 0)
  {
    SetModelTransform(transform, timeStep);
  }

  /// Folds a move, turn or scaling in the world, as from the user's drag, into the pose, and rebuilds the surface.
  /// Throws, and changes nothing, for a motion that would flatten the model.
  void TransformModel(const AffineTransform3D& motion, unsigned int timeStep = 0) override;

  /// Rebuilds the surface from the model's present shape and pose.
  void InitPolyData(unsigned int timeStep = 0);

  /// Drops the models and the surfaces of all time steps.
  void ClearData() { Clear(); }
  void Clear() override;

protected:
  ShapeModelData() = default;

private:
  ModelType& RequireModel(unsigned int timeStep) const;

  std::vector<ModelType::Pointer> m_Models;
};

} // namespace vesk
