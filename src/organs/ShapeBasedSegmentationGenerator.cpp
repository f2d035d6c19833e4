#include "organs/ShapeBasedSegmentationGenerator.h"

#include "mesh/MeshRasteriser.h"
#include "organs/Organs.h"
#include "platform/common/Error.h"
#include "platform/common/Log.h"
#include "platform/common/Settings.h"
#include "platform/io/StandardFileLocations.h"
#include "platform/pipeline/ProgressBar.h"
#include "platform/rendering/RenderingManager.h"
#include "shapemodel/ShapeModelInitializer.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"

#include <filesystem>

namespace vesk
{
namespace
{

using Generator = ShapeBasedSegmentationGenerator;

/// One before and one after the automatic placement.
constexpr int kPlacementProgressSteps = 2;

/// The generator whose worker this thread is, if any.
thread_local const Generator* workerOf = nullptr;

ShapeModelData::TransformType::Pointer MakePose(const Matrix3D& matrix, const Point3D& position)
{
  auto pose = ShapeModelData::TransformType::New();
  pose->SetMatrix(matrix);
  pose->SetTranslation(position.GetVectorFromOrigin());
  return pose;
}

/// What the search found, or else what it looked for, so that the user learns which file is missing.
std::string PathOrName(const std::string& path, const char* name)
{
  return path.empty() ? name : path;
}

} // namespace

Generator::ShapeBasedSegmentationGenerator(const Organ& organ)
  : m_Organ(organ), m_PlaceAutomatically(organ.newInitializer), m_Filter(ShapeModelSegmentationFilterWrapper::New())
{
  try
  {
    // This is where downloaded models are unpacked.
    StandardFileLocations* locations = StandardFileLocations::GetInstance();
    locations->AddDirectoryForSearch(locations->GetOptionDirectory(), /*insertInFront=*/true);
  }
  catch (const itk::ExceptionObject& error)
  {
    VESK_WARN << "Exception information: " << error;
  }
}

Generator::~ShapeBasedSegmentationGenerator()
{
  JoinWorker();
}

const char* const* Generator::GetXPM() const
{
  return m_Organ.icon;
}

const char* Generator::GetName() const
{
  return m_Organ.name;
}

OrganTypeProperty::Pointer Generator::GetOrganType() const
{
  return OrganTypeProperty::New(m_Organ.type);
}

void Generator::SetInputImage(const Image* image)
{
  if (m_WorkerRuns)
    VESK_WARN << "A segmentation thread is running can't set a new image";
  else
    m_InputImage = image;
}

bool Generator::CanLoadShapeModels()
{
  InitShapeModelFiles();
  return !m_ShapeFile.empty() && !m_AppearanceFile.empty();
}

std::string Generator::GetDownloadURL() const
{
  return settings::ModelServer() + m_ArchiveName;
}

void Generator::InitShapeModelFiles()
{
  m_ArchiveName = m_Organ.archive;
  m_ShapeFile = StandardFileLocations::GetInstance()->FindFile(m_Organ.model.shapeFile);
  // Both files of a model come from one directory: the half of another model would pass for this one's.
  const std::filesystem::path appearance =
    std::filesystem::path(m_ShapeFile).parent_path() / m_Organ.model.appearanceFile;
  m_AppearanceFile = !m_ShapeFile.empty() && std::filesystem::is_regular_file(appearance) ? appearance.string() : "";
}

void Generator::LoadShapeModel()
{
  InitShapeModelFiles();
  if (!m_InputImage)
    VESK_THROW("Input image not set!");

  m_TimeStep = std::min(RenderingManager::GetInstance()->GetTimeStepper().GetPos(), m_InputImage->GetTimeSteps() - 1);
  m_ShapeModelData = ShapeModelData::New();
  const ModelType::Pointer model = ReadModel();
  DoDefaultModelInitialization(model);
  SetupModel(model);
  if (!m_PlaceAutomatically)
  {
    DoModelMatrixInitialization(model);
    DoDefaultModelTransform();
  }
}

Generator::ModelType::Pointer Generator::ReadModel() const
{
  auto model = ModelType::New();
  if (m_ShapeFile.empty() || !model->LoadShapeData(m_ShapeFile))
  {
    VESK_ERROR << "Could not find shape file: " << PathOrName(m_ShapeFile, m_Organ.model.shapeFile);
    VESK_THROW("Could not find shape file");
  }
  if (m_AppearanceFile.empty() || !model->LoadAppearanceData(m_AppearanceFile))
  {
    VESK_ERROR << "Could not find appearance file: " << PathOrName(m_AppearanceFile, m_Organ.model.appearanceFile);
    VESK_THROW("Could not find appearance file");
  }
  return model;
}

void Generator::DoDefaultModelInitialization(ModelType* model)
{
  model->ResetShape(m_Organ.shapeParameters);
}

void Generator::SetupModel(ModelType* model)
{
  m_ShapeModelData->SetShapeModel(model, m_TimeStep);
  m_Filter->SetInput(m_ShapeModelData, m_TimeStep);
}

void Generator::DoModelMatrixInitialization(ModelType* model)
{
  const Geometry3D& scan = *m_InputImage->GetGeometry(GetImageTimeStep());
  model->SetPoseTransform(MakePose(PatientAxesOf(scan), scan.GetOrigin()));
}

void Generator::DoDefaultModelTransform()
{
  const Placement& placement = m_Organ.placement;
  const Matrix3D axes = placement.rule == Placement::Rule::AlongScan
                          ? m_ShapeModelData->GetModelTransform(m_TimeStep)->GetMatrix()
                          : AffineTransform3D().matrix;
  const Point3D position = placement.PositionIn(*m_InputImage->GetGeometry());
  m_ShapeModelData->SetInitialTransform(MakePose(axes * placement.scale, position), m_TimeStep);
}

void Generator::DoAutomaticModelTransform()
{
  if (!m_Organ.newInitializer)
    return;

  UpdateProgress();
  try
  {
    const ShapeModelInitializer::Pointer initializer = m_Organ.newInitializer();
    initializer->SetShapeModel(m_ShapeModelData);
    initializer->SetImage(m_InputImage);
    initializer->InitializeShapeModel();
    UpdateProgress();
  }
  catch (const itk::ExceptionObject& error)
  {
    // A search from a guessed place would find something else, and pass it off as the organ. The model waits at the
    // default place instead, for the user to move it, and the next run starts from where it is.
    const std::string reason = MessageOf(error);
    VESK_ERROR << "Automatic initialization failed: " << reason;
    DoModelMatrixInitialization(m_ShapeModelData->GetShapeModel(m_TimeStep));
    DoDefaultModelTransform();
    m_PlaceAutomatically = false;
    VESK_THROW("Cannot place the " << m_Organ.name << " automatically: " << reason
                                   << ". Move the model onto it, and press Start.");
  }
}

void Generator::DoSegmentation()
{
  if (!m_InputImage)
    return;
  m_OutputImage = nullptr;
  if (!m_ShapeModelData || !m_ShapeModelData->GetShapeModel(m_TimeStep))
    VESK_THROW("No shape model has been loaded!");

  InitializeProgressBar();
  try
  {
    Search();
  }
  catch (...)
  {
    FinishProgressBar();
    throw;
  }
  FinishProgressBar();

  VESK_INFO << "Segmentation done! Generating Output";
  CreateVeskOutputImage();
  if (m_OutputImage->ComputeScalarRange(GetImageTimeStep()).second == 0)
  {
    m_OutputImage = nullptr;
    VESK_THROW("The search lost the organ: its surface encloses no voxel");
  }
  // Last, because an observer may clean up.
  InvokeEvent(itk::EndEvent());
}

void Generator::Search()
{
  if (m_InputImage->GetDimension() > 3)
    m_Filter->SetInput(m_InputImage->GetTimeStepImage(GetImageTimeStep()));
  else
    m_Filter->SetInput(m_InputImage);

  if (m_PlaceAutomatically)
    DoAutomaticModelTransform();
  m_Filter->SetAbort(false);
  DoImagePyramidCalculation();
  DoShapeModelUpdateSequence();
}

void Generator::DoImagePyramidCalculation()
{
  m_Filter->BuildImagePyramid();
}

void Generator::DoShapeModelUpdateSequence()
{
  RunSchedule(*m_Filter, m_Organ.schedule, [this](std::size_t) { UpdateProgress(); });
}

void Generator::CreateVeskOutputImage()
{
  try
  {
    const auto mask = RasteriseMesh(GetCurrentMesh()->GetTriangleMesh(), *m_Filter->GetInput());
    const auto output = Image::New();
    output->Initialize(PixelType::Of<unsigned char>(), *m_InputImage);
    output->SetVolume(mask->GetBufferPointer(), GetImageTimeStep());
    m_OutputImage = output;
  }
  catch (const itk::ExceptionObject& error)
  {
    itkGenericOutputMacro("Exception during file open: " << error);
    throw;
  }
}

InteractiveMesh* Generator::GetCurrentMesh() const
{
  return m_Filter->GetMesh();
}

unsigned int Generator::GetImageTimeStep() const
{
  return std::min(m_TimeStep, m_InputImage->GetTimeSteps() - 1);
}

void Generator::AbortSegementation()
{
  m_Filter->SetAbort(true);
  JoinWorker();
  FinishProgressBar();
}

void Generator::CleanUpFilter()
{
  m_Filter->ClearInputs();
  m_Filter = ShapeModelSegmentationFilterWrapper::New();
  if (m_ShapeModelData)
    m_ShapeModelData->ClearData();
  m_ShapeModelData = nullptr;
  m_InputImage = nullptr;
}

void Generator::RemoveFromObserver()
{
  if (const auto tag = std::exchange(m_FinishedObserverTag, std::nullopt))
    RemoveObserver(*tag);
}

void Generator::InitializeProgressBar()
{
  const bool placing = m_PlaceAutomatically && m_Organ.newInitializer;
  const int steps = std::ssize(m_Organ.schedule) + (placing ? kPlacementProgressSteps : 0);
  m_ProgressStepsLeft = steps;
  ProgressBar::GetInstance()->AddStepsToDo(steps);
}

/// The count runs below 0 when an abort has taken the remaining steps.
void Generator::UpdateProgress()
{
  if (m_ProgressStepsLeft-- > 0)
    ProgressBar::GetInstance()->Progress();
}

void Generator::FinishProgressBar()
{
  while (m_ProgressStepsLeft > 0)
    UpdateProgress();
}

void Generator::StartThreadedSegmentation()
{
  if (IsOnWorker())
    VESK_THROW("A segmentation thread cannot start another one");
  JoinWorker();
  m_WorkerRuns = true;
  m_Worker = std::thread(DoThreadedSegmentation, this);
}

void Generator::DoThreadedSegmentation(Generator* generator) noexcept
{
  workerOf = generator;
  try
  {
    generator->DoSegmentation();
  }
  catch (const std::exception& error)
  {
    VESK_ERROR << "The segmentation failed: " << MessageOf(error);
  }
  generator->m_WorkerRuns = false;
}

void Generator::JoinWorker()
{
  if (!IsOnWorker() && m_Worker.joinable())
    m_Worker.join();
}

bool Generator::IsOnWorker() const
{
  return workerOf == this;
}

} // namespace vesk
