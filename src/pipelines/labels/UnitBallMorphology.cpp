#include "pipelines/labels/UnitBallMorphology.h"

#include <algorithm>
#include <limits>

// ITK's four filters would have to be compiled for eight pixel types and two dimensions each. For so small a ball,
// combining whole rows is also much faster than their walk over neighbourhoods.

namespace vesk
{
namespace
{

/// An image with a rim of one voxel around it, into which a first pass can grow. A 2-D image has none along z.
template <class T>
class RimmedVolume
{
public:
  RimmedVolume(const Image& image, T rimValue)
    : m_RimZ(image.GetDimension() > 2 ? 1 : 0), m_Width(image.GetDimension(0) + 2L),
      m_Height(image.GetDimension(1) + 2L), m_Depth(image.GetDimension(2) + 2 * m_RimZ),
      m_Voxels(m_Width * m_Height * m_Depth, rimValue)
  {
    const T* source = image.GetVoxels<T>().data();
    ForEachInnerRow([&](long inner, long outer) { std::copy_n(source + inner, m_Width - 2, &m_Voxels[outer]); });
  }

  void CopyTo(std::span<T> target) const
  {
    ForEachInnerRow([&](long inner, long outer) { std::copy_n(&m_Voxels[outer], m_Width - 2, &target[inner]); });
  }

  /// Gives each voxel the value that `pick` prefers among those in the ball around it.
  template <class TPick>
  void Spread(TPick pick)
  {
    const std::vector<T> before = m_Voxels;
    for (long z = 0; z < m_Depth; ++z)
      for (long y = 0; y < m_Height; ++y)
        for (long fromZ = std::max(z - 1, 0L); fromZ <= std::min(z + 1, m_Depth - 1); ++fromZ)
          for (long fromY = std::max(y - 1, 0L); fromY <= std::min(y + 1, m_Height - 1); ++fromY)
          {
            T* row = &m_Voxels[RowStart(y, z)];
            const T* from = &before[RowStart(fromY, fromZ)];
            std::transform(row, row + m_Width, from, row, pick);

            // The ball is the cube of 27 without its corners.
            if (fromY != y && fromZ != z)
              continue;
            std::transform(row + 1, row + m_Width, from, row + 1, pick);
            std::transform(row, row + m_Width - 1, from + 1, row, pick);
          }
  }

private:
  long RowStart(long y, long z) const { return (z * m_Height + y) * m_Width; }

  /// Calls `visit` with the offsets of each row of the image: without the rim, and with it.
  template <class TVisit>
  void ForEachInnerRow(TVisit visit) const
  {
    long inner = 0;
    for (long z = m_RimZ; z < m_Depth - m_RimZ; ++z)
      for (long y = 1; y < m_Height - 1; ++y, inner += m_Width - 2)
        visit(inner, RowStart(y, z) + 1);
  }

  long m_RimZ, m_Width, m_Height, m_Depth;
  std::vector<T> m_Voxels;
};

template <class T>
void Apply(MorphologyOperation operation, const Image& image, std::span<T> result)
{
  using enum MorphologyOperation;
  const auto brighter = [](T a, T b) { return std::max(a, b); };
  const auto darker = [](T a, T b) { return std::min(a, b); };

  const bool dilatesFirst = operation == Dilation || operation == Closing;
  RimmedVolume<T> volume(image, dilatesFirst ? std::numeric_limits<T>::lowest() : std::numeric_limits<T>::max());
  if (dilatesFirst)
    volume.Spread(brighter);
  if (operation != Dilation)
    volume.Spread(darker);
  if (operation == Opening)
    volume.Spread(brighter);
  volume.CopyTo(result);
}

} // namespace

Image::Pointer ApplyUnitBall(MorphologyOperation operation, const Image& image)
{
  const auto result = Image::New();
  result->Initialize(image.GetPixelType(), *image.GetTimeStepImage(0));
  result->VisitVoxels([&](auto voxels) { Apply(operation, image, voxels); });
  return result;
}

} // namespace vesk
