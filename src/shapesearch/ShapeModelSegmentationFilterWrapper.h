#pragma once

#include "platform/data/Image.h"
#include "shapemodel/ShapeModelData.h"
#include "shapesearch/ShapeModelSegmentationForceEquilibriumFilter.h"

namespace vesk
{

/// The search filter, fed with the workbench's data in place of ITK's.
class ShapeModelSegmentationFilterWrapper : public ShapeSearchFilter
{
public:
  VESK_CLASS_TYPES(ShapeModelSegmentationFilterWrapper, ShapeSearchFilter);
  VESK_NEW();
  /// "Self" on purpose: the developer texts of its errors, which the organ tools log, have always named it so.
  const char* GetNameOfClass() const override { return "Self"; }

  /// Searches the image's first time step, as short. The same image is converted again only if it has been modified.
  /// Throws "This filter requires 3D or 3D+t images!", and changes nothing, for null or fewer dimensions.
  void SetInput(const Image* image);
  const Image* GetImage() const { return m_Image; }

  /// Fits the data's model of that time step. Null releases the data, but keeps the model.
  void SetInput(ShapeModelData* data, unsigned int timeStep);
  ShapeModelData* GetShapeModelData() const { return m_ShapeModelData; }
  unsigned int GetTimeStep() const { return m_TimeStep; }

  /// Releases the image, the data and the model, with the pyramid, the mesh and the graph.
  void ClearInputs();

  /// ITK's image and the bare model are refused: these always throw.
  void SetInput(const InputImageType* image) override;
  void SetModel(ModelType* model);

protected:
  ShapeModelSegmentationFilterWrapper() = default;

  virtual void InputsModified() { Modified(); }

private:
  Image::ConstPointer m_Image;
  itk::TimeStamp m_ConversionTime;
  ShapeModelData::Pointer m_ShapeModelData;
  unsigned int m_TimeStep = 0;
};

} // namespace vesk
