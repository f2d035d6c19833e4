#pragma once

#include "organs/AutomaticShapeModelInitializer.h"
#include "platform/data/Properties.h"
#include "shapemodel/ShapeModelData.h"

#include <atomic>
#include <optional>
#include <thread>

namespace vesk
{

class ShapeModelSegmentationFilterWrapper;
struct Organ;

/// Segments one organ in a 3-D or 3-D+t image: loads its shape model, places it, runs its schedule of search stages,
/// and fills the mesh that results. "organs/OrganGenerators.h" has a class for each organ.
///
///     generator->SetInputImage(scan);
///     generator->LoadShapeModel();
///     generator->GetShapeModelData()->TransformModel(ontoTheOrgan, generator->GetTimeStep());
///     generator->DoSegmentation();
///     const Image::Pointer mask = generator->GetOutputImage();
///
/// A run reports to the `ProgressBar`, and ends with an `itk::EndEvent` on the generator.
class ShapeBasedSegmentationGenerator : public itk::Object
{
public:
  VESK_CLASS(ShapeBasedSegmentationGenerator, itk::Object);

  using ModelType = itk::StatisticalShapeModel3D;

  virtual const char* const* GetXPM() const;
  virtual const char* GetName() const;
  virtual OrganTypeProperty::Pointer GetOrganType() const;

  /// Refused, with a warning in the log, while the worker runs.
  virtual void SetInputImage(const Image* image);

  /// Whether both of the model's files are among the `StandardFileLocations`. They are not read.
  bool CanLoadShapeModels();

  /// Where the model server offers those files. It names the archive only once they have been looked for.
  std::string GetDownloadURL() const;

  /// The organ whose model this loads.
  const Organ& GetOrgan() const { return m_Organ; }

  /// Loads the model as its mean shape, for the workbench's current time step or the image's last. A model that is not
  /// placed automatically gets its default placement. Throws without an image, and for a missing or damaged file.
  virtual void LoadShapeModel();

  /// The model is that of `GetTimeStep`. Its pose is where the user's placement goes: straight after loading, since a
  /// mesh that a run or `GetCurrentMesh` has made need not follow it.
  virtual ShapeModelData::Pointer GetShapeModelData() const { return m_ShapeModelData; }
  unsigned int GetTimeStep() const { return m_TimeStep; }

  /// Whether a run places the model itself, by analysing the image. At first true for the organs that can be found so.
  void CanDoAutomaticModelInitialization(bool automatic) { m_PlaceAutomatically = automatic; }
  bool CanDoAutomicModelInitialization() const { return m_PlaceAutomatically; }

  /// Keeps a host's initializer alive along with the generator. No run uses it.
  void SetInitializer(AutomaticShapeModelInitializer* initializer) { m_Initializer = initializer; }

  /// One whole run on the calling thread; nothing without an image. Throws without a model, when the mesh ends up
  /// enclosing no voxel, and whatever the search or the filling of the mesh throws; no event is sent then.
  void DoSegmentation();

  /// The same on a worker thread, which also sends the event, and logs an exception. First waits for an earlier worker.
  /// Until the run is over, nothing but `AbortSegementation` may be called from other threads, and no observer may
  /// take a counted pointer to the generator.
  void StartThreadedSegmentation();

  /// Lets no further iteration start, and completes the progress. The run still ends in the usual way, with the mesh as
  /// far as it got. Waits for the worker, unless called by it. An abort before the first stage is forgotten.
  virtual void AbortSegementation();

  /// The search filter, which sends an `itk::ProgressEvent` after each iteration.
  ShapeModelSegmentationFilterWrapper* GetFilterWrapper() const { return m_Filter; }

  /// The mesh that is converging, in world millimetres. Throws without a model.
  virtual InteractiveMesh* GetCurrentMesh() const;

  /// 1 inside the organ and 0 elsewhere, on the input's grid and with all its time steps, of which one is filled. Null
  /// before the first run, and after one that has failed.
  virtual Image::Pointer GetOutputImage() const { return m_OutputImage; }

  /// Releases the input, the model and the search filter with its observers, and makes a new filter. The output stays.
  void CleanUpFilter();

  /// Remembers one observer of the generator, so that `RemoveFromObserver` can remove it.
  void SetFinishedObserverTag(unsigned long tag) { m_FinishedObserverTag = tag; }
  void RemoveFromObserver();

protected:
  /// The organ must outlive the generator.
  explicit ShapeBasedSegmentationGenerator(const Organ& organ);
  ~ShapeBasedSegmentationGenerator() override;

  /// The steps of loading and of a run, each as the organ's record prescribes.
  virtual void InitShapeModelFiles();
  virtual void DoDefaultModelInitialization(ModelType* model);
  virtual void DoModelMatrixInitialization(ModelType* model);
  virtual void DoDefaultModelTransform();
  virtual void DoAutomaticModelTransform();
  virtual void DoShapeModelUpdateSequence();

  void SetupModel(ModelType* model);
  void DoImagePyramidCalculation();
  void CreateVeskOutputImage();

  void InitializeProgressBar();
  void UpdateProgress();
  void FinishProgressBar();

  static void DoThreadedSegmentation(ShapeBasedSegmentationGenerator* generator) noexcept;

  /// Does nothing on the worker itself. A subclass calls this first in its destructor, since the worker uses all of it.
  void JoinWorker();

private:
  ModelType::Pointer ReadModel() const;
  void Search();

  /// The step of the input that is segmented. It differs from the model's when the input was changed after loading.
  unsigned int GetImageTimeStep() const;
  bool IsOnWorker() const;

  const Organ& m_Organ;
  bool m_PlaceAutomatically;
  AutomaticShapeModelInitializer::Pointer m_Initializer;

  std::string m_ArchiveName;
  std::string m_ShapeFile;
  std::string m_AppearanceFile;

  Image::ConstPointer m_InputImage;
  ShapeModelData::Pointer m_ShapeModelData;
  unsigned int m_TimeStep = 0;
  itk::SmartPointer<ShapeModelSegmentationFilterWrapper> m_Filter;
  Image::Pointer m_OutputImage;

  std::optional<unsigned long> m_FinishedObserverTag;
  std::atomic<int> m_ProgressStepsLeft = 0;
  std::atomic<bool> m_WorkerRuns = false;
  std::thread m_Worker;
};

} // namespace vesk
