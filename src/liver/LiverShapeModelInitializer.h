#pragma once

#include "liver/Grids.h"
#include "shapemodel/ShapeModelInitializer.h"

#include <itkVersorRigid3DTransform.h>

namespace vesk
{

/// Places the liver model in a CT of any orientation that shows the base of the lungs: at the centroid of a rough liver
/// mask, at a scale that follows from the mask's volume, and then rigidly registered to the mask.
class LiverShapeModelInitializer : public ShapeModelInitializer
{
public:
  VESK_CLASS(LiverShapeModelInitializer, ShapeModelInitializer);
  VESK_NEW();

  using Mask = itk::Image<unsigned char, 3>;

  /// Also resets the model to its mean shape, with 10 parameters. Throws when an input is missing, or the scan shows no
  /// lungs, ribs or liver; the model is then unchanged. If the registration fails, it stays at the centroid.
  void InitializeShapeModel() override;

  /// The rough mask of the last run on the image's own grid, made on first request; null before a run.
  Mask* GetPresegmentation();

  /// Writes the scan, the lungs and the rough mask as MetaImage files to "c:/temp/LiverSMInit/", which must exist.
  itkSetMacro(DebugImageOutput, bool);
  itkGetConstMacro(DebugImageOutput, bool);
  itkBooleanMacro(DebugImageOutput);

protected:
  LiverShapeModelInitializer() = default;

  void GeneratePresegmentation();

  /// The motion from points of the mask to points of the model as it is placed now.
  itk::VersorRigid3DTransform<double>* RegisterShapeModelToBinaryImage(ShapeModelData* shapeModel,
                                                                       const Mask* binaryImage);

private:
  void PlaceAtCentroid();

  template <class TImage>
  void WriteDebugImage(const itk::SmartPointer<TImage>& image, const char* fileName) const;

  Grid::Pointer m_InputGrid;
  Mask::Pointer m_WorkingPresegmentation;
  Mask::Pointer m_Presegmentation;
  itk::VersorRigid3DTransform<double>::Pointer m_RegistrationTransform = itk::VersorRigid3DTransform<double>::New();
  bool m_DebugImageOutput = false;
};

} // namespace vesk
