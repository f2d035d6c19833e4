#pragma once

#include "platform/pipeline/Sources.h"

namespace vesk
{

/// One time step of an image, by default the first, sharing the input's voxels. Updating throws when the input lacks
/// that step.
class ImageTimeSelector : public ImageToImageFilter
{
public:
  VESK_CLASS(ImageTimeSelector, ImageToImageFilter);
  VESK_NEW();

  itkGetConstMacro(TimeNr, unsigned);
  itkSetMacro(TimeNr, unsigned);

protected:
  ImageTimeSelector() = default;

  void GenerateData() override
  {
    GetOutput()->Clear();
    GetOutput()->Graft(GetInput()->GetTimeStepImage(m_TimeNr));
  }

private:
  unsigned m_TimeNr = 0;
};

} // namespace vesk
