#pragma once

#include "platform/pipeline/Sources.h"

namespace vesk
{

/// Makes the table of 256 colours for a seed image: green for the object seeds (255), blue for the background seeds
/// (254), and clear for all other values.
class SeedsImageLookupTableSource : public LookupTableSource
{
public:
  VESK_CLASS(SeedsImageLookupTableSource, LookupTableSource);
  VESK_NEW();

protected:
  SeedsImageLookupTableSource() = default;

  void GenerateData() override;
};

} // namespace vesk
