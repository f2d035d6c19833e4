#include "segmentation/regions/FillAllHolesFilter.h"

#include "platform/common/FloodFill.h"

namespace itk
{
using namespace segmentation;

namespace
{

constexpr unsigned char kBackground = 0;
constexpr unsigned char kOutside = 2;

} // namespace

void segmentation::FillAllHoles(ByteVolume& mask)
{
  const Size<3> size = mask.GetBufferedRegion().GetSize();
  const auto isBackground = [voxels = Voxels(mask)](std::size_t offset) { return voxels[offset] == kBackground; };
  const auto ends = [&](unsigned axis) {
    return std::array{IndexValueType{0}, static_cast<IndexValueType>(size[axis]) - 1};
  };
  for (const IndexValueType z : ends(2))
    for (const IndexValueType y : ends(1))
      for (const IndexValueType x : ends(0))
        vesk::volumes::FloodFill(Voxels(mask), size, {x, y, z}, kOutside, isBackground);

  for (unsigned char& voxel : Voxels(mask))
    voxel = voxel != kOutside;
}

template <typename TInputImage, typename TOutputImage>
void FillAllHolesFilter<TInputImage, TOutputImage>::GenerateData()
{
  const auto mask = MapVoxels<unsigned char>(*this->GetInput(), [](auto value) { return value != 0; });
  FillAllHoles(*mask);

  this->AllocateOutputs();
  std::ranges::copy(Voxels(*mask), this->GetOutput()->GetBufferPointer());
}

#define VESK_INSTANTIATE(T) template class FillAllHolesFilter<Volume<T>, Volume<T>>;
VESK_FOR_EACH_PIXEL_TYPE(VESK_INSTANTIATE)

} // namespace itk
