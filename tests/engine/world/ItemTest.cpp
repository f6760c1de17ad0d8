/*
 * Checks how an item is built from its clip, how the flows added to it get their names and roles,
 * and how linking connects flows with the items they name. The fixture makes a room with a start,
 * a mouse and an inventory item, since some special flow names are replaced by the IDs of the
 * latter two. Order matters throughout: a clip needs its children and position before the item is
 * made, and all items must exist before flows are linked.
 */
#include "engine/world/Item.h"

#include "WorldFixture.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Scene.h"

namespace {

class ItemTest : public fixtures::WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        room = Room("CUARTO_TAXI");
        start = AddItem(rt::Value(), "SCENE_START", "S");
        mouse = AddItem(rt::Value(), "raton_taxi", "M");
        inventory = AddItem(rt::Value(), "INVENTARIO_TAXI", "I");
    }
    // The clip is placed in the room first because the item is given just its name and has to find
    // it there.
    objItem* Prop(const std::string& id, const std::string& clipName, int frames = 1) {
        Child(room->Movie.get(), clipName, frames);
        return AddItem(rt::Value(clipName), id, "W");
    }
    objScene* room = nullptr;
    objItem* start = nullptr;
    objItem* mouse = nullptr;
    objItem* inventory = nullptr;
};

TEST_F(ItemTest, ItemWithoutClipKeepsOnlyItsIdentity) {
    // Ids are stored in upper case; this one was passed as "raton_taxi".
    EXPECT_EQ(mouse->ID, "RATON_TAXI");
    EXPECT_EQ(mouse->Tipo, "M");
    EXPECT_EQ(mouse->mc, nullptr);
    EXPECT_EQ(mouse->StartWidth, 0);
    EXPECT_FALSE(mouse->IsCharacter);
    EXPECT_EQ(mouse->Graph(), nullptr);
    // Type M is enough to make it the room's mouse item, even without a clip.
    EXPECT_EQ(room->MouseItem, mouse);
}

// Only the exact upper-case names are special. "MOUSE" is replaced by the ID of the room's mouse
// item, RATON_TAXI, while "mouse" is just put in upper case like a normal name such as "Puerta".
TEST_F(ItemTest, SpecialFlowNamesAreCaseSensitive) {
    struct Case {
        const char* passed;
        const char* stored;
        bool anyFriend;
    } cases[] = {
        {"MOUSE", "RATON_TAXI", false}, {"mouse", "MOUSE", false}, {"ANY", "ANY", true},
        {"any", "ANY", false},          {"INVENTORY", "INVENTARIO_TAXI", false}, {"Puerta", "PUERTA", false},
    };
    for (const Case& c : cases) {
        // A new owner per row keeps AnyFriend from carrying over from the "ANY" row.
        objItem* owner = AddItem(rt::Value(), std::string("OWNER_") + c.passed, "D");
        objFriend* flow = owner->AddFriend(c.passed, "", "");
        ASSERT_NE(flow, nullptr) << c.passed;
        EXPECT_EQ(flow->Name, c.stored) << c.passed;
        EXPECT_EQ(owner->AnyFriend, c.anyFriend) << c.passed;
        EXPECT_EQ(flow->Item, owner);
        EXPECT_EQ(engine().Friends[flow->Index], flow);
    }
    objItem* owner = AddItem(rt::Value(), "DELAY_TAXI", "D");
    objFriend* skip = owner->AddFriend("SKIP_INTRO");
    owner->AddFriend("skip_intro");
    objFriend* handle = owner->AddFriend("NOFRIEND_HANDLE");
    owner->AddFriend("nofriend_handle");
    // The lower-case calls add flows but leave the engine's two special places alone. Their names
    // are stored in upper case, so the owner now has two flows called SKIP_INTRO, and FindFriend
    // gives the first.
    EXPECT_EQ(engine().SkipIntroFlow, skip);
    EXPECT_EQ(engine().NoFriendHandle, handle);
    EXPECT_EQ(owner->nFriends, 4);
    EXPECT_EQ(owner->FindFriend("SKIP_INTRO"), skip);
}

