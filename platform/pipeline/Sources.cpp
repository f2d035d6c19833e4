#include "platform/pipeline/Sources.h"

namespace vesk
{

template class DataSource<Image>;
template class DataSource<Surface>;
template class DataSource<PointSet>;
template class DataSource<LookupTable>;
template class DataFilter<Image, ImageSource>;
template class DataFilter<PointSet, PointSetSource>;

} // namespace vesk
