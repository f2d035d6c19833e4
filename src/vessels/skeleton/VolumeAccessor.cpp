#include "vessels/skeleton/VolumeAccessor.h"

#include "vessels/skeleton/Failure.h"

#include <algorithm>

VoxelGrid::VoxelGrid(const veskIpPicDescriptor* pic)
{
  if (!pic || pic->dim != 3)
    printAndThrow("VolumeAccessor::VolumeAccessor(...): thePic == null or pic->dim!=3! ");
  if (!pic->data)
    printAndThrow("VolumeAccessor::VolumeAccessor(...): the picture has no data!");
  if (std::max({pic->n[0], pic->n[1], pic->n[2]}) > kMaximumExtent)
    printAndThrow("VolumeAccessor::VolumeAccessor(...): an extent exceeds " + std::to_string(kMaximumExtent) + "!");
  std::copy_n(pic->n, m_Size.size(), m_Size.begin());
}

void VoxelGrid::setSpacing(int axis, float spacing)
{
  m_Spacing[axis] = spacing;

  // Of equal spacings, the first permutation that fits decides. None fits when a spacing is NaN.
  std::array order{0, 1, 2};
  do
  {
    if (m_Spacing[order[0]] <= m_Spacing[order[1]] && m_Spacing[order[1]] <= m_Spacing[order[2]])
    {
      m_AxisOrder = order;
      return;
    }
  } while (std::next_permutation(order.begin(), order.end()));
}