TEST_F(ItemTest, MouseFlowBeforeTheMouseItemIsRefused) {
    Room("CUARTO_CELULAR");
    objItem* owner = AddItem(rt::Value(), "DELAY_CELULAR", "D");
    // This new room has no mouse item yet, so there is no ID to put in place of MOUSE; the call
    // gives null and adds nothing.
    EXPECT_EQ(owner->AddFriend("MOUSE"), nullptr);
    EXPECT_EQ(owner->nFriends, 0);
}

TEST_F(ItemTest, StartItemFlowBecomesTheScenesStartFlow) {
    objFriend* flow = start->AddFriend("SCENE_START", "", "");
    EXPECT_TRUE(room->HasStartFlow);
    EXPECT_EQ(room->StartFlow, flow);
    // A flow added to another item must not take over the scene's start flow.
    mouse->AddFriend("OTRO");
    EXPECT_EQ(room->StartFlow, flow);
}

TEST_F(ItemTest, CaptionsComeInTheCurrentLanguageWithTheFirstAsFallback) {
    objItem* taxi = AddItem(rt::Value(), "TAXI", "W", "taxi");
    taxi->AddMessage("cab");
    objItem* silent = AddItem(rt::Value(), "SILENCIO", "W");
    // This item has no first caption, but the added text still counts as language 2. Under 1 and 3
    // the fallback therefore finds nothing and the caption is unset.
    silent->AddMessage("quiet");
    struct Case {
        int language;
        const char* taxi;
        const char* silent;  // "" stands for unset
    } cases[] = {{1, "taxi", ""}, {2, "cab", "quiet"}, {3, "taxi", ""}};
    for (const Case& c : cases) {
        engine().LanguageIndex = c.language;
        EXPECT_EQ(taxi->Caption().asText(), c.taxi) << c.language;
        rt::Value s = silent->Caption();
        if (*c.silent) EXPECT_EQ(s.asText(), c.silent) << c.language;
        else EXPECT_TRUE(s.isUnset()) << c.language;
    }
}

// The first two rows carry the arrow name in the id, the next two in the clip name. In both pairs
// more than one frame takes the trait away, and a single frame alone, as for PUERTA, does not give
// it.
TEST_F(ItemTest, ExitArrowsOfOneFrameAreAlwaysWalkable) {
    struct Case {
        const char* id;
        const char* clip;
        int frames;
        bool walkable;
    } cases[] = {{"FLECHA_1", "mcPuerta1", 1, true},
                 {"FLECHA_2", "mcPuerta2", 2, false},
                 {"SALIDA_1", "mcFlechaSalida1", 1, true},
                 {"SALIDA_2", "mcFlechaSalida2", 3, false},
                 {"PUERTA", "mcPuerta3", 1, false}};
    for (const Case& c : cases) {
        objItem* item = Prop(c.id, c.clip, c.frames);
        ASSERT_NE(item, nullptr) << c.id;
        EXPECT_EQ(item->AlwaysWalkable, c.walkable) << c.id;
    }
}

TEST_F(ItemTest, ConstructorSnapshotsTheClipAndMarksItsOwner) {
    auto clip = Child(room->Movie.get(), "mcMaleta");
    clip->setX(30);
    // Position, scale and children are set before AddItem because the constructor reads them once:
    // later changes to the clip do not reach StartX or StartXScale.
    clip->setScaleX(-1);
    Child(clip.get(), "mcGraph");
    Child(clip.get(), "mcBase");
    objItem* item = AddItem(clip, "MALETA", "W");
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->StartX, 30);
    EXPECT_EQ(item->StartXScale, -1);
    EXPECT_EQ(clip->props().get("BaseScaleX").asNumber(), -1);
    // The clip and its graphic both carry a link back to the item, so either one leads to its
    // owner.
    EXPECT_EQ(clip->props().get("objOwner").asObject<objItem>(), item);
    EXPECT_EQ(item->Graph()->props().get("objOwner").asObject<objItem>(), item);
    EXPECT_FALSE(clip->getChildByName("mcBase")->visible());
    EXPECT_FALSE(clip->getChildByName("mcBase")->mouseEnabled());
    // A graphic without a block does not make a character.
    EXPECT_FALSE(item->IsCharacter);
}

