// Screens shown by SCREEN tasks and the option menu of MENUINV tasks.
#include <gtest/gtest.h>

#include "PresentationFixture.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/presentation/Screens.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

using presentation_test::PresentationTest;

// Adds a backdrop and two screens of three labelled pages, where "Portada", "Pagina" and "Final"
// are frames 1 to 3. All of them start hidden, so whatever is visible later was shown by the code
// under test.
class ScreenTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        fondo = fixtures::AddBoxClip(doc.root.get(), "mcFondo", 0, 0, 800, 600);
        fondo->setVisible(false);
        for (const char* name : {"mcPantallaUno", "mcPantallaDos"}) {
            rt::Clip* screen = fixtures::AddClip(doc.root.get(), name, 3, {"Portada", "Pagina", "Final"});
            screen->setVisible(false);
        }
    }
    // Makes a flow with a single SCREEN task, named after the movie so that two screens get
    // separate flows. The flow is prepared but not started: a test either starts it with InitTasks
    // or passes the task straight to ShowScreen.
    objTask* Screen(const std::string& movie, const std::string& label = "") {
        objFriend* flow = Flow("PANTALLA_" + movie);
        objTask* t = Add(flow, "S1", "SCREEN", "", "");
        t->MovieName = movie;
        t->FrameLabel = label;
        Prepare(flow);
        return t;
    }
    rt::Clip* Clip(const std::string& name) { return doc.Child(name); }
    rt::Clip* fondo = nullptr;
};

TEST_F(ScreenTest, ShowsTheScreenAtItsPageWithTheBackdrop) {
    objTask* task = Screen("mcPantallaUno", "Pagina");
    std::string initLabel;
    // Keeps the argument Init receives, which proves that the page label is handed on to the
    // screen.
    Clip("mcPantallaUno")->setOperation("Init", [&](const rt::List& args) {
        initLabel = args.empty() ? "" : args[0].asText();
        return rt::Value();
    });
    InitTasks(task->ParentFlow);
    EXPECT_TRUE(Clip("mcPantallaUno")->visible());
    EXPECT_TRUE(fondo->visible());
    EXPECT_EQ(Clip("mcPantallaUno")->currentFrameLabel(), "Pagina");
    EXPECT_EQ(initLabel, "Pagina");
    EXPECT_EQ(engine().ScreenTask, task);
    EXPECT_EQ(engine().curMovieScreen.get(), Clip("mcPantallaUno"));
    EXPECT_EQ(Clip("mcPantallaUno")->props().get("Task").asObject<objTask>(), task);
}

TEST_F(ScreenTest, TheSamePageAgainGoesThroughFrameOne) {
    rt::Clip* screen = Clip("mcPantallaUno");
    // The screen already stands on the wanted page, frame 2. A plain jump to the same frame would
    // not pass frame 1, so the single visit counted below shows that ShowScreen leaves the page
    // and enters it again.
    screen->gotoAndStop("Pagina");
    int firstFrameVisits = 0;
    screen->addFrameScript(1, [&] { ++firstFrameVisits; });
    ShowScreen(Screen("mcPantallaUno", "Pagina"));
    EXPECT_EQ(firstFrameVisits, 1);
    EXPECT_EQ(screen->currentFrame(), 2);
}

TEST_F(ScreenTest, AMissingLabelOrAFailingInitIsLoggedAndTheScreenStillShows) {
    // The two failures are independent: Init is still called after the label was not found, and
    // its exception is caught and logged with its own text instead of reaching the test.
    Clip("mcPantallaUno")->setOperation("Init", [](const rt::List&) -> rt::Value {
        throw std::runtime_error("sin datos");
    });
    ShowScreen(Screen("mcPantallaUno", "NoExiste"));
    EXPECT_TRUE(Logged("El Screen: mcPantallaUno no tiene el label: NoExiste"));
    EXPECT_TRUE(Logged("Fallo en el Init del Screen: mcPantallaUno para el label: NoExiste"));
    EXPECT_TRUE(Logged("sin datos"));
    EXPECT_TRUE(Clip("mcPantallaUno")->visible());
}

TEST_F(ScreenTest, ASecondScreenFinishesTheFirstAndStays) {
    objTask* first = Screen("mcPantallaUno");
    objTask* second = Screen("mcPantallaDos");
    // The last argument starts both as free flows. The second screen's start must finish the first
    // task, whose clean-up then runs while the second is the current screen.
    InitTasks(first->ParentFlow, rt::Value(), nullptr, true);
    InitTasks(second->ParentFlow, rt::Value(), nullptr, true);
    EXPECT_EQ(first->State, TASK_FINISHED);
    EXPECT_FALSE(Clip("mcPantallaUno")->visible());
    // The first task's clean-up touches only its own screen.
    EXPECT_TRUE(Clip("mcPantallaDos")->visible());
    EXPECT_TRUE(fondo->visible());
    EXPECT_EQ(engine().ScreenTask, second);
    EXPECT_EQ(engine().LastMovieScreen.get(), Clip("mcPantallaDos"));
}

