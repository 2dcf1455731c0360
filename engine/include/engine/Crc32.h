#pragma once
// CRC-32 (the one of zip and PNG): a cheap check that bytes are the ones
// that were written (the save set's record, recordings).

#include <cstdint>
#include <string_view>

namespace engine {

std::uint32_t crc32(std::string_view bytes);

}  // namespace engine
