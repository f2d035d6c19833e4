#include "segmentation/regions/FillAllHolesFilter.h"

#include <vector>

namespace itk
{
using namespace segmentation;

namespace
{

constexpr unsigned char kBackground = 0;
constexpr unsigned char kOutside = 2;

/// Relabels face-connected background as outside, a run along x at a time.
class OutsideFlood
{
public:
  explicit OutsideFlood(ByteVolume& mask)
    : m_Voxels(mask.GetBufferPointer()), m_Size(mask.GetBufferedRegion().GetSize())
  {}

  void SpreadFrom(std::size_t x, std::size_t y, std::size_t z)
  {
    ClaimRunsTouching({x, x + 1, y, z});
    while (!m_Frontier.empty())
    {
      const Run run = m_Frontier.back();
      m_Frontier.pop_back();
      if (run.y > 0)
        ClaimRunsTouching({run.begin, run.end, run.y - 1, run.z});
      if (run.y + 1 < m_Size[1])
        ClaimRunsTouching({run.begin, run.end, run.y + 1, run.z});
      if (run.z > 0)
        ClaimRunsTouching({run.begin, run.end, run.y, run.z - 1});
      if (run.z + 1 < m_Size[2])
        ClaimRunsTouching({run.begin, run.end, run.y, run.z + 1});
    }
  }

private:
  struct Run
  {
    std::size_t begin, end, y, z;
  };

  void ClaimRunsTouching(const Run& stretch)
  {
    unsigned char* row = m_Voxels + (stretch.z * m_Size[1] + stretch.y) * m_Size[0];
    for (std::size_t x = stretch.begin; x < stretch.end; ++x)
    {
      if (row[x] != kBackground)
        continue;
      std::size_t begin = x;
      while (begin > 0 && row[begin - 1] == kBackground)
        --begin;
      while (x < m_Size[0] && row[x] == kBackground)
        ++x;
      std::fill(row + begin, row + x, kOutside);
      m_Frontier.push_back({begin, x, stretch.y, stretch.z});
    }
  }

  unsigned char* m_Voxels;
  Size<3> m_Size;
  std::vector<Run> m_Frontier; ///< claimed runs whose neighbouring rows are still to be searched
};

} // namespace

void segmentation::FillAllHoles(ByteVolume& mask)
{
  if (Voxels(mask).empty())
    return;

  const Size<3> size = mask.GetBufferedRegion().GetSize();
  OutsideFlood flood(mask);
  for (const SizeValueType z : {0ul, size[2] - 1})
    for (const SizeValueType y : {0ul, size[1] - 1})
      for (const SizeValueType x : {0ul, size[0] - 1})
        flood.SpreadFrom(x, y, z);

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
