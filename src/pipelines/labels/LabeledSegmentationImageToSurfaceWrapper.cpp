#include "pipelines/labels/LabeledSegmentationImageToSurfaceWrapper.h"

#include "picture/ImagePicture.h"
#include "pipelines/labels/FillHolesInSlices.h"
#include "platform/common/Error.h"
#include "platform/pipeline/ImageCast.h"
#include "platform/pipeline/ManualSegmentationToSurfaceFilter.h"
#include "platform/pipeline/StatusBar.h"
#include "platform/rendering/RenderingManager.h"

namespace vesk
{
namespace
{

using Wrapper = LabeledSegmentationImageToSurfaceWrapper;

constexpr int kBinaryLayer = 2;
constexpr double kSmoothingRadiusEdges = 3.0;
constexpr Color kSurfaceColor{0.874f, 0.3f, 0.3f};
constexpr float kSurfaceOpacity = 0.35f;

/// A double holds every label and every bound exactly, so neither wraps around.
auto InRange(int lower, int upper)
{
  return [=](double label) { return lower <= label && label <= upper; };
}

Image::Pointer SelectLabels(const Image& labels, int lower, int upper)
{
  const auto mask = Image::New();
  mask->Initialize(PixelType::Of<unsigned char>(), *labels.GetTimeStepImage(0));

  const auto isSelected = InRange(lower, upper);
  labels.VisitVoxels(
    [&](auto voxels) { std::ranges::transform(voxels, mask->GetVoxels<unsigned char>().begin(), isSelected); });
  return mask;
}

void FillHoles(Image& mask)
{
  veskIpPicDescriptor picture = PictureOfVolume(mask);
  picture.n[2] = mask.GetDimension(2); // a 2-D picture does not count its one slice
  FillHolesInSlices(&picture);
  mask.Modified();
}

Surface::Pointer SurfaceOf(const Image& mask)
{
  const auto filter = ManualSegmentationToSurfaceFilter::New();
  filter->SetInput(&mask);
  filter->SetSmoothingRadius(kSmoothingRadiusEdges);
  filter->SetSmooth(true);
  filter->SetDecimate(false);

  const auto surface = Surface::New();
  surface->SetVtkPolyData(filter->GetOutput()->GetVtkPolyData());
  return surface;
}

} // namespace

void Wrapper::SetDataNodeNamesSetDataNodeNames(std::string labeledImage, std::string binaryImage, std::string surface,
                                               std::string parent)
{
  m_LabeledImageNodeName = std::move(labeledImage);
  m_BinaryImageNodeName = std::move(binaryImage);
  m_SurfaceNodeName = std::move(surface);
  m_ParentNodeName = std::move(parent);
}

void Wrapper::SetThresholdsLabeledImage(int lower, int upper)
{
  m_LowerThreshold = lower;
  m_UpperThreshold = upper;
}

void Wrapper::GenerateData()
{
  RunSteps({{"Generating binary image", [this] { ProcessBinaryImage(); }},
            {"Closing binary image", [this] { ProcessClosingBinaryImage(); }},
            {"Generating surface of bronchialtree", [this] { GenerateSurface(); }}});
}

void Wrapper::ProcessBinaryImage()
{
  const Image* labels = FindData<Image>(m_LabeledImageNodeName);
  if (!labels)
    return;

  if (CheckPixelType(*labels))
  {
    if (m_LowerThreshold > m_UpperThreshold)
      VESK_THROW("Lower threshold cannot be greater than upper threshold.");
    const Image::Pointer mask = SelectLabels(*labels, m_LowerThreshold, m_UpperThreshold);
    FillHoles(*mask);
    StoreBinaryImage(mask);
  }
  ReportProgress();
}

bool Wrapper::SelectsAnyVoxel(const Image& labels) const
{
  bool any = false;
  labels.VisitVoxels(
    [&](auto voxels) { any = std::ranges::any_of(voxels, InRange(m_LowerThreshold, m_UpperThreshold)); });
  return any;
}

void Wrapper::ProcessMorphology(MorphologyOperation operation)
{
  const Image* mask = FindData<Image>(m_BinaryImageNodeName);
  if (!mask)
    return;

  if (CheckPixelType(*mask))
    m_DataStorage->GetNamedNode(m_BinaryImageNodeName)->SetData(ApplyUnitBall(operation, *mask));
  ReportProgress();
}

void Wrapper::GenerateSurface()
{
  const Image* mask = FindData<Image>(m_BinaryImageNodeName);
  if (!mask)
    return;

  if (CheckPixelType(*mask))
  {
    const auto node = DataNode::New();
    node->SetData(SurfaceOf(*mask));
    node->SetName(m_SurfaceNodeName);
    node->SetVisibility(true);
    node->SetColor(kSurfaceColor);
    node->SetOpacity(kSurfaceOpacity);
    ReplaceResultNode(node);
  }
  ReportProgress();
}

void Wrapper::StoreBinaryImage(Image* mask)
{
  if (DataNode* existing = m_DataStorage->GetNamedNode(m_BinaryImageNodeName))
  {
    existing->SetData(mask);
    existing->SetBoolProperty("showVolume", true);
    return;
  }

  const auto node = DataNode::New();
  node->SetData(mask);
  node->SetBoolProperty("binary", true);
  node->SetName(m_BinaryImageNodeName);
  node->SetIntProperty("layer", kBinaryLayer);
  node->SetVisibility(true);
  node->SetBoolProperty("showVolume", true);
  m_DataStorage->Add(node, m_DataStorage->GetNamedNode(m_ParentNodeName));
}

void Wrapper::ReplaceResultNode(DataNode* node)
{
  if (const DataNode::Pointer earlier = m_DataStorage->GetNamedNode(node->GetName()))
  {
    if (earlier->GetData())
      earlier->GetData()->Clear();
    m_DataStorage->Remove(earlier);
  }
  m_DataStorage->Add(node, m_DataStorage->GetNamedNode(m_BinaryImageNodeName));
}

void Wrapper::RunSteps(std::initializer_list<Step> steps)
{
  if (!m_DataStorage)
    return;

  m_Progress.emplace(static_cast<unsigned>(steps.size()));
  try
  {
    for (const Step& step : steps)
    {
      StatusBar::GetInstance()->DisplayText(step.status);
      step.run();
    }
  }
  catch (...)
  {
    EndRun();
    throw;
  }
  EndRun();
}

void Wrapper::ReportProgress()
{
  if (m_Progress)
    m_Progress->Step();
  else
    ProgressBar::GetInstance()->Progress();
}

void Wrapper::EndRun()
{
  m_Progress.reset();
  StatusBar::GetInstance()->Clear();
  RenderingManager::GetInstance()->RequestUpdateAll();
}

} // namespace vesk
