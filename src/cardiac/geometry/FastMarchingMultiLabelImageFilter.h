#pragma once

#include <itkImage.h>
#include <itkLevelSetNode.h>

namespace itk
{

/// The node types with which callers seed or read a fast marching of several labels. The marching itself is not part
/// of this library.
template <typename TLevelSet, typename TLabelImage>
struct FastMarchingMultiLabelImageFilter
{
  /// Ordered by value alone, like its base.
  class LabeledNodeType : public LevelSetNode<typename TLevelSet::PixelType, TLevelSet::ImageDimension>
  {
  public:
    void SetLabel(short label) { m_Label = label; }
    short GetLabel() const { return m_Label; }

  private:
    short m_Label = 0;
  };

  class LabeledAxisNodeType : public LabeledNodeType
  {
  public:
    /// Keeps the low 16 bits.
    void SetAxis(int axis) { m_Axis = static_cast<short>(axis); }
    short GetAxis() const { return m_Axis; }

  private:
    short m_Axis = 0;
  };
};

} // namespace itk
