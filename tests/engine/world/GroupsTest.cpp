/*
 * Checks scene groups, which remember their current and previous scene by name, and item families,
 * which compare two counts. Both live in the engine's global tables, so the fixture resets the
 * engine before each test.
 */
#include "engine/world/Groups.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Lookups.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

class GroupsTest : public ::testing::Test {
protected:
    void SetUp() override { ResetEngine(); }
};

TEST_F(GroupsTest, GroupRemembersItsCurrentAndPreviousScene) {
    AddSceneToGroup("CALLE", "A");
    AddSceneToGroup("CALLE", "B");
    EXPECT_EQ(engine().nSceneGroups, 1);
    objSceneGroup* group = FindFamily("CALLE");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->nScenes, 2);
    // The first scene added becomes the current one, and adding B does not change that; the
    // previous scene stays unset until SetCurrentScene is called.
    EXPECT_EQ(GetFamilyScene("CALLE"), "A");
    EXPECT_FALSE(group->PreviousScene);
    group->SetCurrentScene("B");
    EXPECT_EQ(GetFamilyScene("CALLE"), "B");
    EXPECT_EQ(group->PreviousScene, "A");
    EXPECT_FALSE(GetFamilyScene("NADA"));
}

TEST_F(GroupsTest, LastAppliedGroupWinsTheSceneButFirstGroupIsFound) {
    objScene* a = AddScene("A", rt::makeClip(), "");
    ASSERT_NE(a, nullptr);
    AddSceneToGroup("UNO", "A");
    AddSceneToGroup("DOS", "A");
    // A group may list a scene that does not exist: ApplyFamilies has to get past it, and the
    // lookup by name still finds its group.
    AddSceneToGroup("DOS", "NO_EXISTE");
    ApplyFamilies();
    EXPECT_EQ(a->SceneFamily, "DOS");
    EXPECT_EQ(FindFamilyOfScene("A")->ID, "UNO");
    EXPECT_EQ(FindFamilyOfScene("NO_EXISTE")->ID, "DOS");
}

TEST_F(GroupsTest, FamilyIsCompleteExactlyWhenCountsAreEqual) {
    AddFamily("LLAVES");
    AddFamily("MONEDAS");
    objFamily* third = AddFamily("CARTAS");
    EXPECT_EQ(third->Num, 3);
    EXPECT_EQ(FindItemFamily("CARTAS"), third);
    EXPECT_EQ(FindItemFamily("cartas"), nullptr);

    third->nItems = 2;
    third->nCollected = 2;
    EXPECT_TRUE(third->IsComplete());
    third->nCollected = 3;  // one item added twice
    EXPECT_FALSE(third->IsComplete());
}

}  // namespace
