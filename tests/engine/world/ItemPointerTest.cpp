// The pointer events of items: the listeners an item gets and gives back, and the guards of a tap on an
// item, each of which ends the tap before it starts the item's flow.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

// Gives the fixture's item a drawing and a mouse flow with one task, so that a tap that passes the
// guards shows up as that flow becoming the current one.
class ItemPointerTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        // Taps are aimed at this child and the listeners are attached to it, so it must exist
        // before either is tried.
        fixtures::AddBoxClip(caja->mc.get(), "mcGraph", 0, 0, 60, 60);
        touch = caja->MouseFriend = Flow("TOCA");
        Add(touch, "NADA", "DATA");
        Prepare(touch);
        // This panel task is built directly and owned by the test; it is not added to a flow and
        // serves just to stand in PanelTask.
        text = std::make_unique<objTask>("P1", "PANEL", rt::Value(""), rt::Value("hola"), Flow("HABLA"), "START");
    }
    // The engine outlives the test while the panel task dies with it, so the engine's pointer has
    // to be cleared here. The drag state is static and would otherwise leak into the next test.
    void TearDown() override {
        Inventario::Reset();
        engine().PanelTask = nullptr;
    }
    // A click on the item's drawing just after the pointer went up, as the runtime delivers it.
    void Tap() {
        // The guard for a shown text logs a limit of 2 frames since the pointer went up; setting
        // both values equal makes the distance 0, inside that limit.
        engine().LastMouseUpFrame = engine().NewVersion;
        rt::Event event;
        event.type = rt::events::Click;
        event.target = event.currentTarget = caja->mc->getChildByName("mcGraph");
        caja->onRelease(event);
    }
    objFriend* touch = nullptr;
    std::unique_ptr<objTask> text;
};

