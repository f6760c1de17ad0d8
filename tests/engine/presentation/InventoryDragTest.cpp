// Selecting held items and using them, through the stage's real presses: touch drops on scene targets and
// other boxes, the carried copy in mouse mode, a flow whose START selects again, programmatic selection,
// the hint beside the inventory, the inventory switch and the box flows.
#include <gtest/gtest.h>

#include <map>

#include "InventoryFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Input.h"
#include "engine/presentation/FrameHooks.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "platform/Stage.h"

namespace {

// Boxes are counted from 0 here while their clips are named from mcBox1, so box 1 is mcBox2 at x
// 100.
constexpr double kBox0X = 20, kBox1X = 120, kBoxY = 520;  // centres of boxes 0 and 1
// SetUp puts the 50 px door at 400, 320, so its centre is 25 px further on each axis.
constexpr double kDoorX = 425, kDoorY = 345;              // the door in the room
// The point has to stay clear of the door and of the boxes, the last of which ends at x 240.
constexpr double kFloorX = 700, kFloorY = 550;            // bare floor

// Adds a door to the room and two held items to the boxes. The tests then press and move at stage
// coordinates, so a change to the layout has to be carried over to the constants above.
class InventoryDragTest : public inventory_test::InventarioTest {
protected:
    void SetUp() override {
        InventarioTest::SetUp();
        AddMouseEvents();
        room->Movie->setVisible(true);  // the room shows, as the current scene does
        // The root already has a clip of this name. It is removed first so that a lookup by name
        // finds the 2 px one added next.
        doc.root->removeChild(doc.root->getChildByName("mcGlobalDrag"));
        fixtures::AddBoxClip(doc.root.get(), "mcGlobalDrag", 0, 0, 2, 2)->setVisible(false);
        fixtures::AddClip(doc.root.get(), "mcMsgInvBorde")->setVisible(false);
        rt::Clip* door = fixtures::AddBoxClip(room->Movie.get(), "mcPuerta", 400, 320, 50, 50);
        fixtures::AddBoxClip(door, "mcGraph", 0, 0, 50, 50);
        fixtures::AddBoxClip(door, "mcDrag", 0, 0, 50, 50);
        puerta = AddItem(rt::Value("mcPuerta"), "PUERTA", "W", rt::Value("Puerta"));
        moneda = Thing("MONEDA");
        llave = Thing("LLAVE");
        Inventario::AddItem(moneda);
        Inventario::AddItem(llave);  // the key in box 0, the coin in box 1
    }
    // Makes a prepared flow with one task that does nothing of its own, so a test can see that the
    // flow became current without side effects.
    objFriend* DummyFlow(const std::string& name, objItem* owner) {
        objFriend* flow = Flow(name, owner);
        Add(flow, "NADA", "DUMMY");
        Prepare(flow);
        return flow;
    }
    // Links the key to the target through a flow owned by the target, and keeps that flow under
    // the target so a test can compare it with the current one.
    void LinkKeyTo(objItem* target) { flowOf[target] = llave->AddBackFriend(target, llave, DummyFlow("LLAVE", target))->Friend; }
    // A full click at one point. The tick at the end lets the stage handle it before the test
    // looks at the result.
    void Press(double x, double y) {
        doc.Press(x, y);
        doc.Release(x, y);
        doc.Tick();
    }
    // Moves the pointer without pressing. The move is only queued until the tick delivers it.
    void Point(double x, double y) {
        doc.stage->queueInput({rt::InputEvent::Type::PointerMove, x, y});
        doc.Tick();
    }
    bool Border(int box) const { return Inventario::Boxes[box]->getChildByName("mcBorde")->visible(); }

