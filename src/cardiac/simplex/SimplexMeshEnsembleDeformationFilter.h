#pragma once

#include "cardiac/simplex/SimplexMeshEnsemble.h"

#include <itkImage.h>

#include <limits>
#include <map>
#include <memory>
#include <vector>

/// Moves two simplex meshes of a heart towards the edges in an image, while they stay smooth and keep the spacing
/// that their ensemble prescribes. Meshes 1 and 2 move; any others only serve as partners to keep a distance from.
///
/// | mode         | mesh 1                                | mesh 2                                |
/// |--------------|---------------------------------------|---------------------------------------|
/// | LV           | classic force                         | repulsion and attraction, model force |
/// | RV, method 1 | model force                           | model force                           |
/// | RV, method 2 | none that moves it                    | repulsion and balloon                 |
/// | RV, method 3 | model force                           | repulsion and attraction, model force |
///
/// In RV mode only the mesh `MeshToDeformRV` moves. Attractors pull on mesh 1 in either mode.
///
/// There is no `New`, and a new filter's reference count is 1: call `UnRegister` once when done with it, or straight
/// after handing it to a smart pointer.
class SimplexMeshEnsembleDeformationFilter : public itk::Object
{
public:
  using Self = SimplexMeshEnsembleDeformationFilter;
  using Pointer = itk::SmartPointer<Self>;
  using MeshType = SimplexMeshEnsemble::MeshType;
  using GeometryMapType = MeshType::GeometryMapType;
  using PointType = MeshType::PointType;
  using GradientImageType = itk::Image<itk::CovariantVector<double, 3>, 3>;
  using SpeedImageType = itk::Image<double, 3>;

  SimplexMeshEnsembleDeformationFilter();

  /// The caller keeps the ensemble alive. Its meshes are moved in place.
  void SetInputEnsemble(SimplexMeshEnsemble* ensemble);
  /// Every run, and `SetInputEnsemble`, makes a new output; the caller deletes each one that it has asked for. The
  /// output's meshes share their points, point data and cells with the input's.
  SimplexMeshEnsemble* GetOutputEnsemble();

  /// Runs `Iterations` iterations. Afterwards the point data of mesh 1 is each vertex's distance from the world
  /// origin, and that of mesh 2 the length of its last move. Throws, before anything moves, when the run would use a
  /// mesh, record, image or dependency value that is missing.
  void Update();

  /// The two images share one grid, whose first index is 0.
  itkSetObjectMacro(GradientImage, GradientImageType);
  itkGetModifiableObjectMacro(GradientImage, GradientImageType);
  itkSetObjectMacro(SpeedImage, SpeedImageType);
  itkGetModifiableObjectMacro(SpeedImage, SpeedImageType);

  itkSetMacro(Iterations, int);
  itkGetConstMacro(Iterations, int);
  /// Weight of the internal force.
  itkSetMacro(Alpha, double);
  itkGetConstMacro(Alpha, double);
  /// Classic force: weight of the speed. Model force: the gradient has the weight Beta + 0.2, or none unless Beta > 0.
  itkSetMacro(Beta, double);
  itkGetConstMacro(Beta, double);
  /// Classic force: weight of the gradient. Model force: the speed counts only if Kappa > 0.
  itkSetMacro(Kappa, double);
  itkGetConstMacro(Kappa, double);
  /// Half the width, in voxels, of the cube in which the model force samples the gradient.
  itkSetMacro(Mask_radius, int);
  itkGetConstMacro(Mask_radius, int);
  /// Weight of the attractors' pull.
  itkSetMacro(Jota, double);
  itkGetConstMacro(Jota, double);
  /// How strongly vertices gather where the curvature is high. They adapt at every tenth iteration, counted over all
  /// runs of this object.
  itkSetMacro(Gamma, double);
  itkGetConstMacro(Gamma, double);
  /// A vertex bends and moves with those within Rigidity + 1 edges.
  itkSetMacro(Rigidity, unsigned int);
  itkGetConstMacro(Rigidity, unsigned int);

  itkSetMacro(IsLVDeformation, bool);
  itkGetConstMacro(IsLVDeformation, bool);
  /// In LV mode, 1 deforms both meshes and 2 keeps mesh 1 still. Otherwise mesh 1 follows the attractors alone.
  itkSetMacro(MeshToDeformLV, int);
  itkGetConstMacro(MeshToDeformLV, int);
  itkSetMacro(MeshToDeformRV, int);
  itkGetConstMacro(MeshToDeformRV, int);
  itkSetMacro(DeformMethodRV, int);
  itkGetConstMacro(DeformMethodRV, int);

  /// 0 switches the classic force off.
  itkSetMacro(GradientOn, unsigned short);
  /// The classic force samples the voxels from `Offset` up to, but not including, the index `RegionSize`: an upper
  /// corner, in spite of its name. The whole image unless set.
  itkSetMacro(Offset, itk::Index<3>);
  itkGetConstMacro(Offset, itk::Index<3>);
  itkSetMacro(RegionSize, itk::Size<3>);
  itkGetConstMacro(RegionSize, itk::Size<3>);

  /// An attractor pulls on the vertex of mesh 1 that is nearest at the start of a run, and on those within
  /// AttractorInfluence + 1 edges of it. Attractors stay for all later runs.
  void AddAttractor(const PointType& point);
  itkSetMacro(AttractorsOn, unsigned short);
  itkSetMacro(AttractorInfluence, unsigned int);
  itkGetConstMacro(AttractorInfluence, unsigned int);
  /// Mean distance from the attractors to their vertices in the last iteration; 0 without attractors.
  itkGetConstMacro(AverageAttractorDistance, double);

