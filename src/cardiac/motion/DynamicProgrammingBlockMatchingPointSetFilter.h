#pragma once

#include "cardiac/motion/BlockMatching.h"
#include "platform/data/Image.h"
#include "platform/pipeline/Sources.h"

#include <itkImageRegionConstIterator.h>
#include <itkScalableAffineTransform.h>
#include <itkVersorRigid3DTransform.h>

#include <vector>

namespace vesk
{

/// Follows points through the time steps of an image, which should span one closed heart cycle.
///
/// The block of 32³ voxels around a point in time step 0 is compared with those at every displacement of -16 to 15
/// voxels in each later step. Of all paths that move by at most 4 voxels along each axis from step to step, and from
/// the last step back to the first, the one of the lowest cost wins. Among equals that is the first in scan order, so
/// a point whose block shows no structure, as outside the image, drifts towards negative coordinates.
///
/// Only time step 0 of the input is read. The output has the image's time steps, and numbers the points from 0 in the
/// order of their ids. Without an input or an image it is left as it is, and without a point it is empty. Progress goes
/// to standard output.
///
/// Each time step is seen through a window of the image's voxels, along the image's axes, and centred on the
/// translation of that step's local transform. `Update` throws for a point more than 96 voxels from the centre of the
/// first window.
class DynamicProgrammingBlockMatchingPointSetFilter : public PointSetToPointSetFilter
{
public:
  VESK_CLASS(DynamicProgrammingBlockMatchingPointSetFilter, PointSetToPointSetFilter);
  VESK_NEW();

  using LocalTransformType = itk::VersorRigid3DTransform<float>;

  /// Its voxels are read as shorts.
  void SetImage(Image* image);
  Image* GetImage() const { return m_Image; }

  /// A step without one gets the identity, which centres its window on the world origin.
  void SetLocalTransform(LocalTransformType* transform, unsigned int timeStep);
  /// Null for a step that has none.
  LocalTransformType* GetLocalTransform(unsigned int timeStep) const;

  /// Includes the image and the local transforms.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  using Volume = blockmatching::Volume;
  using VolumeIterator = itk::ImageRegionConstIterator<Volume>;
  using WindowTransform = itk::ScalableAffineTransform<float, 3>;
  using FloatPoint = itk::Point<float, 3>;
  using FloatVector = itk::Vector<float, 3>;

  DynamicProgrammingBlockMatchingPointSetFilter();
  ~DynamicProgrammingBlockMatchingPointSetFilter() override;

  /// A missing input is no error.
  void VerifyPreconditions() const override {}
  void GenerateOutputInformation() override;
  void GenerateData() override;

  /// The block around a position that is given in voxels from the centre of the window.
  static itk::ImageRegion<3> GenerateRegion(const FloatVector& windowPosition);
  /// The cost of matching two blocks, which `CalculateCostMatrix` computes for all displacements at once.
  static double EvaluateCostFunction(VolumeIterator& a, VolumeIterator& b);

  /// In time step 0 only the zero displacement is possible.
  void InitializeCostMatricesForT0();
  /// Returns the best displacement, in voxels.
  FloatPoint CalculateCostMatrix(const Volume* moving, const Volume* reference, const itk::ImageRegion<3>& block,
                                 int timeStep, int point);
  void CalculateCumulativeCostMatrix(int radius);
  /// Writes the positions of one point, from the last time step back to the first. The path starts near the best
  /// displacement of time step 0 if `startAtFirstStep`, and otherwise near that of the last step. `offset` leads from
  /// the centre of the first window to the point.
  void CalculateOptimalPath(PointSet* output, int point, int radius, const WindowTransform* firstWindow,
                            const Volume* reference, const FloatVector& offset, bool startAtFirstStep) const;

private:
  /// By time step, then by point.
  using CostImages = std::vector<std::vector<blockmatching::CostImage::Pointer>>;

  /// From voxels around the centre of a time step's window to world millimetres.
  WindowTransform::Pointer WindowToWorld(unsigned int timeStep, const Volume& reference) const;
  void MatchBlocks(const Volume& reference, const WindowTransform& firstWindow,
                   const std::vector<FloatVector>& offsets);

  Image::Pointer m_Image;
  std::vector<LocalTransformType::Pointer> m_LocalTransforms;
  CostImages m_Costs;
  CostImages m_CumulativeCosts;
};

} // namespace vesk
