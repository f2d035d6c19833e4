#include "tools/SeedPointCorrectionTool.h"

#include "platform/common/Log.h"
#include "platform/interaction/GlobalInteraction.h"
#include "platform/pipeline/CorrectorAlgorithm.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/SeedsImageLookupTableSource.h"
#include "platform/rendering/BaseRenderer.h"
#include "platform/rendering/RenderingManager.h"
#include "tools/BoxFaces.h"
#include "tools/Icons.h"
#include "tools/Lesion.h"
#include "tools/LesionBox.h"
#include "tools/SeedCorrection.h"

#include <iostream>
#include <ranges>

namespace vesk
{
namespace
{

constexpr const char* kBoxNodeName = "BoundingBox";
constexpr Color kRed{1, 0, 0};

struct BoxStyle
{
  Color color;
  int lineWidth;
  float opacity;

  void ApplyTo(DataNode& node) const
  {
    node.SetColor(color);
    node.SetIntProperty("line width", lineWidth);
    node.SetOpacity(opacity);
  }
};

constexpr BoxStyle kBoxInHand{{1, 1, 0}, 4, 0.5f};
constexpr BoxStyle kBoxPutDown{kRed, 2, 0.7f};

double MarginOf(const BoundingObject& box)
{
  const Vector3D half = HalfExtents(box);
  return 0.1 * (half[0] + half[1] + half[2]) / 3;
}

bool HaveSameGrid(const Image& first, const Image& second)
{
  constexpr double kToleranceMM = 1e-4;

  const auto agreeAt = [&](unsigned corner) {
    return first.GetGeometry()->GetCornerPoint(corner).EuclideanDistanceTo(
             second.GetGeometry()->GetCornerPoint(corner)) < kToleranceMM;
  };
  return first.GetDimensions() == second.GetDimensions() &&
         std::ranges::all_of(std::views::iota(0u, BoundingBox::kCorners), agreeAt);
}

DataNode::Pointer MakeRedNode(const char* name, BaseData* data)
{
  const auto node = DataNode::New();
  node->SetData(data);
  node->SetName(name);
  node->SetColor(kRed);
  node->SetVisibility(true);
  return node;
}

DataNode::Pointer MakeSeedsNode(Image* seeds)
{
  const auto colors = SeedsImageLookupTableSource::New();
  colors->Update();

  const auto node = DataNode::New();
  node->SetName("SeedsImage");
  node->SetProperty("levelwindow", LevelWindowProperty::New({.level = 127.5, .window = 255}));
  node->SetProperty("LookupTable", LookupTableProperty::New(colors->GetOutput()));
  node->SetBoolProperty("volumerendering", false);
  node->SetBoolProperty("use color", false);
  node->SetBoolProperty("helper object", true);
  node->SetData(seeds);
  node->SetOpacity(0.3f);
  node->SetVisibility(false);
  return node;
}

} // namespace

SeedPointCorrectionTool::SeedPointCorrectionTool() : FeedbackContourTool(Pattern::kSeedPointCorrection)
{
  GetFeedbackContour()->SetClosed(false);
  ConnectAction(ActionId::kCheckPosition, &Self::CheckPosition);
  ConnectAction(ActionId::kBeginStroke, &Self::InitializeContour);
  ConnectAction(ActionId::kExtendStroke, &Self::DrawContour);
  ConnectAction(ActionId::kEndStroke, &Self::CalculateNewSegmentationForChangedSeedPoints);
  ConnectAction(ActionId::kBeginBoxChange, &Self::AddBoundingBoxInteractor);
  ConnectAction(ActionId::kEndBoxChange, &Self::CalculateNewSegmentationForChangedBoundingBox);
}

const char* const* SeedPointCorrectionTool::GetXPM() const
{
  return icons::kCorrectedLesion;
}

void SeedPointCorrectionTool::Activated()
{
  if (!AddWorkingDataToSegmentationImageNode())
  {
    SwitchOff();
    return;
  }

  m_BoundingBoxInteractor = BoundingBoxInteractor::New(Pattern::kBoundingBox, m_BoundingBoxNode, GetDataStorage());
  m_BoundingBoxNode->SetInteractor(m_BoundingBoxInteractor);
  GlobalInteraction::GetInstance()->AddInteractor(m_BoundingBoxInteractor);
}

void SeedPointCorrectionTool::Deactivated()
{
  GlobalInteraction::GetInstance()->RemoveInteractor(m_BoundingBoxInteractor);
  Superclass::Deactivated();
}

bool SeedPointCorrectionTool::AddWorkingDataToSegmentationImageNode()
{
  m_WorkingNode = GetWorkingNode();
  const std::optional<LesionImages> images = GetLesionImages();
  m_BoundingBox = images ? m_WorkingNode->GetPointerProperty<BoundingObject>(lesion::kBoxKey) : nullptr;
  if (!m_BoundingBox)
  {
    VESK_ERROR << "Problem at creating workingdatanode or seedsimagenode";
    return false;
  }

  m_SeedsImageNode = MakeSeedsNode(images->seeds);
  m_BoundingBoxNode = MakeRedNode(kBoxNodeName, m_BoundingBox);
  AddBelowLesion(m_SeedsImageNode);
  AddBelowLesion(m_BoundingBoxNode);
  return true;
}

bool SeedPointCorrectionTool::RemoveWorkingDataFromSegmentationImageNode()
{
  if (DataStorage* storage = GetDataStorage())
  {
    storage->Remove(m_SeedsImageNode);
    storage->Remove(m_BoundingBoxNode);
  }
  return true;
}

bool SeedPointCorrectionTool::IsInsideSeedPointsArea(const Point3D& point) const
{
  return m_BoundingBox && IsWellInside(*m_BoundingBox, point, MarginOf(*m_BoundingBox));
}

bool SeedPointCorrectionTool::IsInsideBoundingBoxArea(const Point3D& point) const
{
  if (!m_BoundingBox)
    return false;
  const double margin = MarginOf(*m_BoundingBox);
  return FindFaceAt(*m_BoundingBox, point, {.inward = margin, .outward = 5 * margin}).has_value();
}

bool SeedPointCorrectionTool::CheckPosition(Action*, const StateEvent* stateEvent)
{
  const auto* event = EventAs<PositionEvent>(stateEvent);
  if (!event || !GetLesionImages())
    return false;

  const Point3D& point = event->GetWorldPosition();
  if (IsInsideSeedPointsArea(point))
    return RaiseEvent(EventId::kYes, stateEvent);
  return RaiseEvent(IsInsideBoundingBoxArea(point) ? EventId::kOnBoxFace : EventId::kNo, stateEvent);
}

bool SeedPointCorrectionTool::InitializeContour(Action* action, const StateEvent* stateEvent)
{
  if (!OnMousePressed(action, stateEvent))
    return false;
  BeginFeedbackContour(*EventAs<PositionEvent>(stateEvent));
  return true;
}

bool SeedPointCorrectionTool::DrawContour(Action* action, const StateEvent* stateEvent)
{
  if (!OnMouseMoved(action, stateEvent))
    return false;
  if (const auto* event = EventAs<PositionEvent>(stateEvent); IsInsideSeedPointsArea(event->GetWorldPosition()))
    ExtendFeedbackContour(*event);
  return true;
}

bool SeedPointCorrectionTool::CalculateNewSegmentationForChangedSeedPoints(Action* action, const StateEvent* stateEvent)
{
  const PositionEvent* event = EndFeedbackContour(action, stateEvent);
  const PlaneGeometry* plane = GetPlaneOf(event);
  const std::optional<LesionImages> images = GetLesionImages();
  if (!plane || !images)
    return false;

  const std::optional<SliceIndex> place = FindSliceToEdit(*images->mask, *plane);
  return !place || ApplyStroke(*event, *place, *images);
}

bool SeedPointCorrectionTool::ApplyStroke(const PositionEvent& event, const SliceIndex& place,
                                          const LesionImages& images)
{
  const Image::Pointer workingSlice = GetAffectedImageSliceAs2DImage(&event, images.mask);
  const Image::Pointer seedsSlice = GetAffectedImageSliceAs2DImage(&event, images.seeds);
  if (!workingSlice || !seedsSlice)
  {
    VESK_ERROR << (workingSlice ? "Unable to extract seedsimage slice." : "Unable to extract working slice.");
    return false;
  }

  const Image::Pointer difference = CheckPixelType(*seedsSlice) ? FindDifference(*workingSlice) : nullptr;
  if (!difference)
    return false;
  AddBelowLesion(MakeRedNode("diffImage", difference));

  lesion::CorrectSeedsSlice(*seedsSlice, *difference);
  const Image::Pointer seeds = images.seeds->Clone();
  WriteBackSlice(*seedsSlice, place, *seeds, event.GetSender()->GetTimeStep(seeds));
  return SegmentAgain(*images.cut, *seeds, GetLesionScan());
}

Image::Pointer SeedPointCorrectionTool::FindDifference(const Image& workingSlice) const
{
  const auto corrector = CorrectorAlgorithm::New();
  corrector->SetInput(&workingSlice);
  corrector->SetContour(GetFeedbackContour());
  try
  {
    corrector->Update();
    return corrector->GetDifferenceImage();
  }
  catch (const std::exception& error)
  {
    VESK_PRINT << "Caught exception at CorrectorAlgorithm '" << error.what() << "'";
    return nullptr;
  }
}

bool SeedPointCorrectionTool::AddBoundingBoxInteractor(Action*, const StateEvent*)
{
  kBoxInHand.ApplyTo(*m_BoundingBoxNode);
  return true;
}

bool SeedPointCorrectionTool::CalculateNewSegmentationForChangedBoundingBox(Action*, const StateEvent*)
{
  kBoxPutDown.ApplyTo(*m_BoundingBoxNode);
  VESK_PRINT << "CalculateNewSegmentationBB";

  const std::optional<LesionImages> images = GetLesionImages();
  const Image::Pointer scan = images ? GetLesionScan() : nullptr;
  const BoundingObject* box = images ? GetBoxInHand() : nullptr;
  const Image::Pointer cut = images ? lesion::CutToBox(box, scan) : nullptr;
  if (!cut || !CheckPixelType(*cut))
    return false;
  if (HaveSameGrid(*cut, *images->cut))
    return true;

  const Image::Pointer seeds = lesion::CalculateSeedsForNewCut(*cut, *scan, *box, *images->mask);
  if (!seeds)
  {
    VESK_ERROR << "The new box holds too little of the lesion for a seed, so the lesion stays as it was.";
    return false;
  }
  return SegmentAgain(*cut, *seeds, scan);
}

Image::Pointer SeedPointCorrectionTool::GetLesionScan() const
{
  const Image* reference = DataOf<Image>(GetReferenceNode());
  const auto timeStep = static_cast<unsigned>(m_WorkingNode->GetIntProperty(lesion::kTimeStepKey).value_or(0));
  const bool hasVolume = reference && reference->IsInitialized() && timeStep < reference->GetTimeSteps();
  return hasVolume ? reference->GetTimeStepImage(timeStep) : nullptr;
}

const BoundingObject* SeedPointCorrectionTool::GetBoxInHand() const
{
  const DataStorage* storage = GetDataStorage();
  const DataNode* boxNode =
    storage ? storage->GetNamedDerivedNode(kBoxNodeName, m_WorkingNode) : m_BoundingBoxNode.GetPointer();
  return DataOf<BoundingObject>(boxNode);
}

bool SeedPointCorrectionTool::SegmentAgain(Image& cut, const Image& seeds, const Image* scan)
{
  const Image::Pointer mask = lesion::Segment(cut, seeds, lesion::MaskType::OfTheCut, scan);
  if (!mask)
    return false;

  // Every "SeedsImage" node shows this very image.
  auto* storedSeeds = m_WorkingNode->GetPointerProperty<Image>(lesion::kSeedsKey);
  storedSeeds->Graft(&seeds);
  storedSeeds->Modified();
  m_WorkingNode->SetProperty(lesion::kCroppedImageKey, SmartPointerProperty::New(&cut));
  if (const BoundingObject* box =
        GetBoxInHand() ? GetBoxInHand() : m_WorkingNode->GetPointerProperty<BoundingObject>(lesion::kBoxKey))
    lesion::RecordFacesThatCut(*m_WorkingNode, lesion::FacesThatCut(cut, seeds, *mask, *box));
  m_WorkingNode->SetData(mask);
  RenderingManager::GetInstance()->RequestUpdateAll();
  return true;
}

auto SeedPointCorrectionTool::GetLesionImages() const -> std::optional<LesionImages>
{
  if (!m_WorkingNode || (GetDataStorage() && !GetDataStorage()->Exists(m_WorkingNode)))
    return std::nullopt;

  const LesionImages images{m_WorkingNode->GetDataAs<Image>(),
                            m_WorkingNode->GetPointerProperty<Image>(lesion::kCroppedImageKey),
                            m_WorkingNode->GetPointerProperty<Image>(lesion::kSeedsKey)};
  const bool complete = images.mask && images.cut && images.seeds && HaveSameGrid(*images.mask, *images.cut) &&
                        HaveSameGrid(*images.seeds, *images.cut);
  return complete ? std::optional(images) : std::nullopt;
}

void SeedPointCorrectionTool::AddBelowLesion(DataNode* node) const
{
  if (DataStorage* storage = GetDataStorage())
    storage->Add(node, m_WorkingNode);
}

} // namespace vesk
