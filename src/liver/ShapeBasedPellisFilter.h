#pragma once

#include "platform/pipeline/Sources.h"
#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace vesk
{

/// What the liver driver shares with the thread that builds its image pyramid.
struct ImagePyramidThreadData
{
  std::shared_ptr<std::mutex> m_Mutex; ///< held by whoever works with the filter
  ShapeModelSegmentationFilterWrapper::Pointer m_SegmentationFilter;
};

/// Segments the liver in a CT:
///
///     const auto liver = ShapeBasedPellisFilter::New();
///     if (!liver->LoadShapeModel())
///       return;
///     liver->SetInput(ct);
///     liver->InitializeLiverTransform();
///     liver->Update();
///     Image::Pointer mask = liver->GetOutputImage();
///
/// An update prints a line on standard output after each of its nine stages. Without an input it only logs a warning;
/// any other failure throws and leaves no result. The pipeline's output is the mask too; it holds no voxels until an
/// update has made one.
class ShapeBasedPellisFilter : public ImageToImageFilter
{
public:
  VESK_CLASS(ShapeBasedPellisFilter, ImageToImageFilter);
  VESK_NEW();

  /// Looks for the liver's model files along the standard file locations. False, with an error in the log, when one is
  /// missing or damaged, or the model has another landmark count or fewer resolutions than `kLiverModel`.
  bool LoadShapeModel();

  /// Takes the first time step of a CT in Hounsfield units, forgets an earlier `Abort`, and starts to build the image
  /// pyramid in the background. Throws for fewer than three dimensions.
  void SetInput(const Image* image) override;

  /// Places the model in the input, and throws where `LiverShapeModelInitializer` does. Without this call, the search
  /// starts from the pose that `GetShapeModelData` holds.
  void InitializeLiverTransform();

  /// 1 inside the liver and 0 outside, on the grid of the input; null before an update. `GetOutput()` shares it.
  Image::Pointer GetOutputImage() const { return m_OutputImage; }

  /// The filter's working mesh, in world millimetres; a later update moves it.
  InteractiveMesh::Pointer GetOutputMesh() const { return m_OutputMesh; }

  ShapeModelData::Pointer GetShapeModelData() const { return m_ShapeModelData; }
  ShapeModelSegmentationFilterWrapper::Pointer GetSegmentationFilter() const { return m_SegmentationFilter; }

  /// Counts its own calls since the last `Abort`, not the work done. From any thread.
  unsigned int GetProgress() { return ++m_Progress; }

  /// From any thread. The update ends without error, and its result is the mesh as far as it got.
  void Abort();

  /// Does nothing: `SetInput` is all that another scan needs.
  void ReInit() {}

protected:
  ShapeBasedPellisFilter();
  ~ShapeBasedPellisFilter() override;

  void GenerateInputRequestedRegion() override {}
  void GenerateOutputInformation() override;
  void GenerateData() override;

  void DetectLiver();
  void CreateOutput();
  static void MultiResolutionFilterThreadFunction(ImagePyramidThreadData data) noexcept;

private:
  void JoinPyramidThread();

  ShapeModelData::Pointer m_ShapeModelData = ShapeModelData::New();
  ShapeModelSegmentationFilterWrapper::Pointer m_SegmentationFilter = ShapeModelSegmentationFilterWrapper::New();
  ImagePyramidThreadData m_ThreadData{std::make_shared<std::mutex>(), m_SegmentationFilter};
  std::thread m_PyramidThread;
  Image::Pointer m_OutputImage;
  InteractiveMesh::Pointer m_OutputMesh;
  std::atomic<unsigned int> m_Progress = 0;
};

} // namespace vesk
