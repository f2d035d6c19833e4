#pragma once

#include "platform/data/Image.h"
#include "platform/data/LookupTable.h"
#include "platform/data/PointSet.h"
#include "platform/data/Surface.h"
#include "platform/pipeline/BaseProcess.h"

namespace vesk
{

using ImageSource = DataSource<Image>;
using SurfaceSource = DataSource<Surface>;
using PointSetSource = DataSource<PointSet>;
using LookupTableSource = DataSource<LookupTable>;

using ImageToImageFilter = DataFilter<Image, ImageSource>;
using PointSetToPointSetFilter = DataFilter<PointSet, PointSetSource>;

extern template class DataSource<Image>;
extern template class DataSource<Surface>;
extern template class DataSource<PointSet>;
extern template class DataSource<LookupTable>;
extern template class DataFilter<Image, ImageSource>;
extern template class DataFilter<PointSet, PointSetSource>;

} // namespace vesk
