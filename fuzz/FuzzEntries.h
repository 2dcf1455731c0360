#pragma once
// The fuzz targets' bodies, shared by the libFuzzer binaries (fuzz_*) and the
// ordinary test run, which replays the seed corpus and every kept crash input
// through them. Each takes one input and returns "" when every check held,
// else what went wrong; the libFuzzer wrappers abort on a non-empty answer.

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// The whole load chain at start-up, in memory. The first byte chooses where
// the rest goes: bits 0-2 pick the file (0..6 the seven save files in their
// order, 7 "settings.json"); bit 3 seals the rest first with the default
// save key (so the JSON behind the cipher gets fuzzed too); bit 4 puts it in
// the ".bak" and an unreadable file in its place. Checks: the start-up
// completes with every list whole and the backpack repaired, log lines are
// sanitised, and what it loaded saves and loads back unchanged.
// FOREST_SAVE_KEY must be unset.
std::string LoadChain(const std::uint8_t* data, std::size_t size);

// The records mapper on plain JSON text: each record type read from the
// tree (and from each element of an array) writes back to JSON that reads
// back to the same text, and so does the file pipeline's unescape step.
std::string RecordsJson(const std::uint8_t* data, std::size_t size);

// Our strict Base64 decoder against OpenSSL's: what ours accepts OpenSSL
// decodes to the same bytes and is the one canonical text of those bytes;
// every canonical text OpenSSL accepts, ours accepts; encoding the input
// agrees with OpenSSL and decodes back.
std::string Base64Decoder(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
