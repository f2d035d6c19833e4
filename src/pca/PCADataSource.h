#pragma once

#include "pca/PCAData.h"
#include "platform/pipeline/BaseProcess.h"

namespace vesk
{

/// The base of the process objects whose output is PCAData.
class PCADataSource : public DataSource<PCAData>
{
public:
  VESK_CLASS(PCADataSource, DataSource<PCAData>);
  VESK_NEW();

  using Superclass::SetOutput;
  virtual void SetOutput(unsigned index, PCAData* output) { SetNthOutput(index, output); }

protected:
  PCADataSource() = default;
};

} // namespace vesk