// A missing screen shows nothing, so its end undoes nothing: the screen shown before stays up with its
// task, and the scene keeps the place it has now.
TEST_F(ScreenTest, AMissingScreenIsLoggedAndItsTaskFinishesTouchingNothingElse) {
    objTask* shown = Screen("mcPantallaUno");
    // A free flow, so the main flow started below runs beside it and its screen can be checked for
    // staying up.
    InitTasks(shown->ParentFlow, rt::Value(), nullptr, true);
    objTask* task = Screen("mcNoHay");
    InitTasks(task->ParentFlow);
    EXPECT_TRUE(Logged("no existe el Screen: mcNoHay"));
    // Finished within InitTasks, with no frame played: a task without a screen must not hold up
    // its flow.
    EXPECT_EQ(task->State, TASK_FINISHED);
    EXPECT_TRUE(Clip("mcPantallaUno")->visible());
    EXPECT_TRUE(fondo->visible());
    EXPECT_EQ(engine().ScreenTask, shown);
    EXPECT_EQ(shown->State, TASK_RUNNING);

    FinishAllFlows();
    fondo->setVisible(false);
    // The stored view has x 0 while the scene now stands at -120. If the end of the failed task
    // restored the stored view, the scene would jump back to 0.
    room->Movie->setX(0);
    room->StoreView();
    room->Movie->setX(-120);  // the view moved since it was last stored
    objTask* alone = Screen("mcNoHay");
    InitTasks(alone->ParentFlow);
    EXPECT_EQ(alone->State, TASK_FINISHED);
    EXPECT_EQ(room->Movie->x(), -120);
    EXPECT_FALSE(fondo->visible());
}

// Builds a hidden menu with a background, a marker and four entries, more than the tests fill, so
// the hiding of spare entries can be checked too.
class MenuTest : public PresentationTest {
protected:
    void SetUp() override {
        PresentationTest::SetUp();
        menu = fixtures::AddClip(doc.root.get(), "mcMenuInv");
        back = fixtures::AddBoxClip(menu, "mcFondo", 0, 0, 100, 20);
        // The marker is the point of the menu that goes under the pointer, so the menu's origin
        // lands 10 px left of and above it.
        fixtures::AddClip(menu, "mcTarget")->setX(10);
        menu->getChildByName("mcTarget")->setY(10);
        for (int i = 1; i <= 4; ++i) {
            rt::Clip* entry = fixtures::AddClip(menu, "mcOpcion" + std::to_string(i), 2);
            // Entries stand at y 3, 27, 51 and 75; with boxes 22 px high this leaves 2 px between
            // them.
            entry->setY(3 + 24 * (i - 1));
            fixtures::AddBoxClip(entry, "mcFondo", 0, 0, 100, 22);
            auto field = rt::makeTextField();
            field->setName("txtOpcion");
            entry->addChild(field);
        }
        menu->setVisible(false);
    }
    // The flow is not prepared or started, since the tests call ShowMenuInv themselves with the
    // flow and the task.
    objTask* MenuTask(std::initializer_list<const char*> texts) {
        objFriend* flow = Flow("MENU");
        objTask* t = Add(flow, "M1", "MENUINV", "", "");
        for (const char* text : texts) t->AddMenuItem(text, "");
        return t;
    }
    rt::TextField* Field(int n) {
        return menu->getChildByName("mcOpcion" + std::to_string(n))->asContainer()->getChildByName("txtOpcion")->asTextField();
    }
    // Input is only queued here; the tick delivers it, so the pointer must be moved before the
    // menu is shown.
    void PointerAt(double x, double y) {
        doc.stage->queueInput({rt::InputEvent::Type::PointerMove, x, y});
        doc.Tick();
    }
    rt::Clip* menu = nullptr;
    rt::Clip* back = nullptr;
};

TEST_F(MenuTest, TheBackgroundFitsTheWidestEntry) {
    // Far from the stage's edges, so the position checked at the end is the unclamped one: 300 -
    // 10 = 290 both ways.
    PointerAt(300, 300);
    objTask* task = MenuTask({"Mirar", "Usar con la puerta del fondo"});
    ShowMenuInv(task->ParentFlow, task);
    const double widest = std::max(Field(1)->textWidth(), Field(2)->textWidth());
    EXPECT_DOUBLE_EQ(back->width(), widest + 15);
    for (int n = 1; n <= 2; ++n) {
        auto* entry = menu->getChildByName("mcOpcion" + std::to_string(n))->asContainer();
        EXPECT_TRUE(entry->visible());
        // The shorter entry's box is stretched as well, so both rows are as wide as the menu.
        EXPECT_DOUBLE_EQ(entry->getChildByName("mcFondo")->width(), back->width());
    }
    EXPECT_FALSE(menu->getChildByName("mcOpcion3")->visible());
    rt::DisplayObject* second = menu->getChildByName("mcOpcion2");
    // The background ends 3 px below the last entry in use, not below the fourth: with an entry as
    // high as its 22 px box that is 27 + 22 + 3 = 52.
    EXPECT_DOUBLE_EQ(back->height(), second->y() + second->height() + 3);
    // The marker lies under the pointer; the menu and its task point at each other.
    EXPECT_DOUBLE_EQ(menu->x(), 290);
    EXPECT_DOUBLE_EQ(menu->y(), 290);
    EXPECT_EQ(menu->props().get("Task").asObject<objTask>(), task);
    EXPECT_EQ(task->mcMenuInv.asDisplay().get(), menu);
}

TEST_F(MenuTest, KeptFivePixelsInsideTheRightEdgeButNotMovedDown) {
    // Unclamped, the menu would start at x 785 and y -8. Only x is corrected, so that the
    // background ends at 800 - 5 = 795; y stays at -8, above the stage's top.
    PointerAt(795, 2);
    objTask* task = MenuTask({"Mirar"});
    ShowMenuInv(task->ParentFlow, task);
    EXPECT_DOUBLE_EQ(menu->x() + back->width(), 795);
    EXPECT_DOUBLE_EQ(menu->y(), 2 - 10);
}

}  // namespace
