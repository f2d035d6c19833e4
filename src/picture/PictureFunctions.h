#pragma once

#include "picture/Picture.h"

// Functions on pixel values. They print nothing: a failure returns 0 or null and leaves one of these codes.
enum : std::int32_t
{
  kPicErrorNoPicture = 2, ///< null, or without data where the data is read
  kPicErrorDimension = 3,
  kPicErrorZeroExtent = 4,
  kPicErrorDataAllocation = 6,
  kPicErrorDescriptorAllocation = 7,
  kPicErrorPixelType = 8,
  kPicErrorTargetType = 11,
};

extern "C" {
/// Code of the last failure in the process; success does not clear it.
std::int32_t _veskIpFuncGetErrno();
void _veskIpFuncSetErrno(std::int32_t code);

/// 1 when dimension, extents and pixel type are usable. Zeroes the extents beyond the dimension.
int _veskIpFuncCheck(veskIpPicDescriptor* pic);

/// The range to which conversion limits a pixel type. It is symmetric for signed integers (±127 for 8 bits), and
/// that of `float` for both floating-point types.
int _veskIpFuncExtT(std::uint32_t type, std::uint32_t bpe, double* min, double* max);

/// Smallest and largest element. NaN elements are passed over.
int veskIpFuncExtr(veskIpPicDescriptor* pic, double* min, double* max);

/// A new picture of another pixel type, with the tags of `pic`. Values are limited to the type's range; in an integer
/// type they are truncated toward zero and NaN becomes 0.
veskIpPicDescriptor* veskIpFuncConvert(veskIpPicDescriptor* pic, std::uint32_t type, std::uint32_t bpe);
}
