#pragma once
// What every fuzz target shares: a failed invariant stops the run with its message (libFuzzer keeps the
// input that did it), and the runtime's log lines are dropped, since every damaged input writes some.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/Log.h"

namespace fuzz {

[[noreturn]] inline void fail(const std::string& why) {
    std::fprintf(stderr, "invariant broken: %s\n", why.c_str());
    std::abort();
}

inline void check(bool holds, const std::string& why) {
    if (!holds) fail(why);
}

inline void quietLog() {
    rt::setLogSink([](const std::string&) {});
}

inline std::string text(const uint8_t* data, size_t size) { return std::string(reinterpret_cast<const char*>(data), size); }

}  // namespace fuzz