    objItem* puerta = nullptr;
    objItem* moneda = nullptr;
    objItem* llave = nullptr;
    std::map<objItem*, objFriend*> flowOf;
};

// Says where the flow for the drop lies: on the door, on the coin, on the held key under the
// coin's name, or nowhere.
enum class Setup { KeyOnDoor, KeyOnCoin, KeyFlowForCoin, NoFlow };
struct DropCase {
    const char* name;
    Setup setup;
    double x, y;
    const char* actor;      // the actor of the flow that starts ("" none)
    const char* selection;  // the item selected afterwards ("" none)
};

class TouchDropTest : public InventoryDragTest, public ::testing::WithParamInterface<DropCase> {};

// The first press always selects the key in box 0. The second lands on the case's point, and the
// flow and selection left after it are compared with the table.
TEST_P(TouchDropTest, ATouchSelectsAndTheNextPressUsesTheItemWhereItLands) {
    const DropCase& c = GetParam();
    engine().TouchMode = true;
    objFriend* expected = nullptr;
    if (c.setup == Setup::KeyOnDoor) LinkKeyTo(puerta);
    if (c.setup == Setup::KeyOnCoin) LinkKeyTo(moneda);
    // A setup links the key to one target at most, so the first entry of the map is the expected
    // flow.
    if (!flowOf.empty()) expected = flowOf.begin()->second;
    if (c.setup == Setup::KeyFlowForCoin) {
        // The roles are reversed here: the flow belongs to the key and is named after the coin.
        // The coin therefore becomes the actor although the key was the item selected.
        expected = DummyFlow("MONEDA", llave);
        expected->FirstInvTask = expected->Tasks[0];
    }
    Press(kBox0X, kBoxY);
    ASSERT_TRUE(Inventario::Dragging);
    EXPECT_EQ(Inventario::ItemDragged, llave);
    EXPECT_TRUE(Border(0));
    Press(c.x, c.y);
    // The key's border goes out in every case, even where the press moves the selection to the
    // coin.
    EXPECT_FALSE(Border(0));
    if (*c.actor) {
        EXPECT_EQ(engine().curFlowFriend, expected);
        ASSERT_NE(Inventario::LastItemDragged, nullptr);
        EXPECT_EQ(Inventario::LastItemDragged->ID, c.actor);
    } else {
        EXPECT_EQ(engine().curFlowFriend, nullptr);
    }
    EXPECT_EQ(Inventario::Dragging, *c.selection != 0);
    EXPECT_EQ(Inventario::ItemDragged ? Inventario::ItemDragged->ID : "", c.selection);
}

// With no flow between key and coin, a press at 120, 520 selects the coin instead. The floor case
// links the key to the door all the same, which shows that the place of the press decides and not
// the lack of a flow.
INSTANTIATE_TEST_SUITE_P(
    Drops, TouchDropTest,
    ::testing::Values(DropCase{"DoorLinkedToTheKey", Setup::KeyOnDoor, kDoorX, kDoorY, "LLAVE", ""},
                      DropCase{"BoxLinkedToTheKey", Setup::KeyOnCoin, kBox1X, kBoxY, "LLAVE", ""},
                      DropCase{"BoxTheKeyHasAFlowFor_RolesSwap", Setup::KeyFlowForCoin, kBox1X, kBoxY, "MONEDA", ""},
                      DropCase{"BoxWithoutAFlow_ItsItemIsSelected", Setup::NoFlow, kBox1X, kBoxY, "", "MONEDA"},
                      DropCase{"BareFloor_TheSelectionEnds", Setup::KeyOnDoor, kFloorX, kFloorY, "", ""}),
    [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

// TouchMode is left off, so the selected item follows the pointer as a copy. The hook tests what
// lies under it on each frame, and the drop must test again, since the pointer may have moved
// since the last frame.
TEST_F(InventoryDragTest, TheCarriedCopyIsTestedEveryFrameAndAgainAtTheDrop) {
    LinkKeyTo(puerta);
    // The key also gets a flow for the coin, so that passing over the coin's box gives a swapped
    // result that could leak into a later drop.
    objFriend* swap = DummyFlow("MONEDA", llave);
    swap->FirstInvTask = swap->Tasks[0];
    rt::Stage& stage = *doc.stage;
    Press(kBox0X, kBoxY);
    // What the stage drags is the box's drag copy, shown at alpha 0.7 in place of the hidden
    // pointer.
    ASSERT_EQ(stage.dragged(), Inventario::DragBoxes[0].get());
    EXPECT_FALSE(stage.pointerVisible());
    EXPECT_DOUBLE_EQ(Inventario::DragBoxes[0]->alpha(), 0.7);
    // Over the door: its caption shows.
    Point(kDoorX, kDoorY);
    // The hook is called by hand after a move, so a test decides whether a frame passes before the
    // drop.
    ProcessInventoryMouse();
    EXPECT_EQ(Inventario::CurTargetItem, puerta);
    EXPECT_EQ(engine().LastPopUpSource, "ROLLOVER");
    // Over the coin's box: the swap is only the test's result; the key stays carried.
    Point(kBox1X, kBoxY);
    ProcessInventoryMouse();
    // With the roles swapped the coin would act on the key, so the target is the key itself.
    EXPECT_EQ(Inventario::CurTargetItem, llave);
    EXPECT_EQ(Inventario::ItemDragged, llave);
    // Onto the floor without a frame between: the drop finds nothing there.
    Point(kDoorX, kDoorY);
    ProcessInventoryMouse();
    // The last hook call found the door and none follows this move. A drop that relied on that
    // result would start the door's flow from the floor.
    Point(kFloorX, kFloorY);
    Press(kFloorX, kFloorY);
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_FALSE(Inventario::Dragging);
    EXPECT_EQ(stage.dragged(), nullptr);
    EXPECT_TRUE(stage.pointerVisible());
    EXPECT_DOUBLE_EQ(Inventario::DragBoxes[0]->alpha(), 0);
    // Picked up again, carried over the coin's box and dropped on the door: the key opens the door.
    Press(kBox0X, kBoxY);
    Point(kBox1X, kBoxY);
    ProcessInventoryMouse();
    // No hook call follows this move either, so the last result is still the swap. The drop has to
    // find the door and use the key, not the coin, as the actor.
    Point(kDoorX, kDoorY);
    Press(kDoorX, kDoorY);
    EXPECT_EQ(engine().curFlowFriend, flowOf[puerta]);
    EXPECT_EQ(Inventario::LastItemDragged, llave);
}

TEST_F(InventoryDragTest, OfTwoOverlappingTargetsTheOneWhoseAreaStartsNearerTheFingerWins) {
    engine().TouchMode = true;
    // The window covers 410 to 460 across and the door 400 to 450, so they share a 40 px square in
    // which either could be hit.
    rt::Clip* window = fixtures::AddBoxClip(room->Movie.get(), "mcVentana", 410, 330, 50, 50);
    fixtures::AddBoxClip(window, "mcGraph", 0, 0, 50, 50);
    fixtures::AddBoxClip(window, "mcDrag", 0, 0, 50, 50);
    objItem* ventana = AddItem(rt::Value("mcVentana"), "VENTANA", "W", rt::Value("Ventana"));
    LinkKeyTo(puerta);
    LinkKeyTo(ventana);
    Press(kBox0X, kBoxY);
    Press(415, 335);  // inside both; the window's area starts 5 px away, the door's 15 px
    EXPECT_EQ(engine().curFlowFriend, flowOf[ventana]);
}

// The flow's task selects the key again while the drop is still being handled. The clean-up after
// the drop must leave that new selection alone.
TEST_F(InventoryDragTest, AFlowWhoseStartSelectsAgainKeepsItsSelection) {
    engine().TouchMode = true;
    objFriend* flow = Flow("LLAVE", puerta);
    // The flow is built here and not by LinkKeyTo, because it needs this task in place of the one
    // that does nothing.
    Add(flow, "OTRA_VEZ", "INVENTORY", "SELECT_LAST_DRAGGED");
    Prepare(flow);
    llave->AddBackFriend(puerta, llave, flow);
    Press(kBox0X, kBoxY);
    Press(kDoorX, kDoorY);
    EXPECT_EQ(engine().curFlowFriend, flow);
    EXPECT_TRUE(Inventario::Dragging);
    EXPECT_EQ(Inventario::ItemDragged, llave);
    EXPECT_EQ(Inventario::BoxDragged, 0);
    EXPECT_TRUE(Border(0));
    // The flow is still the current one, so it is cleared before the next press is tried.
    engine().curFlowFriend = nullptr;
    Press(kFloorX, kFloorY);  // the next press ends it
    EXPECT_FALSE(Inventario::Dragging);
    EXPECT_EQ(Inventario::ItemDragged, nullptr);
}

TEST_F(InventoryDragTest, ProgrammaticSelectionFindsTheItemsOwnBox) {
    objItem* third = Thing("TERCERO");
    objItem* fourth = Thing("CUARTO");
    Inventario::AddItem(third);
    // Newest first, the boxes now hold CUARTO, TERCERO and LLAVE, and the coin, the oldest, is
    // left out.
    Inventario::AddItem(fourth);  // four items, three boxes: the coin has no box any more
    objItem* loose = Thing("SUELTO");
    ASSERT_EQ(Inventario::FindItemBox(moneda), -1);
    EXPECT_FALSE(moneda->BoxIndex.has_value());
    struct Case {
        objItem* item;
        int box;  // -1: nothing selected
    } cases[] = {{llave, 2}, {moneda, -1}, {loose, -1}, {fourth, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item->ID);
        Inventario::SelectItem(c.item);
        EXPECT_EQ(Inventario::BoxDragged, c.box);
        EXPECT_EQ(Inventario::Dragging, c.box >= 0);
        for (int box = 0; box < 3; ++box) EXPECT_EQ(Border(box), box == c.box) << box;
    }
    Inventario::CancelDrag();
    // The last dragged item is set by hand, as if TERCERO had been used before. Selecting it again
    // must find its present box, which is box 1.
    Inventario::LastItemDragged = third;
    Inventario::SelectDraggedItem();
    EXPECT_EQ(Inventario::ItemDragged, third);
    Inventario::ReselectItemDragged();
    EXPECT_EQ(Inventario::ItemDragged, third);
    EXPECT_EQ(Inventario::BoxDragged, 1);
}

TEST_F(InventoryDragTest, TheHintBesideTheInventoryShowsOnTwentySelectionsAtMost) {
    engine().TouchMode = true;
    rt::DisplayObject* hint = doc.root->getChildByName("mcMsgInvBorde");
    // One round more than the limit: the hint shows in rounds 1 to 20 and stays hidden in round
    // 21, where the counter also stops rising.
    for (int n = 1; n <= 21; ++n) {
        Inventario::StartItemDrag(Inventario::DragBoxes[0], true);
        EXPECT_EQ(hint->visible(), n <= 20) << n;
        Inventario::CancelDrag();
        EXPECT_FALSE(hint->visible());
    }
    EXPECT_EQ(Inventario::ConMsgInvBorde, 20);
}

TEST_F(InventoryDragTest, TheInventorySwitchLimitsWhatMayBeSelected) {
    struct Case {
        bool blocked;
        const char* draggable;
        bool keySelected;
    } cases[] = {{false, "", true}, {true, "", false}, {true, "MONEDA", false}, {true, "MONEDA;LLAVE", true}};
    engine().TouchMode = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.draggable);
        engine().InventoryBlocked = c.blocked;
        engine().DraggableItems = c.draggable;
        Press(kBox0X, kBoxY);
        EXPECT_EQ(Inventario::Dragging, c.keySelected);
        // Ends the selection so that the next case starts without one.
        Inventario::CancelDrag();
    }
    // Switching the inventory off cancels a selection that is not listed.
    engine().InventoryBlocked = false;
    // The key is selected while this is still allowed. Changing the switch does not end the
    // selection by itself; the call below does.
    Press(kBox0X, kBoxY);
    engine().InventoryBlocked = true;
    engine().DraggableItems = "MONEDA";
    Inventario::CancelDragIfNotAllowed();
    EXPECT_FALSE(Inventario::Dragging);
}

TEST_F(InventoryDragTest, ABoxShowsItsCaptionUnderThePointerUnlessSomethingIsSelected) {
    llave->AddMessage(rt::Value("Llave"));
    moneda->AddMessage(rt::Value("Moneda"));
    engine().LanguageIndex = 2;  // the texts just added
    rt::Event over;
    // The event names the background inside the box, as a real roll-over would, and the box's item
    // has to be found from there.
    over.currentTarget = Inventario::Boxes[1]->getChildByName("mcFondo");
    Inventario::OnBoxRollOver(over);
    EXPECT_EQ(engine().LastPopUpSource, "INV");
    EXPECT_EQ(doc.root->getChildByName("mcPopUp")->asContainer()->getChildByName("txtPopUp")->asTextField()->text(), "Moneda");
    Inventario::OnBoxRollOut(over);
    EXPECT_FALSE(doc.root->getChildByName("mcPopUp")->visible());
    // This caption is found from the pointer's position, with no event to name the box.
    Point(kBox0X, kBoxY);
    Inventario::ShowBoxCaption();
    EXPECT_EQ(doc.root->getChildByName("mcPopUp")->asContainer()->getChildByName("txtPopUp")->asTextField()->text(), "Llave");
    engine().TouchMode = true;
    Press(kBox0X, kBoxY);
    // The caption is hidden first, so a roll-over that wrongly showed the coin's text would be
    // seen.
    HidePopUp();
    Inventario::OnBoxRollOver(over);  // a selection keeps its own caption
    EXPECT_FALSE(doc.root->getChildByName("mcPopUp")->visible());
}

TEST_F(InventoryDragTest, APressOnABoxWhoseItemHasABoxFlowRunsItInstead) {
    objFriend* flow = DummyFlow("INVENTARIO", llave);
    // InvFriend is the flow that takes over a press on the item's box. The press starts it and
    // selects nothing, and the flow receives the box's drag copy as its DragMovie.
    llave->InvFriend = flow;
    Press(kBox0X, kBoxY);
    EXPECT_FALSE(Inventario::Dragging);
    EXPECT_EQ(engine().curFlowFriend, flow);
    EXPECT_EQ(flow->DragMovie.get(), Inventario::DragBoxes[0].get());
}

}  // namespace
