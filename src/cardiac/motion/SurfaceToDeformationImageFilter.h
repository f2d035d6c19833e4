#pragma once

#include "platform/data/Image.h"
#include "platform/data/Surface.h"
#include "platform/pipeline/Sources.h"

#include <itkImage.h>

#include <vector>

class vtkLinearTransform;

namespace itk
{
template <typename TParametersValueType, unsigned int NDimensions>
class ThinPlateSplineKernelTransform;
}

namespace vesk
{

/// Turns the motion of a surface into images of how far each voxel moves, in millimetres.
///
/// The motion is either one input with several time steps, or several inputs with one each. Point i of one step
/// corresponds to point i of the next. For each pair of consecutive steps a thin-plate spline through every third point
/// is evaluated inside the mask. Where those points lie in one plane, the result has a meaning only in that plane.
///
/// The output is a float image on the mask's grid, with its time steps. A voxel outside the mask, or one that does not
/// move at all, gets the outside value. A time step that no pair writes to is 0 throughout.
///
/// `Update` throws when a surface or the mask is missing, when their time steps or the numbers of points do not agree,
/// or when the chosen steps are not there.
class SurfaceToDeformationImageFilter : public DataFilter<Surface, ImageSource>
{
public:
  VESK_CLASS(SurfaceToDeformationImageFilter, DataFilter<Surface, ImageSource>);
  VESK_NEW();

  using VectorFieldType = itk::Image<itk::Vector<float, 3>, 3>;
  using TransformType = itk::ThinPlateSplineKernelTransform<double, 3>;
  using TimeStepList = std::vector<unsigned int>;

  /// Read as unsigned char; a voxel counts unless it is 0.
  itkSetObjectMacro(MaskImage, Image);
  itkGetModifiableObjectMacro(MaskImage, Image);
  itkSetMacro(OutsideValue, float);
  itkGetConstMacro(OutsideValue, float);

  /// When off, the pairs come from `TimeStepsToInclude`, in its order.
  itkSetMacro(GenerateAllTimeSteps, bool);
  itkGetConstMacro(GenerateAllTimeSteps, bool);
  itkBooleanMacro(GenerateAllTimeSteps);
  virtual void SetTimeStepsToInclude(const TimeStepList& timeSteps);
  virtual TimeStepList GetTimeStepsToInclude() const { return m_TimeStepsToInclude; }

  /// Whether a pair uses the mask and the output of its second time step, rather than its first.
  itkSetMacro(WriteToTargetTimeStep, bool);
  itkGetConstMacro(WriteToTargetTimeStep, bool);
  itkBooleanMacro(WriteToTargetTimeStep);

  /// Whether to keep the displacements of each pair, as vectors along the world axes.
  itkSetMacro(CalculateDeformationFields, bool);
  itkGetConstMacro(CalculateDeformationFields, bool);
  unsigned int GetNumberOfVectorFields() const { return static_cast<unsigned int>(m_VectorFields.size()); }
  /// Throws for a pair that is not there.
  VectorFieldType::Pointer GetVectorField(unsigned int pair) const;

  /// Whether to keep the spline of each pair.
  itkSetMacro(PreserveTransforms, bool);
  unsigned int GetNumberOfTransforms() const { return static_cast<unsigned int>(m_Transforms.size()); }
  /// Throws for a pair that is not there.
  itk::SmartPointer<TransformType> GetTransform(unsigned int pair) const;

  /// Includes the mask.
  itk::ModifiedTimeType GetMTime() const override;

protected:
  SurfaceToDeformationImageFilter();
  ~SurfaceToDeformationImageFilter() override;

  /// `GenerateData` says which input is missing.
  void VerifyPreconditions() const override {}
  void GenerateOutputInformation() override;
  void GenerateData() override;

  /// The output volume of one pair. The transforms take the points to world millimetres.
  virtual Image::Pointer CalculateDeformation(vtkPolyData* source, vtkLinearTransform* sourceTransform,
                                              vtkPolyData* target, vtkLinearTransform* targetTransform,
                                              Image::Pointer mask, unsigned int pair);
  /// Zero vectors on the mask's grid.
  virtual VectorFieldType::Pointer InitializeVectorFieldFromMask(Image::Pointer mask);

private:
  struct Frame;

  /// The surface at each time step of the motion.
  std::vector<Frame> CollectFrames() const;
  TimeStepList ChooseTimeSteps(std::size_t frames) const;
  unsigned int OutputStep(const TimeStepList& timeSteps, std::size_t pair) const;
  void VerifyPair(vtkPolyData* source, vtkLinearTransform* sourceTransform, vtkPolyData* target,
                  vtkLinearTransform* targetTransform) const;
  VectorFieldType* StartVectorField(Image* mask, unsigned int pair);

  Image::Pointer m_MaskImage;
  float m_OutsideValue = -1.0f;
  bool m_GenerateAllTimeSteps = true;
  TimeStepList m_TimeStepsToInclude;
  bool m_WriteToTargetTimeStep = false;
  bool m_CalculateDeformationFields = false;
  bool m_PreserveTransforms = false;

  std::vector<VectorFieldType::Pointer> m_VectorFields;
  std::vector<itk::SmartPointer<TransformType>> m_Transforms;
};

} // namespace vesk
