#include "benchmarks/Comparison.h"
#include "curves/model/ValveCurveModels.h"

namespace vesk::bench
{
namespace
{

CurveModel::Pointer BeatingAnnulus(unsigned timeSteps)
{
  const CurveModel::Pointer model = MitralAnnulusCurveModel::New();
  const Pose frame;
  model->Expand(timeSteps);
  model->SetLocalCoordinateSystem(frame.origin, frame.axes[0], frame.axes[1], frame.axes[2], 0);
  model->PlaceModel(MakePoint(10, 0, 0), MakePoint(30, 0, 0), 0);
  model->PlaceModel(MakePoint(8, 1, 4), MakePoint(33, 5, 4), timeSteps / 2);
  return model;
}

const Comparison kCurveGrowth("curve-growth", /*target=*/5, [] {
  const auto longer = BeatingAnnulus(400), shorter = BeatingAnnulus(100);
  return Contestants{.ours = [=] { longer->RebuildCurves(); }, .peer = [=] { shorter->RebuildCurves(); }};
});

} // namespace
} // namespace vesk::bench
