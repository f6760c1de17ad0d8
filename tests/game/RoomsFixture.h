#pragma once
// The engine with the real art and content loaded up to play, for the room tests: the room clips a test
// names are placed on the root, the engine starts and its loader runs until the game is running.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/shell/Behaviours.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/presentation/Languages.h"
#include "fixtures/EngineFixture.h"
#include "platform/Library.h"

namespace gametest {

// The game's six room clips, for the tests that build the whole game.
inline std::vector<std::string> AllRooms() {
    return {"mcCuartoLeyenda", "mcCuartoTaxi",     "mcCuartoAbuelita",
            "mcCuartoCelular", "mcCuartoPolleria", "mcCuartoUniversidad"};
}

class RoomsTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        rt::Library::setCurrent(&library);
        app::RegisterBehaviours();  // the clips' behaviours and the content's hooks and builders
        library.loadDirectory(ZUVOZ_ART_DIR);
        document().Language = Language();
        RegisterLanguages();
        for (const std::string& room : Rooms()) {
            auto clip = library.create(room);
            ASSERT_TRUE(clip) << room;
            clip->setName(room);
            doc.root->addChild(clip);
        }
        InitEngine();
        for (int i = 0; i < 300 && engine().GameState != Engine::GAME_RUNNING; ++i) doc.Tick();
        ASSERT_EQ(engine().GameState, Engine::GAME_RUNNING) << logState().LogText;
    }
    void TearDown() override { rt::Library::setCurrent(nullptr); }
    // The room clips placed on the root before the engine starts.
    virtual std::vector<std::string> Rooms() const = 0;
    // The language in force while the rooms are built.
    virtual std::string Language() const { return "Spanish"; }

    rt::Library library;
};

}  // namespace gametest
