#pragma once

#include "shapemodel/StatisticalShapeModel3D.h"
#include "shapesearch/Termination.h"

#include <itkImageToImageFilter.h>

#include <atomic>
#include <memory>

namespace vesk
{
class SurfaceCut;
}

namespace itk
{

template <typename TInputImage, typename TOutputImage>
class RecursiveMultiResolutionPyramidImageFilter;

/// Fits a statistical shape model to an image.
///
/// Each iteration scores a row of candidates along every landmark's normal, chooses one for each landmark, fits the
/// model's pose and shape to them and moves the mesh; then it sends an `itk::ProgressEvent`. An update searches at
/// the model's current resolution, on the calling thread; ITK's threads share the scoring, one landmark at a time.
///
/// The results are the mesh and the model's pose and shape, in world millimetres. The image output stays empty.
///
/// An update throws "Model not set!" or "Model has no landmarks!", and also for a resolution that the model lacks, a
/// landmark without an evaluator, a start mesh of another size, and an observer that replaces the model or the mesh.
class ShapeModelSegmentationForceEquilibriumFilter : public ImageToImageFilter<Image<short, 3>, Image<unsigned char, 3>>
{
public:
  VESK_CLASS(ShapeModelSegmentationForceEquilibriumFilter,
             ImageToImageFilter<Image<short, 3>, Image<unsigned char, 3>>);
  VESK_NEW();

  using ModelType = StatisticalShapeModel3D;
  using MeshType = vesk::InteractiveMesh;
  using PyramidType = RecursiveMultiResolutionPyramidImageFilter<InputImageType, InputImageType>;
  using TransformType = AffineTransform<double, 3>;

  /// Any other value leaves the shape free.
  enum ShapeConstraintMode : int
  {
    ClampEachParameter = 1,
    ChiSquareLimit = 2
  };

  /// Any other value chooses nothing, and uses the displacements of the last iteration again.
  enum CandidateSelectionMode : int
  {
    CheapestCandidate = 0,
    GraphCut = 1
  };

  /// Copies a geometry's index-to-world transform into ITK's form.
  static void ConvertIndexToWorldTransform(const vesk::AffineTransform3D& indexToWorld, TransformType* target);

  /// Another model drops the mesh.
  void SetModel(ModelType::Pointer model);
  ModelType* GetModel() const { return m_Model; }

  /// The working mesh, whose point i is landmark i; made from the model when there is none. Throws without a model.
  MeshType::Pointer GetMesh();

  /// Makes this very object the working mesh. Null is ignored.
  void SetStartMesh(MeshType::Pointer mesh);

  /// Makes the coarser copies of the input, unless they are up to date. An update does so itself; calling this
  /// earlier, also on another thread, takes the work off the update. Throws without a model or an input.
  void BuildImagePyramid();
  void SetImagePyramid(PyramidType* pyramid);
  PyramidType* GetImagePyramid() const;

  /// Search the input at every resolution, and build no pyramid.
  itkSetMacro(UseInputImageOnly, bool);
  itkGetConstMacro(UseInputImageOnly, bool);
  itkBooleanMacro(UseInputImageOnly);

  /// What the evaluators use. Every update sets it anew from the image that it searches.
  itkSetConstObjectMacro(WorldToIndexTransform, TransformType);

  /// Start an update from the mesh as it is, rather than from the model's landmarks.
  itkSetMacro(KeepMeshPositions, bool);

  /// The number of candidates on each side of a landmark; an update throws when it is negative.
  void SetSearchHalfRange(int halfRange);
  itkGetConstMacro(SearchHalfRange, int);

  /// The distance between candidates, as a share of the model's sampling step.
  itkSetMacro(StepFactor, double);

  itkSetMacro(CandidateSelectionMode, int);
  itkGetConstMacro(CandidateSelectionMode, int);

  /// By how many candidates the graph cut lets the choices of two neighbours differ.
  void SetMaximumNeighbourShift(unsigned int shift);
  itkGetConstMacro(MaximumNeighbourShift, unsigned int);

  /// Average each chosen displacement with those of its neighbours.
  itkSetMacro(SmoothDisplacements, bool);

  /// When off, an iteration only reports its candidates to the model; nothing moves.
  itkSetMacro(FitPoseAndShape, bool);

  itkSetMacro(ShapeConstraintMode, int);
  itkGetConstMacro(ShapeConstraintMode, int);

  /// When on, the mesh takes the fitted model's landmarks. When off, it is relaxed between those and the candidates,
  /// with these two weights (see `vesk::Relax`), and can so leave the span of the model.
  itkSetMacro(MeshFollowsModel, bool);
  itkSetMacro(SpringWeight, double);
  itkSetMacro(ExternalWeight, double);

