#include "tools/TumorSegmentationContourTool.h"

#include "mesh/FarthestPair.h"
#include "platform/common/Log.h"
#include "platform/interaction/ToolManager.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/rendering/BaseRenderer.h"
#include "tools/Lesion.h"
#include "tools/LesionBox.h"

#include <iostream>

namespace vesk
{
namespace
{

bool Fail(const char* message)
{
  VESK_ERROR << message;
  return false;
}

} // namespace

TumorSegmentationContourTool::TumorSegmentationContourTool() : FeedbackContourTool(Pattern::kPressMoveRelease) {}

bool TumorSegmentationContourTool::OnMousePressed(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMousePressed(action, stateEvent))
    return false;
  BeginFeedbackContour(*EventAs<PositionEvent>(stateEvent));
  return true;
}

bool TumorSegmentationContourTool::OnMouseMoved(Action* action, const StateEvent* stateEvent)
{
  if (!Superclass::OnMouseMoved(action, stateEvent))
    return false;
  ExtendFeedbackContour(*EventAs<PositionEvent>(stateEvent));
  return true;
}

bool TumorSegmentationContourTool::OnMouseReleased(Action* action, const StateEvent* stateEvent)
{
  const PositionEvent* event = EndFeedbackContour(action, stateEvent);
  const DataNode::Pointer referenceNode = GetReferenceNode();
  const Image* reference = DataOf<Image>(referenceNode);
  if (!reference || !GetPlaneOf(event))
    return false;

  if (!FillOutline(*event, *reference) || !SegmentLesion(*referenceNode, event->GetSender()->GetTimeStep(reference)))
    return false;
  SwitchOff();
  return true;
}

bool TumorSegmentationContourTool::FillOutline(const PositionEvent& event, const Image& reference)
{
  m_AffectedDimension = m_AffectedSlice = -1;
  if (!DetermineAffectedImageSlice(&reference, GetPlaneOf(&event), m_AffectedDimension, m_AffectedSlice))
  {
    VESK_PRINT << "Contour closed now.";
    return false;
  }

  const Image::Pointer slice = GetAffectedImageSliceAs2DImage(&event, &reference);
  if (!slice)
    return Fail("Unable to extract slice.");
  const Contour::Pointer outline = ProjectContourTo2DSlice(*slice, *GetFeedbackContour(), /*wholeCorners=*/true);
  if (!outline || !CheckPixelType(*slice))
    return false;

  m_ReferenceSlice = slice;
  m_ContourMaskSlice = Image::New();
  m_ContourMaskSlice->Initialize(slice->GetPixelType(), *slice);
  FillContourInSlice(*outline, *m_ContourMaskSlice, 1);
  return true;
}

bool TumorSegmentationContourTool::SegmentLesion(DataNode& referenceNode, unsigned timeStep)
{
  const Image::Pointer reference = m_ReferenceVolume = referenceNode.GetDataAs<Image>()->GetTimeStepImage(timeStep);
  const Vector3D diameter = CalculateMaxDistanceAsVector(*GetFeedbackContour());
  m_BoundingBox = CalculateBoundingBox(CalculateCenterPoint(*GetFeedbackContour()), diameter.GetNorm());

  const Image::Pointer cropped = CropImage(m_BoundingBox, reference);
  if (!cropped)
    return false;

  const Image::Pointer seeds = CreateSeedsImage(reference, diameter);
  if (!seeds)
    return Fail("Creating the seeds image failed.");
  seeds->SetGeometry(cropped->GetGeometry());

  const Image::Pointer segmentation = CalculateSegmentation(cropped, seeds);
  if (!segmentation)
    return Fail("Creating the segmentation image failed.");

  // Whoever hears of the new node finds it complete.
  const auto node = DataNode::New();
  AddBoundingBoxToSegmentationImage(m_BoundingBox, *node);
  AddCroppedImageToSegmentationImage(cropped, *node);
  AddSeedsImageToSegmentationImage(seeds, *node);
  node->SetIntProperty(lesion::kTimeStepKey, static_cast<int>(timeStep));
  lesion::RecordFacesThatCut(*node, lesion::FacesThatCut(*cropped, *seeds, *segmentation, *m_BoundingBox));
  AddSegmentationImageToNode(segmentation, *node, &referenceNode);
  return true;
}

