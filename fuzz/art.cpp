// An art document through everything the runtime does with it: loading, building its root, ticking,
// pointer input, hit tests, bounds and drawing. Invariant: loading answers true exactly when it reported
// nothing.
#include <cstdint>

#include "fuzz/FuzzSupport.h"
#include "platform/Library.h"
#include "platform/Services.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    rt::resetServices();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rt::Library lib;
    bool clean = lib.loadText(fuzz::text(data, size), "fuzz.json");
    fuzz::check(clean == lib.errors().empty(), "loadText answered " + std::to_string(clean) + " with " +
                                                   std::to_string(lib.errors().size()) + " errors");
    fuzz::driveArt(lib);
    return 0;
}
