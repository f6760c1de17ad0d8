// Question pop-ups start their outcome flows; the lose screen, the close-up screen and the close button
// clip end the SCREEN task that shows them; the keypad; the share pop-up's address.
#include <gtest/gtest.h>

#include "app/shell/Config.h"
#include "app/shell/Keypad.h"
#include "app/shell/Questions.h"
#include "app/shell/SharePopUp.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Scene.h"
#include "fixtures/FlowFixture.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Sound.h"
#include "platform/Web.h"

namespace {

using fixtures::AddBoxClip;
using fixtures::AddClip;

using fixtures::Click;

// Runs pop-up clips inside a fixture room and document: each test builds a clip tree by hand,
// attaches the behaviours under test, lets a tick wire the buttons, then clicks and reads the
// engine. Questions are judged by engine().curFlowFriend, the flow now running. Screens are judged
// by the State of the task that ScreenTask binds to the clip, which leaves TASK_RUNNING once the
// screen closes. Buttons and behaviours must therefore be in place before the tick, and the task
// bound before Init or the click that ends it.
class QuestionsTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        rt::Library::setCurrent(&library);
        // At 200 ms this sound is short enough to run out during the ten ticks that the lose
        // screen test waits.
        library.loadText(R"({"sounds": [{"name": "Pierde", "lengthMs": 200}]})", "sounds");
        engine().AudioDetected = true;
    }
    void TearDown() override {
        // The global pointer refers to a member of this fixture, so it is cleared before the
        // fixture is destroyed and the pointer dangles.
        rt::Library::setCurrent(nullptr);
        rt::resetServices();  // the web opener of a test captures its locals
    }

    // A question clip in the room with both answer buttons, bound to its behaviour; frame 1 wires them.
    rt::Clip* Question(const std::string& name = "mcPregunta") {
        rt::Clip* clip = AddClip(room->Movie.get(), name);
        AddBoxClip(clip, "btnRespuesta1", 0, 0, 100, 30);
        AddBoxClip(clip, "btnRespuesta2", 0, 40, 100, 30);
        // These are names of root properties, not of flows: the first serves btnRespuesta1, the
        // second btnRespuesta2. Tests store the flow objects on doc.root under the same names.
        clip->setBehaviour(std::make_unique<app::QuestionClip>("FlujoTaxiNada", "FlujoTaxiAsegura"));
        doc.Tick();
        return clip;
    }
    // An outcome flow of the delay holder whose START leads to a task that waits (a DELAY of 1 unit).
    objFriend* Outcome(const std::string& name) {
        objFriend* flow = Flow(name, delays);
        // The wait keeps the outcome current after the click; a flow that ended at once could be
        // gone before the test reads curFlowFriend.
        Add(flow, "ESPERA", "DUMMY", "", "", "START", 5);
        Prepare(flow);
        return flow;
    }
    // A SCREEN task of a flow, handed to the screen clip as the screen service does.
    objTask* ScreenTask(rt::Clip* screen) {
        objFriend* flow = Flow("VER");
        objTask* t = Add(flow, "PANTALLA", "DATA");
        Prepare(flow);
        // The flow is not started here, so the state is set by hand. A later state other than
        // TASK_RUNNING then shows that the clip ended the task.
        t->State = TASK_RUNNING;
        // Each call binds a new task, so a second showing in the same test is judged by its own
        // task and not by the one already ended.
        SetClipTask(*screen, t);
        return t;
    }
    rt::Library library;
};

TEST_F(QuestionsTest, EachAnswerStartsItsOutcomeFlow) {
    for (int button : {1, 2}) {
        SCOPED_TRACE(button);
        // Each button needs a fresh document: after button 1 its outcome would still be running,
        // and the click on button 2 would be dropped. The test framework has already run SetUp
        // once and will run TearDown again, so both must bear being repeated.
        SetUp();
        objFriend* nada = Outcome("DELAY_CUARTO_PRUEBA_NADA");
        objFriend* asegura = Outcome("DELAY_CUARTO_PRUEBA_ASEGURA");
        doc.root->props().set("FlujoTaxiNada", rt::Value::object(nada));
        doc.root->props().set("FlujoTaxiAsegura", rt::Value::object(asegura));
        rt::Clip* q = Question();
        Click(q->getChildByName("btnRespuesta" + std::to_string(button)));
        EXPECT_FALSE(q->visible());
        // Button 1 reads FlujoTaxiNada and so starts nada; button 2 reads FlujoTaxiAsegura and
        // starts asegura.
        EXPECT_EQ(engine().curFlowFriend, button == 1 ? nada : asegura);
        TearDown();
    }
}