Image::Pointer TumorSegmentationContourTool::CreateSeedsImage(const Image*, const Vector3D&)
{
  return nullptr;
}

Image::Pointer TumorSegmentationContourTool::CalculateSegmentation(const Image*, const Image*)
{
  return nullptr;
}

Point3D TumorSegmentationContourTool::CalculateCenterPoint(const Contour& contour)
{
  Vector3D sum = MakeVector(0, 0, 0);
  for (const Point3D& vertex : contour.GetVertices())
    sum += vertex.GetVectorFromOrigin();
  return MakePoint(0, 0, 0) + sum / static_cast<double>(contour.GetVertices().size());
}

Vector3D TumorSegmentationContourTool::CalculateMaxDistanceAsVector(const Contour& contour)
{
  const std::vector<Point3D>& vertices = contour.GetVertices();
  const FarthestPair pair = FindFarthestPair(vertices);
  return vertices.at(pair.first) - vertices.at(pair.second);
}

double TumorSegmentationContourTool::CalculateMean() const
{
  if (!m_ContourMaskSlice)
    return 0;

  double sum = 0;
  std::size_t count = 0;
  m_ReferenceSlice->VisitVoxels([&]<class T>(std::span<T> values) {
    const std::span<T> mask = m_ContourMaskSlice->GetVoxels<T>();
    for (std::size_t pixel = 0; pixel < values.size(); ++pixel)
      if (mask[pixel] == 1)
      {
        sum += values[pixel];
        ++count;
      }
  });
  return count > 0 ? sum / static_cast<double>(count) : 0;
}

BoundingObject::Pointer TumorSegmentationContourTool::CalculateBoundingBox(const Point3D& center, double maxDistance)
{
  return lesion::BoxAround(center, maxDistance);
}

Image::Pointer TumorSegmentationContourTool::CropImage(const BoundingObject* box, const Image* image)
{
  return lesion::CutToBox(box, image);
}

void TumorSegmentationContourTool::AddSegmentationImageToNode(Image* segmentation, DataNode& node, DataNode* reference)
{
  DataStorage* storage = GetDataStorage();
  // After a lesion was removed the count alone would repeat a name that is on show, and the two would be mixed up.
  std::size_t number = (storage ? storage->GetDerivations(reference).size() : 0) + 1;
  while (storage && storage->GetNamedDerivedNode("Lesion_" + std::to_string(number), reference))
    ++number;
  node.SetName("Lesion_" + std::to_string(number));
  node.SetBoolProperty("binary", true);
  node.SetBoolProperty("segmentation", true);
  node.SetData(segmentation);
  node.SetOpacity(0.5f);
  node.SetVisibility(true);
  node.SetColor(m_ColorSequence.GetNextColor());

  if (storage)
    storage->Add(&node, reference);
  m_ToolManager->SetWorkingData(&node);
  m_ToolManager->NewNodesGenerated.Send();
}

void TumorSegmentationContourTool::AddBoundingBoxToSegmentationImage(BoundingObject* box, DataNode& node)
{
  node.SetProperty(lesion::kBoxKey, SmartPointerProperty::New(box));
}

void TumorSegmentationContourTool::AddCroppedImageToSegmentationImage(Image* cropped, DataNode& node)
{
  node.SetProperty(lesion::kCroppedImageKey, SmartPointerProperty::New(cropped));
}

void TumorSegmentationContourTool::AddSeedsImageToSegmentationImage(Image* seeds, DataNode& node)
{
  node.SetProperty(lesion::kSeedsKey, SmartPointerProperty::New(seeds));
}

} // namespace vesk
