#include <cstdio>
#include <cstdlib>

#include "fuzz/FuzzTargets.h"

// HS_FUZZ_ENTRY names the target this binary fuzzes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        return fuzz::HS_FUZZ_ENTRY(data, size);
    } catch (const fuzz::Finding& finding) {
        std::fprintf(stderr, "finding: %s\n", finding.what());
        std::abort();
    }
}
