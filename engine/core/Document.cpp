/*
 * Keeps the one Document, made on first use; ResetDocument assigns over it in place, so references
 * already taken still refer to it.
 */
#include "engine/core/Document.h"

#include "platform/Display.h"

namespace {
Document& instance() {
    static Document d;
    return d;
}
}  // namespace

Document& document() { return instance(); }

void ResetDocument() { instance() = Document{}; }

rt::Value RootSetting(const std::string& name) {
    auto& root = document().Root;
    return root ? root->props().get(name) : rt::Value{};
}

int FramesPerSecond() { return document().MobileVersion ? 20 : 25; }
