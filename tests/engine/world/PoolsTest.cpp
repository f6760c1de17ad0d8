/*
 * Checks how phrase pools hand out their lines and when the failure counters hold a line back.
 * Phrases go in through AddFrase and come out through GetFrase, which the tests read as text by
 * way of Say. ProcessFrame updates the counts in PoolManager(), and the next GetFrase on a counted
 * pool acts on them, so the order of the two calls matters. Pools live in the engine, which is why
 * the fixture resets it before a test adds its own.
 */
#include "engine/world/Pools.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/world/Item.h"

namespace {

class PoolsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetEngine();
        engine().LanguageIndex = 1;
    }
    // Items without clips stand for the dragged item and the targets.
    objItem key{nullptr, "LLAVE", "W"};
    objItem door{nullptr, "PUERTA", "W"};
    objItem window{nullptr, "VENTANA", "W"};

    std::string Say(objPool* pool) {
        objFrasePool* f = pool->GetFrase();
        return f ? f->Texto : "<none>";
    }
};

TEST_F(PoolsTest, GetPoolMakesOnePoolPerName) {
    objPool* a = GetPool("NO");
    EXPECT_EQ(GetPool("NO"), a);
    EXPECT_EQ(engine().Pools.size(), 1u);
    EXPECT_EQ(FindPool("NO"), a);
    EXPECT_EQ(FindPool("OTRO"), nullptr);
}

TEST_F(PoolsTest, PhrasesRotateAndKeepTheirDefaults) {
    objPool* pool = GetPool("NO");
    pool->AddFrase("uno");
    // An explicit empty expression is kept as given; "Normal" is filled in only when the argument
    // is left out.
    pool->AddFrase("dos", "");
    pool->AddFrase("tres", "Triste", "Back");
    std::vector<std::string> said;
    for (int n = 0; n < 4; ++n) said.push_back(Say(pool));
    EXPECT_EQ(said, (std::vector<std::string>{"uno", "dos", "tres", "uno"}));
    EXPECT_EQ(pool->Frases[0]->Expresion, "Normal");
    EXPECT_EQ(pool->Frases[0]->Position, "Front");
    EXPECT_EQ(pool->Frases[1]->Expresion, "");
    EXPECT_EQ(Say(GetPool("VACIO")), "<none>");
}

TEST_F(PoolsTest, EnglishTextReplacesTextoOnlyInEnglish) {
    objFrasePool* spanish = GetPool("NO")->AddFrase("no puedo");
    spanish->AddMessage("I can't");
    EXPECT_EQ(spanish->Texto, "no puedo");
    engine().LanguageIndex = 2;
    objFrasePool* english = GetPool("NO")->AddFrase("no sirve");
    english->AddMessage("useless");
    EXPECT_EQ(english->Texto, "useless");
    EXPECT_EQ(english->Messages[1], "no sirve");
}

TEST_F(PoolsTest, CounterSwitchedOffServesEveryTimeAndResetsFailures) {
    objPool* pool = GetPool("NO");
    pool->AddFrase("uno");
    pool->UseCounter = true;
    // Two failures are fewer than the four a counted pool waits for, yet the phrase comes at once,
    // because this test does not turn NoFriendCounterState on.
    PoolManager().FailCount = 2;
    EXPECT_EQ(Say(pool), "uno");
    EXPECT_EQ(PoolManager().FailCount, 0);
}

TEST_F(PoolsTest, CountedPoolWaitsForFourFailuresInARow) {
    engine().NoFriendCounterState = true;
    objPool* pool = GetPool("NO");
    pool->AddFrase("uno");
    pool->UseCounter = true;
    objPoolManager& manager = PoolManager();
    // Alternating targets mean no pair fails twice running, so the fourth failure serves the
    // pool's own phrase instead of going to a fallback.
    objItem* targets[] = {&door, &window, &door, &window};
    std::vector<std::string> said;
    for (objItem* target : targets) {
        manager.ProcessFrame(&key, target, true);
        said.push_back(Say(pool));
    }
    EXPECT_EQ(said, (std::vector<std::string>{"", "", "", "uno"}));
    EXPECT_EQ(manager.FailCount, 0);

    manager.ProcessFrame(&key, &door, true);
    manager.ProcessFrame(&key, &door, false);
    EXPECT_EQ(manager.FailCount, 0);
    EXPECT_EQ(manager.RepeatCount, 0);
}

TEST_F(PoolsTest, SamePairFailingHandsOverToTheFallback) {
    engine().NoFriendCounterState = true;
    objPool* pool = GetPool("NO");
    pool->AddFrase("uno");
    pool->UseCounter = true;
    pool->FallbackPool = "INSISTE";
    GetPool("INSISTE")->AddFrase("ya basta");
    std::vector<std::string> said;
    for (int n = 0; n < 4; ++n) {
        PoolManager().ProcessFrame(&key, &door, true);
        said.push_back(Say(pool));
    }
    EXPECT_EQ(said, (std::vector<std::string>{"", "", "", "ya basta"}));
    // The first failure of a pair is not a repeat, so four in a row count as 3.
    EXPECT_EQ(PoolManager().RepeatCount, 3);
    EXPECT_EQ(pool->Num, 0);  // the counted pool did not advance
}

TEST_F(PoolsTest, FallbackChainThatLoopsBackServesFromThePoolAtHand) {
    engine().NoFriendCounterState = true;
    objPool* a = GetPool("A");
    objPool* b = GetPool("B");
    a->AddFrase("de A");
    b->AddFrase("de B");
    a->UseCounter = b->UseCounter = true;
    a->FallbackPool = "B";
    b->FallbackPool = "A";
    // Sets by hand the counts that four failures of one pair would leave, so the first GetFrase
    // already looks for a fallback.
    PoolManager().FailCount = 4;
    PoolManager().RepeatCount = 3;
    EXPECT_EQ(Say(a), "de B");

    objPool* self = GetPool("SOLO");
    self->AddFrase("yo");
    self->UseCounter = true;
    self->FallbackPool = "SOLO";
    // Serving a phrase puts FailCount back to 0, so it is raised again here; RepeatCount is left
    // as it was.
    PoolManager().FailCount = 4;
    EXPECT_EQ(Say(self), "yo");
}

}  // namespace
