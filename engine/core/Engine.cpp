#include "engine/core/Engine.h"

#include "platform/Services.h"

namespace {
std::unique_ptr<Engine>& instance() {
    static std::unique_ptr<Engine> e = std::make_unique<Engine>();
    return e;
}
}  // namespace

Date NowDate() {
    auto& clock = rt::services().clock;
    return clock ? clock->epochMs() : 0;
}

Engine& engine() { return *instance(); }

void ResetEngine() {
    // The old engine goes first so that nothing of it is alive while the new one initialises.
    instance().reset();
    instance() = std::make_unique<Engine>();
}
