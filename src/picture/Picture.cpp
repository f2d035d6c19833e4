#include "picture/Picture.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <span>

namespace
{

constexpr char kVersion[] = "PIC VERSION 3.00";
constexpr std::size_t kTooLarge = std::numeric_limits<std::size_t>::max();
constexpr std::size_t kBitsPerByte = 8;

template <class T>
T* AllocateZeroed()
{
  return static_cast<T*>(std::calloc(1, sizeof(T)));
}

void* CopyBlock(const void* block, std::size_t size)
{
  void* copy = size == kTooLarge ? nullptr : std::malloc(std::max<std::size_t>(size, 1));
  return copy ? std::memcpy(copy, block, size) : nullptr;
}

void PadName(char (&name)[kPicNameLength + 1])
{
  name[kPicNameLength] = '\0';
  std::fill(name + std::strlen(name), name + kPicNameLength, ' ');
}

std::size_t SaturatingProduct(std::size_t a, std::size_t b)
{
  return b != 0 && a > kTooLarge / b ? kTooLarge : a * b;
}

/// The extents in use, of a picture or of a tag.
template <class Header>
std::span<const std::uint32_t> Extents(const Header& header)
{
  return {header.n, std::min(header.dim, kPicMaximumDimension)};
}

std::size_t CountElements(std::span<const std::uint32_t> extents)
{
  std::size_t count = extents.empty() ? 0 : 1;
  for (const std::uint32_t extent : extents)
    count = SaturatingProduct(count, extent);
  return count;
}

void FreeTag(veskIpPicTag* tag)
{
  if (!tag)
    return;
  if (tag->type == kPicTagList)
    _veskIpPicFreeTags(static_cast<veskIpPicTagNode*>(tag->value));
  else
    std::free(tag->value);
  std::free(tag);
}

} // namespace

veskIpPicDescriptor* veskIpPicNew()
{
  vesk::PicturePointer pic(AllocateZeroed<veskIpPicDescriptor>());
  if (!pic)
    return nullptr;
  pic->info = AllocateZeroed<veskIpPicInfo>();
  if (!pic->info)
    return nullptr;
  std::ranges::copy(kVersion, pic->info->version);
  PadName(pic->info->version);
  return pic.release();
}

void veskIpPicFree(veskIpPicDescriptor* pic)
{
  if (!pic)
    return;
  veskIpPicClear(pic);
  std::free(pic->info);
  std::free(pic);
}

void veskIpPicClear(veskIpPicDescriptor* pic)
{
  if (!pic)
    return;
  std::free(pic->data);
  pic->data = nullptr;
  pic->type = kPicNoType;
  if (pic->info)
  {
    _veskIpPicFreeTags(pic->info->tags);
    pic->info->tags = nullptr;
  }
}

veskIpPicDescriptor* veskIpPicCopyHeader(const veskIpPicDescriptor* pic, veskIpPicDescriptor* dest)
{
  const veskIpPicDescriptor header = *pic; // dest may be pic itself
  veskIpPicClear(dest);
  if (!dest)
    dest = veskIpPicNew();
  if (!dest)
    return nullptr;
  dest->type = header.type;
  dest->bpe = header.bpe;
  dest->dim = header.dim;
  std::ranges::copy(Extents(header), dest->n);
  return dest;
}

veskIpPicDescriptor* veskIpPicClone(const veskIpPicDescriptor* pic)
{
  vesk::PicturePointer clone(veskIpPicCopyHeader(pic, nullptr));
  if (!clone || !vesk::CopyPictureInfo(*pic, *clone))
    return nullptr;
  if (pic->data)
  {
    clone->data = CopyBlock(pic->data, _veskIpPicSize(pic));
    if (!clone->data)
      return nullptr;
  }
  return clone.release();
}

veskIpPicTagNode* veskIpPicAddTag(veskIpPicTagNode* list, veskIpPicTag* tag)
{
  auto* node = AllocateZeroed<veskIpPicTagNode>();
  if (!node)
    return nullptr;
  PadName(tag->name);
  node->tag = tag;
  if (!list)
    return node;

  node->previous = list;
  while (node->previous->next)
    node->previous = node->previous->next;
  node->previous->next = node;
  return list;
}

veskIpPicTag* _veskIpPicCloneTag(const veskIpPicTag* tag)
{
  auto* clone = AllocateZeroed<veskIpPicTag>();
  if (!clone)
    return nullptr;
  *clone = *tag;
  if (!tag->value)
    return clone;

  if (tag->type == kPicTagList)
    clone->value = _veskIpPicCloneTags(static_cast<const veskIpPicTagNode*>(tag->value));
  else
    clone->value = CopyBlock(tag->value, _veskIpPicTSVSize(tag));
  if (clone->value)
    return clone;
  FreeTag(clone);
  return nullptr;
}

veskIpPicTagNode* _veskIpPicCloneTags(const veskIpPicTagNode* list)
{
  veskIpPicTagNode* clone = nullptr;
  for (; list; list = list->next)
  {
    veskIpPicTag* tag = _veskIpPicCloneTag(list->tag);
    veskIpPicTagNode* longer = tag ? veskIpPicAddTag(clone, tag) : nullptr;
    if (!longer)
    {
      FreeTag(tag);
      _veskIpPicFreeTags(clone);
      return nullptr;
    }
    clone = longer;
  }
  return clone;
}

void _veskIpPicFreeTags(veskIpPicTagNode* list)
{
  while (list)
  {
    veskIpPicTagNode* next = list->next;
    FreeTag(list->tag);
    std::free(list);
    list = next;
  }
}

std::size_t _veskIpPicElements(const veskIpPicDescriptor* pic)
{
  return CountElements(Extents(*pic));
}

std::size_t _veskIpPicSize(const veskIpPicDescriptor* pic)
{
  return SaturatingProduct(_veskIpPicElements(pic), pic->bpe / kBitsPerByte);
}

std::size_t _veskIpPicTSVSize(const veskIpPicTag* tag)
{
  const std::size_t bits = SaturatingProduct(CountElements(Extents(*tag)), tag->bpe);
  return bits == kTooLarge ? kTooLarge : bits / kBitsPerByte;
}

bool vesk::CopyPictureInfo(const veskIpPicDescriptor& from, veskIpPicDescriptor& to)
{
  if (!from.info)
    return true;
  *to.info = *from.info;
  to.info->tags = _veskIpPicCloneTags(from.info->tags);
  return to.info->tags || !from.info->tags;
}