  /// The records of the mesh that was worked on last.
  itkSetObjectMacro(Data, GeometryMapType);
  itkGetModifiableObjectMacro(Data, GeometryMapType);
  /// Iterations done in the current or last run.
  itkGetConstMacro(Step, int);

protected:
  using Record = itk::VUBSimplexMeshGeometry;
  using VectorType = Record::VectorType;

  static constexpr int kFirstMesh = 1;
  static constexpr int kSecondMesh = 2;
  /// What `L_Func` returns for an angle that no position of the vertex has.
  static constexpr double kNoHeight = 4294967295.0;

  ~SimplexMeshEnsembleDeformationFilter() override;

  /// Gives every vertex a new record, and every attractor its vertex.
  void Initialize();
  void ComputeGeometry();
  void UpdateReferenceMetrics();
  void ComputeDisplacement();
  void Advance();
  /// The motion of mesh 1, which averages the image forces over the neighbourhood and ignores `repulsionForce`.
  void AdvanceOriginal(int meshId, MeshType::Pointer mesh);
  void ComputeOutput();

  static PointType ComputeBarycentricCoordinates(const PointType& point, const Record& record);
  /// Depth of a vertex below the plane of its neighbours, given the radius r of their circle, the distance d from its
  /// centre to the vertex's foot, and the simplex angle.
  static double L_Func(double r, double d, double phi);
  /// Towards the rest position among the neighbours, and towards the mean simplex angle of the neighbourhood.
  static void ComputeInternalForce(Record& record, const MeshType* mesh);
  /// The model force: towards where the gradients around the voxel nearest to the vertex point. Outside the image the
  /// old force stays.
  void ComputeExternalForce(int meshId, Record& record) const;
  /// The classic force: along the gradient at the vertex, and outward at the speed there.
  void ComputeExternalForceOriginal(int meshId, Record& record) const;
  /// Inflates the mesh until it comes too near a partner. The force builds up over the iterations of a run.
  void ComputeRepulsionAndBalloonForce(int meshId, Record& record) const;
  /// Holds the vertex at the prescribed distance from the nearest partner.
  void ComputeRepulsionAndAttractionForce(int meshId, Record& record) const;
  /// The part along the normal of the way to an attractor. Adds the whole way to the sum of the distances.
  VectorType ComputeAttractionForce(const PointType& point, const VectorType& normal, const PointType& attractor);
  void ComputeRemainingAttractorForces();

  static VectorType NormalOf(const Record& record) { return VectorType(record.normal.GetDataPointer()); }

private:
  enum class Force
  {
    Classic,
    Model,
    RepulsionAndBalloon,
    RepulsionAndAttraction
  };

  struct OrientedPoint
  {
    PointType position;
    VectorType normal;
  };

  /// How a vertex lies to the nearest vertex of a partner mesh.
  struct Contact
  {
    const SimplexMeshEnsemble::Dependency* dependency;
    double distance;
    VectorType away;        ///< unit vector from the partner to the vertex; zero where they touch
    bool partnerAhead;      ///< the normal points towards the partner
    double normalAgreement; ///< cosine between the two normals
  };

  bool GetsForces(int meshId) const;
  bool Moves(int meshId) const;
  std::vector<Force> ForcesOn(int meshId) const;

  void VerifyInput() const;
  void VerifyRecords(int meshId, MeshType& mesh) const;
  void VerifyForce(int meshId, Force force) const;
  void VerifyImages(bool usesSpeed) const;
  MeshType::Pointer RequireMesh(int meshId) const;

  void RenewRecords(MeshType& mesh);
  void AssignAttractors();
  void ComputeForces(int meshId);
  void AdvanceCoupled(MeshType& mesh);
  std::vector<Contact> FindContacts(int meshId, const Record& record) const;
  void StartNewOutput();

  /// Makes the mesh's records the current `Data`, and returns them.
  GeometryMapType::STLContainerType& SelectRecords(const MeshType& mesh);

  GradientImageType::Pointer m_GradientImage;
  SpeedImageType::Pointer m_SpeedImage;
  int m_Iterations = 10;
  double m_Alpha = 0.1;
  double m_Beta = 0.2;
  double m_Kappa = 0.2;
  int m_Mask_radius = 2;
  double m_Jota = 0.0;
  double m_Gamma = 0.01;
  unsigned int m_Rigidity = 1;
  bool m_IsLVDeformation = true;
  int m_MeshToDeformLV = kFirstMesh;
  int m_MeshToDeformRV = kSecondMesh;
  int m_DeformMethodRV = 1;
  unsigned short m_GradientOn = 1;
  itk::Index<3> m_Offset{};
  itk::Size<3> m_RegionSize = itk::Size<3>::Filled(std::numeric_limits<itk::SizeValueType>::max());
  unsigned short m_AttractorsOn = 0;
  unsigned int m_AttractorInfluence = 5;
  std::vector<PointType> m_Attractors;

  SimplexMeshEnsemble* m_InputEnsemble = nullptr;
  SimplexMeshEnsemble* m_OutputEnsemble = nullptr;
  std::unique_ptr<SimplexMeshEnsemble> m_UnclaimedOutput; ///< owns the output until the caller asks for it

  GeometryMapType::Pointer m_Data;
  int m_Step = 0;
  int m_IterationCount = 0; ///< over all runs
  double m_AverageAttractorDistance = 0.0;
  std::vector<MeshType::PointIdentifier> m_AttractorClosestPoints; ///< for each attractor of this run
  std::vector<SimplexMeshEnsemble::Dependency> m_Dependencies;
  std::map<int, std::vector<OrientedPoint>> m_Vertices; ///< of each mesh in this iteration, for the partner search
};
