#pragma once

#include <string>

namespace vesk::test
{

/// The bytes with one to three changes, which the seed decides: to a byte, to a number that is spelled out or stored in
/// binary, or to a whole line. The result always differs from `bytes`, which must not be empty.
std::string Damaged(const std::string& bytes, unsigned seed);

} // namespace vesk::test
