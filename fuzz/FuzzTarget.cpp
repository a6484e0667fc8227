// One fuzz target: libFuzzer's entry points around the reader the build names (NUBO_FUZZ_ENTRY).

#include "fuzz/FuzzEntries.h"

#include <cstdio>
#include <cstdlib>

namespace {

const FuzzEntry* g_entry = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    PrepareFuzzProcess(true);
    g_entry = FindFuzzEntry(NUBO_FUZZ_ENTRY);
    if (!g_entry) {
        std::fprintf(stderr, "no fuzz entry named %s\n", NUBO_FUZZ_ENTRY);
        std::abort();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    g_entry->run(data, size);
    return 0;
}
