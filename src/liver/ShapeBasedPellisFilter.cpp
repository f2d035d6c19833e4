#include "liver/ShapeBasedPellisFilter.h"

#include "liver/LiverSchedule.h"
#include "liver/LiverShapeModelInitializer.h"
#include "mesh/MeshRasteriser.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/pipeline/ImageCast.h"
#include "shapemodel/OrganModels.h"

#include <iostream>

namespace vesk
{
namespace
{

constexpr unsigned int kShapeParameters = 10;

// Stage 8 prints stage 7's line, as the driver always has: scripts that follow its output match the lines.
constexpr std::array<const char*, kLiverSchedule.size()> kStageLines{
  "1 update done", "2 update done", "AVG update done", "4 update done", "5 update done",
  "6 update done", "7 update done", "7 update done",   "8 update done"};

} // namespace

ShapeBasedPellisFilter::ShapeBasedPellisFilter()
{
  // Otherwise the pipeline would throw before `GenerateData` can warn.
  SetNumberOfRequiredInputs(0);
}

ShapeBasedPellisFilter::~ShapeBasedPellisFilter()
{
  JoinPyramidThread();
}

bool ShapeBasedPellisFilter::LoadShapeModel()
{
  const auto find = [](const char* name) { return StandardFileLocations::GetInstance()->FindFile(name); };
  const auto model = itk::StatisticalShapeModel3D::New();
  if (!model->LoadShapeData(find(kLiverModel.shapeFileAlias)))
  {
    VESK_ERROR << "Could not find shape file " << kLiverModel.shapeFileAlias;
    return false;
  }
  if (!model->LoadAppearanceData(find(kLiverModel.appearanceFile)))
  {
    VESK_ERROR << "Could not find appearance file " << kLiverModel.appearanceFile;
    return false;
  }
  // The placement's scale suits one landmark count alone, and the schedule starts at the coarsest level.
  if (model->GetNumberOfLandmarks() != kLiverModel.landmarks || model->GetNumberOfResolutions() < kLiverModel.levels)
  {
    VESK_ERROR << "The liver segmentation needs a model of " << kLiverModel.landmarks << " landmarks and "
               << kLiverModel.levels << " levels, not of " << model->GetNumberOfLandmarks() << " and "
               << model->GetNumberOfResolutions();
    return false;
  }
  model->ResetShape(kShapeParameters);

  const std::scoped_lock lock(*m_ThreadData.m_Mutex);
  m_ShapeModelData->SetShapeModel(model);
  m_SegmentationFilter->SetInput(m_ShapeModelData, 0);
  Modified();
  return true;
}

void ShapeBasedPellisFilter::SetInput(const Image* image)
{
  JoinPyramidThread();
  m_SegmentationFilter->SetInput(image);
  m_SegmentationFilter->SetAbort(false);
  SetNthInput(0, const_cast<Image*>(image));
  // Also for the same image, whose last result may be that of an aborted run.
  Modified();
  m_PyramidThread = std::thread(MultiResolutionFilterThreadFunction, m_ThreadData);
}

void ShapeBasedPellisFilter::InitializeLiverTransform()
{
  const auto initializer = LiverShapeModelInitializer::New();
  initializer->SetShapeModel(m_ShapeModelData);
  initializer->SetImage(GetInput());
  initializer->InitializeShapeModel();
  Modified();
}

void ShapeBasedPellisFilter::Abort()
{
  m_SegmentationFilter->SetAbort(true);
  m_Progress = 0;
}

void ShapeBasedPellisFilter::GenerateOutputInformation()
{
  // Without voxels until the mask is made, so that an output that failed cannot pass for an empty result.
  GetOutput()->Graft(Image::New());
}

void ShapeBasedPellisFilter::GenerateData()
{
  if (!GetInput())
  {
    VESK_WARN << "No input image was loaded! No segmentation can be computed. Use SetInput method.";
    return;
  }

  const std::scoped_lock lock(*m_ThreadData.m_Mutex);
  m_OutputImage = nullptr;
  m_OutputMesh = nullptr;
  // The voxels may have changed since they were handed over.
  m_SegmentationFilter->SetInput(GetInput());
  DetectLiver();
  CreateOutput();
  GetOutput()->Graft(m_OutputImage);
}

void ShapeBasedPellisFilter::DetectLiver()
{
  RunSchedule(*m_SegmentationFilter, kLiverSchedule, [](std::size_t stage) { VESK_PRINT << kStageLines[stage]; });
}

void ShapeBasedPellisFilter::CreateOutput()
{
  try
  {
    const auto mesh = m_SegmentationFilter->GetMesh();
    const auto mask = ITKImageImport(RasteriseMesh(mesh->GetTriangleMesh(), *m_SegmentationFilter->GetInput()));
    mask->SetGeometry(GetInput()->GetTimeSlicedGeometry());
    m_OutputMesh = mesh;
    m_OutputImage = mask;
  }
  catch (const itk::ExceptionObject& error)
  {
    itkGenericOutputMacro("Exception during file open: " << error);
    throw;
  }
}

void ShapeBasedPellisFilter::MultiResolutionFilterThreadFunction(ImagePyramidThreadData data) noexcept
{
  try
  {
    const std::scoped_lock lock(*data.m_Mutex);
    if (data.m_SegmentationFilter->GetModel())
      data.m_SegmentationFilter->BuildImagePyramid();
  }
  catch (const std::exception&)
  {
    // The pyramid stays unbuilt, so the update tries again and can report the error to its caller.
  }
}

void ShapeBasedPellisFilter::JoinPyramidThread()
{
  if (m_PyramidThread.joinable())
    m_PyramidThread.join();
}

} // namespace vesk
