/*
 * Covers the hooks through which content saves its own data and runs mini-games, and the default
 * action of hints. Mini-game clips made by GameClip offer only the operations a test names and
 * record their calls in a shared list. Comparing that list with each game's State shows which
 * games were reached and which were passed over.
 */
#include "engine/world/CustomData.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "platform/Display.h"

namespace {

class CustomDataTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }

    // A mini-game clip that counts the calls of each operation it offers.
    std::shared_ptr<rt::Clip> GameClip(std::initializer_list<const char*> operations) {
        auto clip = rt::makeClip(1);
        for (const char* op : operations) {
            std::string name = op;
            // The name is captured by value because the operation is called after the loop has
            // ended. A first argument is recorded after a colon, as in SaveDataSetter:y.
            clip->setOperation(name, [this, name](const rt::List& args) -> rt::Value {
                calls.push_back(name + (args.empty() ? "" : ":" + args[0].asText()));
                return name == "SaveDataGetter" ? rt::Value("datos") : rt::Value();
            });
        }
        return clip;
    }
    std::vector<std::string> calls;
};

TEST_F(CustomDataTest, FindCustomDataGivesThePosition) {
    AddCustomData("PUNTOS");
    objCustomData* second = AddCustomData("NIVEL");
    // Positions count from 1, which leaves a missing name free to read as false.
    EXPECT_EQ(FindCustomData("NIVEL"), 2);
    EXPECT_FALSE(FindCustomData("NADA"));
    EXPECT_EQ(second->GetSaveData(), "");
    // A getter that returns an undefined value has to give an empty text, just as no getter does.
    second->SaveDataGetter = rt::Callable([](const rt::List&) { return rt::Value(); });
    EXPECT_EQ(second->GetSaveData(), "");
    second->SaveDataGetter = rt::Callable([](const rt::List&) { return rt::Value("7"); });
    EXPECT_EQ(second->GetSaveData(), "7");
}

TEST_F(CustomDataTest, MiniGamesFollowTheGamesPauseAndResume) {
    objMinigame* idle = AddMiniGame("IDLE", GameClip({"ProcessFrame", "Pause"}));
    // This clip lacks Pause while the idle one has it, so an empty record of Pause shows that idle
    // games are not asked.
    objMinigame* running = AddMiniGame("RUN", GameClip({"ProcessFrame", "Resume", "Reset"}));
    EXPECT_EQ(running->Index, 2);
    EXPECT_EQ(FindMiniGame("RUN"), running);
    running->State = objMinigame::MINIGAME_RUNNING;

    ProcessMiniGames();
    EXPECT_EQ(calls, (std::vector<std::string>{"ProcessFrame"}));
    PauseMiniGames();  // no Pause on the running clip: still marked paused
    EXPECT_EQ(running->State, objMinigame::MINIGAME_PAUSED);
    EXPECT_EQ(idle->State, objMinigame::MINIGAME_IDLE);
    ResumeMiniGames();
    // Resume was called on the clip, but the engine leaves the state at paused; setting it back to
    // running is up to the game.
    EXPECT_EQ(running->State, objMinigame::MINIGAME_PAUSED);
    ProcessMiniGames();  // not stepped until its own code marks it running
    EXPECT_EQ(calls, (std::vector<std::string>{"ProcessFrame", "Resume"}));
    StopMiniGames();
    EXPECT_EQ(running->State, objMinigame::MINIGAME_IDLE);
    EXPECT_EQ(calls.back(), "Reset");
}

TEST_F(CustomDataTest, LoadedDataGoesOnlyToAClipThatTakesIt) {
    objMinigame* giver = AddMiniGame("GIVER", GameClip({"SaveDataGetter"}));
    objMinigame* taker = AddMiniGame("TAKER", GameClip({"SaveDataGetter", "SaveDataSetter"}));
    objMinigame* idle = AddMiniGame("IDLE", GameClip({"SaveDataGetter", "SaveDataSetter"}));
    // A paused game still gives and takes save data, while the third one, left idle, does neither.
    giver->State = taker->State = objMinigame::MINIGAME_PAUSED;
    EXPECT_EQ(taker->GetSaveData(), "datos");
    EXPECT_EQ(idle->GetSaveData(), "");
    calls.clear();
    // Of four attempts one arrives: giver has no setter, the empty text is not passed on, and idle
    // is not active.
    giver->SetSaveData("x");
    taker->SetSaveData("");
    idle->SetSaveData("x");
    taker->SetSaveData("y");
    EXPECT_EQ(calls, (std::vector<std::string>{"SaveDataSetter:y"}));
}

TEST(Hint, SecondActionDefaultsToTheFirst) {
    objHint hint("PISTA", "mira", "look", "VIO_PUERTA");
    EXPECT_EQ(hint.Action2, "VIO_PUERTA");
    objHint both("PISTA2", "a", "b", "X", "Y");
    EXPECT_EQ(both.Action2, "Y");
}

}  // namespace