// With a block and no graphic, the block takes the graphic's place and is also made fully
// transparent.
TEST_F(ItemTest, BlockWithoutGraphMakesACharacterDrawnByItsBlock) {
    auto clip = Child(room->Movie.get(), "mcFenwo");
    auto block = Child(clip.get(), "mcBlock");
    objItem* item = AddItem(clip, "FENWO", "W");
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsCharacter);
    EXPECT_EQ(item->Graph(), block.get());
    EXPECT_NE(item->MovieCharacter, nullptr);
    EXPECT_EQ(block->alpha(), 0);
}

TEST_F(ItemTest, RestoreStartIgnoresAnOpacityChange) {
    auto clip = Child(room->Movie.get(), "mcCaja");
    Child(clip.get(), "mcGraph");
    objItem* item = AddItem(clip, "CAJA", "W");
    clip->setAlpha(0.5);
    // Opacity alone does not count as a change, so nothing is restored and 0.5 stays. Once x
    // differs, 99 against 0, the restore runs in full and sets the opacity back to 1 as well.
    item->RestoreStart();
    EXPECT_EQ(clip->alpha(), 0.5);
    clip->setX(99);
    item->RestoreStart();
    EXPECT_EQ(clip->x(), 0);
    EXPECT_EQ(clip->alpha(), 1);
}

TEST_F(ItemTest, LinkFriendsSetsMouseAndInventoryFlowsAndReverseLinks) {
    objItem* door = Prop("PUERTA", "mcPuerta");
    objItem* key = Prop("LLAVE", "mcLlave");
    objFriend* tap = door->AddFriend("MOUSE");
    objFriend* box = door->AddFriend("INVENTORY");
    objFriend* use = door->AddFriend("LLAVE");
    objFriend* any = door->AddFriend("ANY");
    door->AddFriend("DELAY_7");
    // A later room's mouse item: the flow named after it is the mouse flow from now on.
    Room("CUARTO_CELULAR");
    objItem* mouse2 = AddItem(rt::Value(), "RATON_CELULAR", "M");
    objFriend* tap2 = door->AddFriend(mouse2->ID);
    // The index is built after the last item is added, so that linking can resolve every flow name
    // to an item.
    BuildItemIndex();
    door->LinkFriends();

    // Both flows are named after a mouse item, "MOUSE" having been stored as RATON_TAXI. The later
    // one becomes the mouse flow, yet the earlier one is still listed at its own mouse item below.
    EXPECT_EQ(door->MouseFriend, tap2);
    EXPECT_EQ(door->InvFriend, box);
    EXPECT_EQ(use->DragItem, key);
    EXPECT_EQ(use->TargetItem, door);
    ASSERT_EQ(key->nBackFriends, 1);
    // Back links count from 0, unlike the engine's tables, which start at 1.
    EXPECT_EQ(key->BackFriends[0]->Friend, use);
    EXPECT_EQ(key->BackFriends[0]->TargetItem, door);
    EXPECT_EQ(mouse->nBackFriends, 1);
    EXPECT_EQ(mouse->BackFriends[0]->Friend, tap);
    // The test never adds this item itself; after linking there must be one of type A that
    // collects the flows for any item.
    objItem* anyItem = FindItem("ANY");
    ASSERT_NE(anyItem, nullptr);
    EXPECT_EQ(anyItem->Tipo, "A");
    EXPECT_EQ(anyItem->BackFriends[0]->Friend, any);
    // No item is called DELAY_7, so the flow is kept without a drag item.
    EXPECT_EQ(door->FindFriend("DELAY_7")->DragItem, nullptr);
}

TEST_F(ItemTest, JoinFamilyCountsMembers) {
    objItem* a = AddItem(rt::Value(), "A", "W");
    objItem* b = AddItem(rt::Value(), "B", "W");
    a->JoinFamily("MONEDAS");
    b->JoinFamily("MONEDAS");
    // The first join creates the family and the second finds it by name, giving one family with
    // two members.
    ASSERT_EQ(engine().nItemFamilies, 1);
    EXPECT_EQ(engine().ItemFamilies[1]->nItems, 2);
}

}  // namespace
