/*
 * Exercises the pop-up texts, the verb menu and the option menu, from what opens them to what a
 * click starts. Pop-ups are closed according to the source that opened them, which the engine
 * remembers separately for main and free flows. Menu tests call the click handlers directly; a
 * handler finds the task through the open menu, starts the chosen one and finishes the menu's own
 * task.
 */
#include "engine/world/ContextMenus.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "fixtures/EngineFixture.h"
#include "fixtures/FlowFixture.h"
#include "platform/Display.h"

namespace {

class ContextMenusTest : public fixtures::EngineTest {};

TEST_F(ContextMenusTest, OnlyAPanelRequestClosesAPanelText) {
    Engine& e = engine();
    rt::Clip* popUp = doc.Child("mcPopUp");
    popUp->setVisible(true);
    e.LastPopUpSource = "PANEL";
    // The expected 41 below is this delay plus one, just past the end of the text's time.
    e.curDelay = 40;
    EXPECT_EQ(HidePopUp("ROLLOUT_ITEM"), 0);
    EXPECT_EQ(HidePopUp(), 0);
    EXPECT_TRUE(popUp->visible());
    EXPECT_EQ(HidePopUp("PANEL"), 1);
    EXPECT_FALSE(popUp->visible());
    EXPECT_EQ(e.curDelayTexto, 41);  // its timer counts as expired
    EXPECT_EQ(e.LastPopUpSource, "");
    rt::Clip* popUp2 = doc.Child("mcPopUp2");
    popUp2->setVisible(true);
    e.LastPopUpSourceFreeFlow = "PANEL";
    // The argument selects the free flow's pop-up, which has its own clip and its own source
    // field.
    ClosePopUp(true);  // closes whatever it shows
    EXPECT_FALSE(popUp2->visible());
    EXPECT_FALSE(e.mcPopUp2_visible);
}

TEST_F(ContextMenusTest, TheVerbMenuOpensAtThePointerInsideTheContent) {
    fixtures::AddBoxClip(doc.root.get(), "mcFondo", 0, 0, 800, 600);  // the content shown
    rt::Clip* menu = fixtures::AddBoxClip(doc.root.get(), "mcMenuScene", 0, 0, 100, 60);
    rt::Clip* anchor = fixtures::AddClip(menu, "mcTarget");
    anchor->setX(50);
    anchor->setY(20);
    menu->setVisible(false);
    // Input is only queued here; the tick delivers it, so the pointer is at (10, 5) before the
    // menu asks for it. Less the anchor at (50, 20), that gives the unadjusted position (-40,
    // -15).
    doc.stage->queueInput({rt::InputEvent::Type::PointerMove, 10, 5});
    doc.Tick();
    ShowMenuScene(nullptr, nullptr);
    EXPECT_TRUE(menu->visible());
    EXPECT_EQ(menu->x(), -5);  // anchored at x -40: stands 5 pixels beyond the edge
    EXPECT_EQ(menu->y(), 10);  // anchored at y -15: held 10 pixels inside
}

// A click on a verb of the verb menu starts that verb's task of the menu's flow and ends the menu; a click
// on an option of the option menu starts the option's task.
class MenuClickTest : public fixtures::FlowTest {
protected:
    // Calls the handler without going through the stage. Both target fields are filled, so the
    // handler sees the clip whichever of them it reads.
    void Click(rt::DisplayObject* target, void (*handler)(rt::Event&)) {
        rt::Event event;
        event.type = rt::events::Click;
        event.target = event.currentTarget = target;
        handler(event);
    }
};

TEST_F(MenuClickTest, VerbsAndOptionsStartTheirTasks) {
    rt::Clip* menu = fixtures::AddBoxClip(doc.root.get(), "mcMenuScene", 0, 0, 100, 60);
    for (const char* verb : {"mcMouth", "mcHand", "mcEye"}) fixtures::AddBoxClip(menu, verb, 0, 0, 20, 20);
    struct Case {
        const char* verb;
        int started;  // 0 talk, 1 take, 2 look
    };
    const Case cases[] = {{"mcMouth", 0}, {"mcHand", 1}, {"mcEye", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.verb);
        // Ends the flow of the previous verb, so each round opens the menu from its own flow.
        FinishAllFlows();
        objFriend* flow = Flow(std::string("MENU_") + c.verb);
        objTask* task = Add(flow, "M", "MENUSCENE");
        task->TalkTaskName = "HABLA";
        task->TakeTaskName = "TOMA";
        task->LookTaskName = "MIRA";
        // The empty last argument leaves these tasks without a predecessor, so InitTasks does not
        // start them and they stay READY until a verb is clicked. Their order matches the numbers
        // in started.
        objTask* verbs[] = {Add(flow, "HABLA", "DATA", "", "", ""), Add(flow, "TOMA", "DATA", "", "", ""),
                            Add(flow, "MIRA", "DATA", "", "", "")};
        InitTasks(flow);
        ASSERT_TRUE(menu->visible());
        Click(menu->getChildByName(c.verb), OnMenuSceneClick);
        // Checks all three tasks, so a click that also started another verb's task would fail.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(verbs[i]->State != TASK_READY, i == c.started) << i;
        EXPECT_EQ(task->State, TASK_FINISHED);
        EXPECT_FALSE(menu->visible());
    }

    rt::Clip* options = fixtures::AddBoxClip(doc.root.get(), "mcMenuInv", 0, 0, 100, 60);
    rt::Clip* second = fixtures::AddBoxClip(options, "mcOpcion2", 0, 30, 100, 30);
    SetupMenuInvOption(second, 1, 2, 2);
    FinishAllFlows();
    objFriend* flow = Flow("MENU_INV");
    objTask* task = Add(flow, "M", "DATA");
    task->AddMenuItem("Mirar", "MIRA");
    // The second entry belongs to the second option clip: clicking mcOpcion2 must start USA.
    task->AddMenuItem("Usar", "USA");
    objTask* use = Add(flow, "USA", "DATA", "", "", "");
    InitTasks(flow);
    // The option handler reaches its task through this property of the menu clip, so it has to be
    // set before the click.
    options->props().set("Task", rt::Value::object(task));
    Click(second, OnMenuInvOptionClick);
    EXPECT_NE(use->State, TASK_READY);
    EXPECT_EQ(task->State, TASK_FINISHED);
}

}  // namespace
