// libFuzzer target: fuzz::LoadChain (see FuzzEntries.h); a failed check aborts.
#include <cstdio>
#include <cstdlib>

#include <stdlib.h>

#include "FuzzEntries.h"
#include "data/SaveSettings.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ::unsetenv(game::kSaveKeyEnv);  // inputs are sealed with the default key
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string failed = fuzz::LoadChain(data, size);
    if (!failed.empty()) {
        std::fprintf(stderr, "fuzz_load_chain: %s\n", failed.c_str());
        std::abort();
    }
    return 0;
}