  /// Three uses of the landmarks' reliabilities: as factors of the costs, as factors of the displacements that the
  /// pose is fitted to, and as weights in both fits.
  itkSetMacro(WeightCostsByReliability, bool);
  itkSetMacro(WeightDisplacementsByReliability, bool);
  itkSetMacro(UseLandmarkWeights, bool);
  itkGetConstMacro(UseLandmarkWeights, bool);
  itkBooleanMacro(UseLandmarkWeights);

  /// These do not mark the filter as modified. Thresholds are in millimetres.
  void SetTermination(const vesk::Termination& termination) { m_Termination = termination; }
  void SetTerminationByIterationCount(unsigned int count) { SetTermination(vesk::Termination::Iterations(count)); }
  void SetTerminationByMaximumDisplacement(double threshold)
  {
    SetTermination(vesk::Termination::MaximumBelow(threshold));
  }
  void SetTerminationByMeanDisplacement(double threshold) { SetTermination(vesk::Termination::MeanBelow(threshold)); }

  /// For the two displacement rules (see `vesk::TerminationTest`).
  itkSetMacro(RequireConsecutiveConvergence, bool);
  itkSetMacro(MaximumNumberOfIterations, unsigned int);
  itkGetConstMacro(MaximumNumberOfIterations, unsigned int);

  /// While set, no further iteration starts, and an update ends without error. Only the caller clears it. Safe from
  /// any thread, which is why it leaves the modification time alone.
  void SetAbort(bool abort) { m_Abort = abort; }
  bool GetAbort() const { return m_Abort; }

  /// How far the mesh moved in the last iteration, in millimetres; with the fit off, how far it would have.
  double GetMeanDisplacement() const { return m_Movement.mean; }
  double GetMaximumDisplacement() const { return m_Movement.maximum; }

protected:
  ShapeModelSegmentationForceEquilibriumFilter();
  ~ShapeModelSegmentationForceEquilibriumFilter() override;

  void GenerateData() override;

private:
  struct Search;
  using Points = std::vector<vesk::Point3D>;

  void RequireModel() const;
  void RequireSearchableModel() const;
  const InputImageType* ChooseSearchImage();
  void ReadLandmarkWeights(Search& search) const;
  void CreateEvaluators(Search& search);
  void PrepareMesh();
  void ResetMeshToModel();

  void Iterate(Search& search);
  float CandidateOffset(unsigned int candidate) const;
  unsigned int GetNumberOfCandidates() const;
  void ScoreCandidates(const Search& search);
  void ChooseDisplacements();
  std::vector<unsigned int> CheapestCandidates() const;
  std::vector<unsigned int> CutCandidates();
  Points ProposeCandidates();
  void FitPose(const Search& search);
  void FitShape(Search& search, const Points& candidates);
  void MoveMesh(const Points& candidates);

  ModelType::Pointer m_Model;
  MeshType::Pointer m_Mesh;
  SmartPointer<PyramidType> m_ImagePyramid;
  TransformType::ConstPointer m_WorldToIndexTransform;
  std::unique_ptr<vesk::SurfaceCut> m_Graph; ///< made on first use

  std::vector<vesk::Vector3D> m_PointNormals;
  std::vector<float> m_CandidateCosts; ///< the row of each landmark in turn, from inside to outside
  std::vector<vesk::Vector3D> m_Displacements;
  vesk::Movement m_Movement;

  bool m_UseInputImageOnly = false;
  bool m_KeepMeshPositions = false;
  int m_SearchHalfRange = 6;
  double m_StepFactor = 0.5;
  int m_CandidateSelectionMode = CheapestCandidate;
  unsigned int m_MaximumNeighbourShift = 1;
  bool m_SmoothDisplacements = false;
  bool m_FitPoseAndShape = true;
  int m_ShapeConstraintMode = ClampEachParameter;
  bool m_MeshFollowsModel = true;
  std::size_t m_MovesTooLarge = 0; ///< in this update, for one line at its end
  double m_SpringWeight = 0.1;
  double m_ExternalWeight = 0.1;
  bool m_WeightCostsByReliability = false;
  bool m_WeightDisplacementsByReliability = false;
  bool m_UseLandmarkWeights = false;
  vesk::Termination m_Termination = vesk::Termination::Iterations(10);
  bool m_RequireConsecutiveConvergence = false;
  unsigned int m_MaximumNumberOfIterations = 1000;
  std::atomic<bool> m_Abort = false;
};

} // namespace itk

namespace vesk
{

using ShapeSearchFilter = itk::ShapeModelSegmentationForceEquilibriumFilter;

} // namespace vesk