TEST_F(QuestionsTest, AnswersWhileAMainFlowRunsAreDropped) {
    objFriend* nada = Outcome("DELAY_CUARTO_PRUEBA_NADA");
    objFriend* asegura = Outcome("DELAY_CUARTO_PRUEBA_ASEGURA");
    doc.root->props().set("FlujoTaxiNada", rt::Value::object(nada));
    doc.root->props().set("FlujoTaxiAsegura", rt::Value::object(asegura));
    objFriend* intro = Outcome("DELAY_CUARTO_PRUEBA_INTRO");
    // Makes intro the running flow before the question appears, which is the condition that blocks
    // an answer.
    InitTasks(intro);
    rt::Clip* q = Question();
    Click(q->getChildByName("btnRespuesta2"));
    // A dropped answer must leave the question on screen, or the player could not answer again
    // once the flow ends.
    EXPECT_TRUE(q->visible());
    EXPECT_EQ(engine().curFlowFriend, intro);
    // The flow that showed the question ends after its frames; then the answer is taken.
    for (int i = 0; i < 20 && engine().curFlowFriend; ++i) Frame();
    // The loop gives up after 20 frames, so this stops the test if intro is still running; the
    // next click would be dropped for the same reason as the first.
    ASSERT_EQ(engine().curFlowFriend, nullptr);
    Click(q->getChildByName("btnRespuesta2"));
    EXPECT_EQ(engine().curFlowFriend, asegura);
    // A double tap finds the outcome running.
    q->setVisible(true);
    // The taken answer hid the question, so it was shown again above. What drops this click is the
    // running flow, not a hidden button.
    Click(q->getChildByName("btnRespuesta1"));
    EXPECT_EQ(engine().curFlowFriend, asegura);
}

// Nothing is stored on doc.root here, so the lookup for button 1 finds no flow. The question stays
// open and the log names the missing property.
TEST_F(QuestionsTest, AnswerWithoutItsFlowKeepsTheQuestion) {
    rt::Clip* q = Question();
    Click(q->getChildByName("btnRespuesta1"));
    EXPECT_TRUE(q->visible());
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    EXPECT_TRUE(Logged("FlujoTaxiNada"));
}

TEST_F(QuestionsTest, LoseScreenPlaysItsSoundAndClosesItsTask) {
    rt::SymbolDef def;
    def.id = "Perdiste";
    def.frames = 2;
    // The label sits on frame 2 because a new clip stands on frame 1: reaching 2 proves that Init
    // jumped to the label.
    def.labels = {{2, "Pierde"}};
    auto screen = std::make_shared<rt::Clip>(std::make_shared<rt::SymbolDef>(def), &library);
    screen->setName("mcPerdiste");
    doc.root->addChild(screen);
    rt::Clip* back = AddClip(screen.get(), "mcVolverZuvozGameOver");
    AddBoxClip(back, "btnCerrarSpanish", 0, 0, 50, 20);
    screen->setBehaviour(std::make_unique<app::LoseScreen>());
    back->setBehaviour(std::make_unique<app::LoseBackButton>());
    engine().IsLoadingGame = true;  // the back button is wired all the same
    doc.Tick();
    engine().IsLoadingGame = false;
    objTask* t = ScreenTask(screen.get());

    // "Pierde" is both the label of frame 2 and the name of the sound in the library, so one call
    // is checked for the picture and for the sound.
    screen->callOperation("Init", {rt::Value("Pierde")});
    EXPECT_EQ(screen->currentFrame(), 2);
    auto* lose = screen->behaviourAs<app::LoseScreen>();
    ASSERT_TRUE(lose->LoseSound());
    EXPECT_TRUE(lose->LoseSound()->playing());
    Click(back->getChildByName("btnCerrarSpanish"));
    EXPECT_NE(t->State, TASK_RUNNING);
    // Closing also lets go of the sound, so the next showing starts without one.
    EXPECT_FALSE(lose->LoseSound());

    // Closing after the sound ended stops nothing and raises nothing; a missing label does nothing more.
    t = ScreenTask(screen.get());
    screen->callOperation("Init", {rt::Value("Pierde")});
    for (int i = 0; i < 10; ++i) doc.Tick();
    // Called directly instead of through the button, with a sound that has already played out.
    lose->CloseLoseScreen();
    screen->callOperation("Init", {rt::Value("NoExiste")});
    EXPECT_FALSE(lose->LoseSound());
}

