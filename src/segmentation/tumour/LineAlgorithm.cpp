#include "segmentation/tumour/LineAlgorithm.h"

#include "platform/data/Image.h"

namespace vesk
{

void LineAlgorithm::Initialize(const NonBlockingAlgorithm* other)
{
  Superclass::Initialize(other);
  SetParameter("Point1", MakePoint(0, 0, 0));
  SetParameter("Point2", MakePoint(0, 0, 0));
}

bool LineAlgorithm::ReadyToRun()
{
  return GetPointerParameter<Image>("Input").IsNotNull();
}

} // namespace vesk
