#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

// Pictures of one to eight dimensions with named tags, behind a C interface: every block comes from malloc, and a
// function that cannot allocate returns null.

/// Codes of veskIpPicDescriptor::type and veskIpPicTag::type.
enum : std::uint32_t
{
  kPicNoType = 0,
  kPicSigned = 3,   ///< integers of 8, 16 or 32 bits
  kPicUnsigned = 4, ///< integers of 8, 16 or 32 bits
  kPicFloat = 5,    ///< 32 or 64 bits
  kPicTagList = 8,  ///< tags only: the value is the first node of a nested list
};

constexpr std::uint32_t kPicMaximumDimension = 8;

/// Length of a tag name and of the version text, both padded with blanks.
constexpr std::size_t kPicNameLength = 32;

struct veskIpPicTag
{
  char name[kPicNameLength + 1];
  std::uint32_t type;
  std::uint32_t bpe; ///< bits per element
  std::uint32_t dim;
  std::uint32_t n[kPicMaximumDimension];
  void* value; ///< owned: a nested list, or _veskIpPicTSVSize() bytes
};

/// A tag list is handled through its first node; null is the empty list.
struct veskIpPicTagNode
{
  veskIpPicTag* tag; ///< owned
  veskIpPicTagNode* previous;
  veskIpPicTagNode* next;
};

struct veskIpPicInfo
{
  char version[kPicNameLength + 1];
  veskIpPicTagNode* tags; ///< owned
  std::uint32_t flag;     ///< the caller's; follows the picture through cloning and conversion
};

struct veskIpPicDescriptor
{
  void* data;          ///< owned; first dimension fastest, in the machine's byte order; may be null
  veskIpPicInfo* info; ///< owned
  std::uint32_t type;
  std::uint32_t bpe; ///< bits per element
  std::uint32_t dim;
  std::uint32_t n[kPicMaximumDimension]; ///< extents
};

extern "C" {
/// A picture without type, extents, data or tags.
veskIpPicDescriptor* veskIpPicNew();

/// Accepts null.
void veskIpPicFree(veskIpPicDescriptor* pic);

/// Frees data and tags and resets the type; the extents stay. Accepts null.
void veskIpPicClear(veskIpPicDescriptor* pic);

/// Clears `dest`, or makes a new picture when it is null, and gives it the pixel type and extents of `pic`.
veskIpPicDescriptor* veskIpPicCopyHeader(const veskIpPicDescriptor* pic, veskIpPicDescriptor* dest);

/// A deep copy.
veskIpPicDescriptor* veskIpPicClone(const veskIpPicDescriptor* pic);

/// Pads the tag's name, appends the tag, which the list then owns, and returns the list's first node.
veskIpPicTagNode* veskIpPicAddTag(veskIpPicTagNode* list, veskIpPicTag* tag);

veskIpPicTag* _veskIpPicCloneTag(const veskIpPicTag* tag);
veskIpPicTagNode* _veskIpPicCloneTags(const veskIpPicTagNode* list);
void _veskIpPicFreeTags(veskIpPicTagNode* list);

// Sizes are 0 without dimensions. One that overflows is SIZE_MAX, which no allocation can satisfy.

std::size_t _veskIpPicElements(const veskIpPicDescriptor* pic);

/// Bytes of the data block.
std::size_t _veskIpPicSize(const veskIpPicDescriptor* pic);

/// Bytes of the tag's value, rounded down.
std::size_t _veskIpPicTSVSize(const veskIpPicTag* tag);
}

namespace vesk
{

struct PictureDeleter
{
  void operator()(veskIpPicDescriptor* pic) const { veskIpPicFree(pic); }
};

using PicturePointer = std::unique_ptr<veskIpPicDescriptor, PictureDeleter>;

/// Gives `to`, which has no tags, the version text, the flag and a copy of the tags of `from`. False when memory runs
/// out.
bool CopyPictureInfo(const veskIpPicDescriptor& from, veskIpPicDescriptor& to);

} // namespace vesk
