#pragma once
// A fresh engine with rooms built in code: scene clips under a root container, child clips by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "platform/Display.h"

namespace fixtures {

class WorldTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        ResetDocument();
        engine().LanguageIndex = 1;
        engine().AudioDetected = true;
        stageRoot = rt::makeContainer();
    }

    static std::shared_ptr<rt::Clip> Child(rt::Container* parent, const std::string& name, int frames = 1) {
        auto clip = rt::makeClip(frames);
        clip->setName(name);
        parent->addChild(clip);
        return clip;
    }
    // A room clip under the root, registered with AddScene (which makes it the current scene).
    objScene* Room(const std::string& name, const std::string& sound = "") {
        auto clip = rt::makeClip(1);
        clip->setName(SceneMovieName(name));
        stageRoot->addChild(clip);
        return AddScene(name, clip, sound);
    }

    std::shared_ptr<rt::Container> stageRoot;
};

}  // namespace fixtures