// Each row sets one situation and says whether the tap starts the flow. An empty log column means
// that the log is not checked, not that nothing is written.
TEST_F(ItemPointerTest, ATapPassesOnlyTheGuardsThatDoNotHold) {
    struct Case {
        const char* what;
        std::function<void(Engine&)> set;
        bool starts;
        const char* log;
    };
    const Case cases[] = {
        {"nothing in the way", [](Engine&) {}, true, ""},
        {"the main flow's text is up",
         [this](Engine& e) {
             e.PanelTask = text.get();
             e.curDelay = 40;
             // The text's counter is behind curDelay, 3 against 40, so the text counts as shown.
             // The next row differs only in its 41, which is past 40, and there the tap goes
             // through.
             e.curDelayTexto = 3;
         },
         false, "ABORTAMOS  el onRrelease por Engine.NewVersion-Engine.LastMouseUpFrame<=2"},
        {"a text recorded but no longer shown",
         [this](Engine& e) {
             e.PanelTask = text.get();
             e.curDelay = 40;
             e.curDelayTexto = 41;
         },
         true, ""},
        {"a drag has just ended", [](Engine&) { Inventario::AuxRelease = true; }, false, ""},
        {"a delayed flow was scheduled in this frame",
         [this](Engine& e) {
             e.FriendToLunch = Flow("DELAY_1", delays);
             e.TotalFramesDelay = 100;
             // Matching the current frame is what makes the schedule count as made in this frame.
             e.LastCheckEventDelayFrame = e.NewVersion;
         },
         false, "No iniciamos el flujo del click!!!!!!!!!!!!!!"},
        {"an inventory drag", [](Engine&) { Inventario::Dragging = true; }, false,
         "Sale item.onRelease porque esta en dragging"},
        {"scene menus blocked, none enabled", [](Engine& e) { e.MenuSceneBlocked = true; }, false,
         "Sale del item click porque han bloqueado los menus de escena"},
        {"the item's mouse blocked", [this](Engine&) { caja->MouseBlocked = true; }, false,
         "El item :CAJA tiene el mouse bloqueado no hacemos caso al click en escena"},
        {"scene menus blocked, the item enabled",
         [](Engine& e) {
             e.MenuSceneBlocked = true;
             // The list is separated by semicolons, and being on it lifts the scene-wide block for
             // this item.
             e.EnabledMenuItems = "MESA;CAJA";
         },
         true, ""},
        {"scene menus blocked, the item enabled and disabled",
         [](Engine& e) {
             e.MenuSceneBlocked = true;
             e.EnabledMenuItems = "MESA;CAJA";
             // An item on both lists stays blocked: the disabled list wins.
             e.DisabledMenuItems = "CAJA";
         },
         false, ""},
        {"scene menus blocked, another item enabled",
         [](Engine& e) {
             e.MenuSceneBlocked = true;
             e.EnabledMenuItems = "MESA";
         },
         false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine& e = engine();
        // A row that starts the flow would leave it current, and the next row's comparison would
        // then see it as started by its own tap.
        FinishAllFlows();
        e.PanelTask = nullptr;
        e.FriendToLunch = nullptr;
        e.MenuSceneBlocked = false;
        e.EnabledMenuItems = e.DisabledMenuItems = "";
        caja->MouseBlocked = false;
        Inventario::Reset();
        // Moving the frame on makes frame marks left by earlier rows old. It has to come before
        // set, because a row may copy the current frame number.
        e.NewVersion += 10;
        c.set(e);
        // The search below begins at this position, so a message logged by an earlier row cannot
        // satisfy it.
        const size_t logged = logState().LogText.size();
        Tap();
        EXPECT_EQ(e.curFlowFriend == touch, c.starts);
        if (*c.log) {
            EXPECT_NE(logState().LogText.find(c.log, logged), std::string::npos);
        }
        // The mark of an ended drag swallows one tap and is cleared by it, so the tap after that
        // works again.
        EXPECT_FALSE(Inventario::AuxRelease);
    }
}

TEST_F(ItemPointerTest, ListenersComeAndGoWithTheFlags) {
    rt::DisplayObject* graph = caja->mc->getChildByName("mcGraph");
    caja->AddItemEvents();
    EXPECT_TRUE(graph->hasEventListener(rt::events::Click));
    EXPECT_TRUE(graph->hasEventListener(rt::events::RollOver));
    EXPECT_FALSE(graph->hasEventListener(rt::events::MouseDown)) << "only in touch mode";
    EXPECT_TRUE(caja->HasMouseEvents && caja->MouseEventsAttached && caja->RefreshPanel);
    EXPECT_TRUE(caja->mc->mouseEnabled());
    caja->RemoveItemEvents();
    EXPECT_FALSE(graph->hasEventListener(rt::events::Click));
    EXPECT_FALSE(graph->hasEventListener(rt::events::RollOut));
    EXPECT_FALSE(caja->mc->mouseEnabled());
    EXPECT_FALSE(caja->HasMouseEvents || caja->MouseEventsAttached || caja->RefreshPanel);
    EXPECT_TRUE(caja->MouseEventsRemoved);

    // An item without a clip only changes its flags; a second remove without force changes nothing else.
    objItem* bare = Item("NADA");
    bare->AddItemEvents();
    EXPECT_TRUE(bare->HasMouseEvents);
    bare->RemoveItemEvents();
    EXPECT_FALSE(bare->HasMouseEvents);
    EXPECT_TRUE(bare->MouseEventsRemoved);

    // Forced, the listeners are attached again although the flags say they are there.
    caja->AddItemEvents();
    // Taking the listener away directly leaves the item's flags saying it is attached. The plain
    // call believes the flags and does nothing; only the forced one attaches it again.
    graph->removeEventListener(rt::events::Click, {caja, "onRelease"});
    caja->AddItemEvents();
    EXPECT_FALSE(graph->hasEventListener(rt::events::Click));
    caja->AddItemEvents(true);
    EXPECT_TRUE(graph->hasEventListener(rt::events::Click));
}

}  // namespace
