// The library's items. They stand in one file, because only within a file is their order fixed.

#include "pipelines/items/ClassifyingItems.h"
#include "pipelines/items/DiffusionItems.h"
#include "pipelines/items/GraphCutItems.h"
#include "pipelines/items/NeighbourhoodItems.h"
#include "pipelines/items/RegionGrowingItems.h"

namespace vesk
{
namespace
{

using Short = itk::Image<short, 3>;
using Double = itk::Image<double, 3>;

// Callers keep these names, so the irregular ones must stay as they are.
ConnectedThresholdFFI<Short, Short> connectedThreshold("ConnectedThresholdFFI_ShortInput_ShortOutput");
OtsuThresholdConnectedFFI<Short, Short> otsuConnected("OtsuThresholdConnectedFFI_ShortInput_ShortOutput");
ConfidenceConnectedFFI<Short, Short> confidenceConnected("ConfidenceConnectedFFI_ShortInput_ShortOutput");
SpecialConfidenceConnectedFFI<Short, Short> specialConfidence("SpecialConfidenceConnectedFFI_ShortInput_ShortOutput");
IsolatedConnectedFFI<Short, Short> isolatedConnected("IsolatedConnectedFFI_ShortInput_ShortOutput");
OtsuThresholdFFI<Short, Short> otsuThreshold("OtsuThresholdFFI_ShortInput_ShortOutput");
SimpleThresholdFFI<Short, Short> simpleThreshold("SimpleThresholdFFI_ShortInput_ShortOutput");
ThresholdFFI<Short, Short> threshold("ThresholdFFI_ShortInput_ShortOutput");
WatershedFFI<Short, Short> watershed("WatershedFFI_ShortInput_ShortOutput");
TextureAnalysisFFI<Short, Short> textureAnalysis("TextureAnalysisFFI_ShortInput_ShortOutput");
GaussianGradientMagnitudeFFI<Double, Double> gaussianGradient("GaussianGradientMagnitudeFFI_DoubleInput_DoubleOutput");
GradientAnisotropicDiffusionFFI<Short, Short> gradientFlow("GradientAnisotropicDiffusionFFI_ShortInput_ShortOutput");
CurvatureAnisotropicDiffusionFFI<Short, Short> curvatureFlow("CurvatureAnisotropicDiffusionFFI_ShortInput_ShortOutput");
GradientMagnitudeFFI<Short, Short> gradientMagnitude("GradientMagnitudeFFI_ShortInput_ShortOutput");
FillHolesFFI<Short, Short> fillHoles("FillholesFFI_ShortInput_ShortOutput");
RelabelImageForBoundingObjectsFFI<Short> relabel("RelabelImageForBoundingObjectsFFI_ShortInput_ShortOutput");
MedianImageFilterFFI<Short, Short> median("MedianImageFilterFFI_ShortInput_ShortOutput");
GraphCutGridGraphFFI<Short, Short> graphCut("GraphCutGridGraph_ShortInput_ShortOutput");
BrainTumorSegmentationFFI<Short, Short> brainTumor("BrainTumorSegmentation_ShortInput_ShortOutput");
HypodenseTumorSegmentationFFI<Short, Short> hypodenseTumor("HypodenseTumorSegmentationFFI_ShortInput_ShortOutput");

} // namespace
} // namespace vesk
