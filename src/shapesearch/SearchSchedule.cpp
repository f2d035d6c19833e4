#include "shapesearch/SearchSchedule.h"

#include "platform/common/Error.h"
#include "shapesearch/ShapeModelSegmentationForceEquilibriumFilter.h"

namespace vesk
{
namespace
{

void Configure(ShapeSearchFilter& filter, const SearchStage& stage)
{
  if (!filter.GetModel())
    ThrowError(filter.GetNameOfClass(), &filter, "Model not set!");
  filter.GetModel()->SetResolution(stage.resolution);
  if (stage.shapeParameters)
    filter.GetModel()->SetNumberOfParameters(*stage.shapeParameters);

  const auto change = [&filter](auto setter, const auto& value) {
    if (value)
      (filter.*setter)(*value);
  };
  filter.SetTermination(stage.until);
  change(&ShapeSearchFilter::SetMaximumNumberOfIterations, stage.maximumIterations);
  change(&ShapeSearchFilter::SetRequireConsecutiveConvergence, stage.consecutiveConvergence);
  change(&ShapeSearchFilter::SetKeepMeshPositions, stage.keepMeshPositions);
  change(&ShapeSearchFilter::SetMeshFollowsModel, stage.meshFollowsModel);
  change(&ShapeSearchFilter::SetSearchHalfRange, stage.searchHalfRange);
  change(&ShapeSearchFilter::SetStepFactor, stage.stepFactor);
  change(&ShapeSearchFilter::SetMaximumNeighbourShift, stage.neighbourShift);
  change(&ShapeSearchFilter::SetSpringWeight, stage.springWeight);
  change(&ShapeSearchFilter::SetExternalWeight, stage.externalWeight);
}

} // namespace

void RunSchedule(ShapeSearchFilter& filter, std::span<const SearchStage> stages,
                 const std::function<void(std::size_t)>& afterStage)
{
  // An observer may drop its owner's last reference to the filter.
  const ShapeSearchFilter::Pointer keepAlive = &filter;

  filter.SetCandidateSelectionMode(ShapeSearchFilter::GraphCut);
  filter.SetMaximumNeighbourShift(1);
  filter.SetSmoothDisplacements(true);
  for (std::size_t index = 0; index < stages.size(); ++index)
  {
    Configure(filter, stages[index]);
    // A stage may change nothing but the model's resolution and the termination, and the pipeline sees neither.
    filter.Modified();
    filter.UpdateLargestPossibleRegion();
    if (afterStage)
      afterStage(index);
  }
}

} // namespace vesk
