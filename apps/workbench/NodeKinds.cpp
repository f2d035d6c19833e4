#include "apps/workbench/NodeKinds.h"

#include "platform/data/DataNode.h"
#include "platform/data/Image.h"
#include "platform/data/Surface.h"
#include "platform/rendering/ImageStyle.h"
#include "tools/Lesion.h"

namespace vesk
{
namespace
{

bool IsImageOfStyle(const DataNode& node, ImageStyle style)
{
  return !IsHelper(node) && CanShow(node.GetDataAs<Image>()) && ImageStyleOf(node) == style;
}

} // namespace

bool IsHelper(const DataNode& node)
{
  return node.GetBoolProperty("helper object").value_or(false);
}

bool IsScan(const DataNode& node)
{
  return IsImageOfStyle(node, ImageStyle::Grey);
}

bool IsMask(const DataNode& node)
{
  return IsImageOfStyle(node, ImageStyle::Mask);
}

bool IsLesion(const DataNode& node)
{
  return IsMask(node) && node.GetProperty(lesion::kBoxKey);
}

bool IsEditable(const DataNode& node)
{
  return IsMask(node) || (!IsHelper(node) && node.GetDataAs<Surface>());
}

} // namespace vesk