TEST_F(QuestionsTest, CloseUpScreenAndCloseButtonEndTheTask) {
    rt::SymbolDef def;
    def.id = "Espejo";
    def.frames = 2;
    def.labels = {{2, "Espejo"}};
    auto screen = std::make_shared<rt::Clip>(std::make_shared<rt::SymbolDef>(def), &library);
    screen->setName("mcScreen");
    doc.root->addChild(screen);
    rt::Clip* close = AddClip(screen.get(), "mcCloseScreen");
    AddBoxClip(close, "btnCerrarSpanish", 0, 0, 20, 20);
    screen->setBehaviour(std::make_unique<app::CloseUpScreen>());
    close->setBehaviour(std::make_unique<app::CloseButton>());
    engine().IsLoadingGame = true;  // a screen restored with a saved game can still be closed
    doc.Tick();
    engine().IsLoadingGame = false;
    // The wiring tick sets this property, before any task is bound or Init is called.
    EXPECT_TRUE(close->props().get("AlwaysClickable").asBool());
    // No OnClose yet: the click does nothing.
    Click(close->getChildByName("btnCerrarSpanish"));

    objTask* t = ScreenTask(screen.get());
    // Init comes after the binding; from here the click that did nothing above ends the task.
    screen->callOperation("Init", {rt::Value("Espejo")});
    EXPECT_EQ(screen->currentFrame(), 2);
    // The clip must rest on the labelled frame and not play on from it.
    EXPECT_FALSE(screen->isPlaying());
    Click(close->getChildByName("btnCerrarSpanish"));
    EXPECT_NE(t->State, TASK_RUNNING);
}

