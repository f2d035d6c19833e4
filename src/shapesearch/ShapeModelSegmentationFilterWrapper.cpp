#include "shapesearch/ShapeModelSegmentationFilterWrapper.h"

#include "platform/common/Error.h"
#include "platform/pipeline/ImageCast.h"
#include "shapesearch/ImagePyramid.h"

namespace vesk
{

void ShapeModelSegmentationFilterWrapper::SetInput(const Image* image)
{
  if (!image || image->GetDimension() < 3)
    VESK_THROW("This filter requires 3D or 3D+t images!");
  if (image == m_Image && image->GetMTime() < m_ConversionTime)
    return;

  SetNthInput(0, CastToItkImage<InputImageType>(image));
  m_Image = image;
  m_ConversionTime.Modified();
  InputsModified();
}

void ShapeModelSegmentationFilterWrapper::SetInput(ShapeModelData* data, unsigned int timeStep)
{
  ModelType* model = data ? data->GetShapeModel(timeStep) : GetModel();
  if (data == m_ShapeModelData && timeStep == m_TimeStep && model == GetModel())
    return;

  m_ShapeModelData = data;
  m_TimeStep = timeStep;
  Superclass::SetModel(model);
  InputsModified();
}

void ShapeModelSegmentationFilterWrapper::ClearInputs()
{
  SetNthInput(0, nullptr);
  m_Image = nullptr;
  SetImagePyramid(ImagePyramid::New());
  Superclass::SetModel(nullptr);
  m_ShapeModelData = nullptr;
}

void ShapeModelSegmentationFilterWrapper::SetInput(const InputImageType*)
{
  VESK_THROW("Do not set itk::Image as input. Use an vesk::Image");
}

void ShapeModelSegmentationFilterWrapper::SetModel(ModelType*)
{
  VESK_THROW("Do not set itk::ShapeModel as input. Use an vesk::ShapeModelData");
}

} // namespace vesk
