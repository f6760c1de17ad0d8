// The keys of the clips that play on after a save, in the test build: a key that could lead to another clip
// of the same name refuses the save and stops the engine, as a content error does; the shipped build saves.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "engine/presentation/Languages.h"
#include "fixtures/EngineFixture.h"
#include "platform/Display.h"

namespace {

class PlayingClipKeysTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        ResetStorageBuild();
        fixtures::RegisterTestContent(doc);
        document().SoundDisabled = true;
        RegisterLanguages();
        InitEngine();
        for (int frame = 0; frame < 60 && engine().GameState != Engine::GAME_RUNNING; ++frame) doc.Tick();
        ASSERT_EQ(engine().GameState, Engine::GAME_RUNNING);
        engine().LocalStorageEnabled = true;
        ASSERT_TRUE(InitStorageFolders());
        room = doc.Child("mcCuartoUno");
        ASSERT_TRUE(room);
    }
    void TearDown() override { ResetStorageBuild(); }
    // A clip of three frames that plays: the save records it to play on.
    static rt::Clip* Playing(rt::DisplayObject* parent, const std::string& name) {
        rt::Clip* clip = fixtures::AddClip(parent, name, 3);
        clip->play();
        return clip;
    }
    bool Logged(const std::string& text) const { return logState().LogText.find(text) != std::string::npos; }

    rt::Clip* room = nullptr;
};

TEST_F(PlayingClipKeysTest, TheTestBuildRefusesAKeyThatTwoClipsShare) {
    const std::string kLine = "NO PUEDEN HABER OTRO MOVIE CON EL MISMO NOMBRE AL MISMO NIVEL DE :  ";
    struct Case {
        const char* what;
        bool testBuild;
        void (*build)(rt::Clip* room);
        const char* sharedKey;  // empty: the save goes through
    } cases[] = {
        {"a playing clip beside a clip of its name", true,
         [](rt::Clip* r) {
             Playing(r, "mcLlama");
             fixtures::AddClip(r, "mcLlama");
         },
         "mcCuartoUno|mcLlama|"},
        {"a playing clip inside one of two clips of one name", true,
         [](rt::Clip* r) {
             Playing(fixtures::AddClip(r, "mcFogata"), "mcLlama");
             fixtures::AddClip(r, "mcFogata");
         },
         "mcCuartoUno|mcFogata|"},
        {"names that differ at every level", true,
         [](rt::Clip* r) {
             Playing(fixtures::AddClip(r, "mcFogata"), "mcLlama");
             fixtures::AddClip(r, "mcFogata2");
         },
         ""},
        {"the shipped build", false,
         [](rt::Clip* r) {
             Playing(r, "mcLlama");
             fixtures::AddClip(r, "mcLlama");
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        document().TestVersion = c.testBuild;
        c.build(room);
        const bool refused = *c.sharedKey != '\0';
        EXPECT_EQ(SaveGame("Player1"), refused ? SaveResult::Failed : SaveResult::Saved);
        EXPECT_EQ(Logged(kLine + c.sharedKey + "\r\n"), refused);
        EXPECT_EQ(ReadFile(engine().PlayerFolder, "slot1.txt").empty(), refused);
        // Refused, the engine has stopped: no frame is played any more.
        const int frame = engine().NewVersion;
        doc.Tick(3);
        EXPECT_EQ(engine().NewVersion, refused ? frame : frame + 3);
    }
}

}  // namespace