TEST_F(QuestionsTest, KeypadKeepsItsLimitAndStoresTheCode) {
    rt::Clip* pad = AddClip(doc.root.get(), "mcIngresoCodigo");
    auto field = rt::makeTextField();
    field->setName("txtCodigo");
    pad->addChild(field);
    for (int d = 0; d <= 9; ++d) AddBoxClip(pad, "btnNum" + std::to_string(d), d * 10, 0, 10, 10);
    AddBoxClip(pad, "btnAceptarTablero", 0, 20, 10, 10);
    AddBoxClip(pad, "btnLimpiarTablero", 20, 20, 10, 10);
    rt::Clip* close = AddClip(pad, "mcCloseScreen");
    AddBoxClip(close, "btnCerrarSpanish", 0, 0, 10, 10);
    pad->setBehaviour(std::make_unique<app::Keypad>());
    close->setBehaviour(std::make_unique<app::CloseButton>());
    doc.Tick();
    auto* keypad = pad->behaviourAs<app::Keypad>();
    auto digit = [&](int d) { Click(pad->getChildByName("btnNum" + std::to_string(d))); };

    objTask* t = ScreenTask(pad);
    pad->callOperation("Init", {rt::Value("")});
    // Init resets the variable at each showing, so a code from an earlier showing cannot be taken
    // for a new one.
    EXPECT_EQ(GetDynamicVar("CLAVE_INGRESADA"), rt::Value("UNDEFINED"));
    for (int d : {1, 2, 3, 4, 5}) digit(d);
    // The limit is four when the task sets none. The fifth digit is refused and does not push out
    // the first: 1 to 5 give "1234", not "2345".
    EXPECT_EQ(keypad->Code(), "1234");
    // The pad is full here, so without clearing it the 9 would be refused too.
    Click(pad->getChildByName("btnLimpiarTablero"));
    digit(9);
    EXPECT_EQ(keypad->Code(), "9");
    Click(pad->getChildByName("btnAceptarTablero"));
    EXPECT_EQ(engine().CodigoIngresado, "9");
    EXPECT_EQ(GetDynamicVar("CLAVE_INGRESADA"), rt::Value("9"));
    EXPECT_NE(t->State, TASK_RUNNING);

    // A code length of 6 stays for a later showing without one; closing leaves "UNDEFINED".
    t = ScreenTask(pad);
    // Set before Init for this showing; typing 1 to 7 then gives "123456".
    t->CodeLength = 6;
    pad->callOperation("Init", {rt::Value("")});
    for (int d : {1, 2, 3, 4, 5, 6, 7}) digit(d);
    EXPECT_EQ(keypad->Code(), "123456");
    t = ScreenTask(pad);
    pad->callOperation("Init", {rt::Value("")});
    EXPECT_EQ(keypad->MaxDigits(), 6);
    Click(close->getChildByName("btnCerrarSpanish"));
    EXPECT_NE(t->State, TASK_RUNNING);
    // The two stores part here: Init has reset the variable, while CodigoIngresado keeps the last
    // accepted code, "9".
    EXPECT_EQ(GetDynamicVar("CLAVE_INGRESADA"), rt::Value("UNDEFINED"));
    EXPECT_EQ(engine().CodigoIngresado, "9");
}

TEST_F(QuestionsTest, ShareOpensAnEncodedHttpsAddressAndFinishesTheTask) {
    std::vector<std::string> opened;
    rt::services().web = std::make_shared<rt::WebOpener>([&](const std::vector<std::string>& argv) {
        // The address is the last argument handed to the opener.
        opened.push_back(argv.back());
        return true;
    });
    rt::Clip* popUp = AddClip(doc.root.get(), "mcShare");
    AddBoxClip(popUp, "btnShare", 0, 0, 50, 20);
    popUp->setBehaviour(std::make_unique<app::SharePopUp>());
    doc.Tick();
    doc.root->setOperation("GetGamePageURL", [](const rt::List& args) {
        // The address carries ?, =, &, quotes and # on purpose, and ends in the language passed as
        // the argument.
        return rt::Value("https://juegos.example/zuvoz_es.html?a=1&b='x'#" + args[0].asText());
    });
    objTask* t = ScreenTask(popUp);
    engine().ShareTask = t;
    Click(popUp->getChildByName("btnShare"));
    ASSERT_EQ(opened.size(), 1u);
    // The page address must arrive as one parameter: a bare & would end p[url] and a bare # would
    // start a fragment, so they become %26 and %23. The brackets of p[url] itself stay as they
    // are.
    EXPECT_EQ(opened[0], app::config().ShareSite +
                             "/sharer.php?s=100&p[url]=https%3A%2F%2Fjuegos.example%2Fzuvoz_es.html%3Fa%3D1%26b%3D%27x%27%23Spanish");
    EXPECT_EQ(opened[0].find("javascript:"), std::string::npos);
    EXPECT_NE(t->State, TASK_RUNNING);
    EXPECT_TRUE(HasAction("PLAYER_SHARED_GAME"));
    EXPECT_TRUE(engine().BackPressed);

    // A refused address leaves the task open and records nothing.
    rt::services().web = std::make_shared<rt::WebOpener>([](const std::vector<std::string>&) { return false; });
    // The first share recorded this action; left in place, it would make the last check fail
    // whatever the second click did.
    RemoveAction("PLAYER_SHARED_GAME");
    t = ScreenTask(popUp);
    engine().ShareTask = t;
    Click(popUp->getChildByName("btnShare"));
    EXPECT_EQ(t->State, TASK_RUNNING);
    EXPECT_FALSE(HasAction("PLAYER_SHARED_GAME"));
}

}  // namespace
