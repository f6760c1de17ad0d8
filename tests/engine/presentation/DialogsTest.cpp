// Dialogue blocks, options and the dialogue manager: a line's timeline, jumps, LAST_OPTION, the options
// window, cancelling, locking and the dialogues that cannot go on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PresentationFixture.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Variables.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/DialogWindow.h"
#include "engine/presentation/Dialogs.h"
#include "engine/presentation/FrameHooks.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/tasks/Task.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "platform/LogSink.h"
#include "platform/Display.h"

namespace {

using presentation_test::PresentationTest;

// The helpers build a dialogue in two parts: blocks registered by name, and a flow whose TALK task
// holds the name of the first one. Tests start it by calling InitTasks inside Frame(1, ...), so
// the first line is up, or its delay begun, in that frame, and later checks count frames from
// there. Blocks can still be changed through the returned pointers before that start.
class DialogTest : public PresentationTest {
protected:
    // Hands back the pointer from AddBlock so a test can set further fields. An empty next names
    // no block, so a block meant to end the dialogue normally also needs FinishDialog.
    objBlock* Block(const std::string& name, const std::string& text, const std::string& next,
                    const std::string& type = "B", const std::string& speaker = "CURRENT_CHAR") {
        auto block = std::make_shared<objBlock>(name, speaker, next, type);
        block->Texto = text;
        return AddBlock(block);
    }
    // A flow whose TALK task plays from `first`, followed by a DUMMY task.
    objTask* Talk(const std::string& first) {
        // Both pointers are kept in the fixture because tests start the flow themselves and then
        // look at the task behind the TALK.
        flow = Flow("HABLA");
        objTask* talk = Add(flow, "T1", "TALK", "", first);
        after = Add(flow, "DESPUES", "DUMMY", "", "", "T1");
        Prepare(flow);
        return talk;
    }
    objBlockAdmin& Admin() { return *BlockAdmin(); }
    objFriend* flow = nullptr;
    objTask* after = nullptr;
};

// With T = GetTextDelay(text) and the line shown in frame f, the popup goes away at f + T, the
// next block is chosen at f + T + 5 and speaks at f + T + 6. Other tests wait T + 6 frames for
// this reason.
TEST_F(DialogTest, ALineIsShownHiddenAndFollowedOnTime) {
    Block("B1", "Hola", "B2");
    objBlock* b2 = Block("B2", "Adios", "");
    b2->FinishDialog = true;
    objTask* talk = Talk("B1");
    const int t = GetTextDelay("Hola");
    Frame(1, [&] { InitTasks(flow); });  // frame f = 1
    EXPECT_EQ(PopUpText(), "Hola");
    EXPECT_EQ(engine().LastPopUpSource, "TALK");
    Frame(t - 1);  // frames 2 .. f + T - 1
    EXPECT_TRUE(PopUpVisible());
    Frame();  // f + T
    EXPECT_FALSE(PopUpVisible());
    Frame(4);  // .. f + T + 4
    EXPECT_EQ(Admin().BlockName, "B1");
    Frame();  // f + T + 5: the next block is chosen
    EXPECT_EQ(Admin().BlockName, "B2");
    EXPECT_FALSE(PopUpVisible());
    Frame();  // f + T + 6: and speaks
    EXPECT_EQ(PopUpText(), "Adios");
    EXPECT_TRUE(PopUpVisible());

    // The closing line keeps the same rhythm: five frames after it is hidden, where a next block
    // would have been chosen, FinishDialog ends the task instead and clears the manager's task and
    // block name.
    Frame(GetTextDelay("Adios") + 5);
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(engine().DialogTask, nullptr);
    EXPECT_TRUE(Admin().BlockName.empty());
    Frame();
    EXPECT_NE(after->State, TASK_READY);  // the flow went on
}

// A press also drops the five-frame pause that follows a line which runs out by itself: the frame
// that hides B1 already chooses B2, and B2 speaks one frame later.
TEST_F(DialogTest, APressCutsTheLineShortWhenAllowed) {
    objBlock* b1 = Block("B1", "Una linea larga de dialogo", "B2");
    Block("B2", "Siguiente", "")->FinishDialog = true;
    Talk("B1");
    Frame(1, [&] { InitTasks(flow); });
    Frame(3 + kFramesBeforePressCloses);  // past the line's first moment, which takes no press
    // ClickToClose is read from the live block, so changing it while the line is on screen takes
    // effect at once. The text has to be long enough to stay up through all these frames, or it
    // would run out by itself.
    b1->ClickToClose = false;
    SkipSpokenLineOnPress();
    Frame();
    EXPECT_TRUE(PopUpVisible());  // the block does not allow it
    b1->ClickToClose = true;
    SkipSpokenLineOnPress();
    Frame();  // the next step ends the line
    EXPECT_FALSE(PopUpVisible());
    EXPECT_EQ(Admin().BlockName, "B2");
    Frame();  // and the next block speaks in the frame after
    EXPECT_EQ(PopUpText(), "Siguiente");
}

// The second press of a double click (two frames later, 100 ms at 20 frames a second) lands in the next
// line's first moment and leaves it up; a press once that moment is over closes it.
TEST_F(DialogTest, ALineJustShownTakesNoPressSoADoubleClickMovesOneLineOn) {
    Block("B1", "Una linea larga de dialogo", "B2");
    Block("B2", "La linea siguiente", "B3");
    Block("B3", "Ultima", "")->FinishDialog = true;
    Talk("B1");
    Frame(1, [&] { InitTasks(flow); });  // B1 shows
    SkipSpokenLineOnPress();
    // The second early press falls kFramesBeforePressCloses - 1 frames after B1 appeared, the last
    // moment that still refuses it. One frame later the same press is accepted.
    Frame(kFramesBeforePressCloses - 1);
    SkipSpokenLineOnPress();
    Frame();
    EXPECT_EQ(PopUpText(), "Una linea larga de dialogo");  // both presses came too early
    EXPECT_TRUE(PopUpVisible());
    SkipSpokenLineOnPress();  // the first press of the double click
    // Two frames are needed: the first closes B1 and chooses B2, the second shows B2. The next
    // press therefore lands in the very frame count where B2 has just appeared.
    Frame(2);
    ASSERT_EQ(PopUpText(), "La linea siguiente");
    SkipSpokenLineOnPress();  // the second
    // This wait must be at least kFramesBeforePressCloses, so that the following press counts, and
    // shorter than B2's own delay, so that the line is still up.
    Frame(10);
    EXPECT_EQ(Admin().BlockName, "B2");
    EXPECT_EQ(PopUpText(), "La linea siguiente");
    SkipSpokenLineOnPress();
    Frame(2);
    EXPECT_EQ(PopUpText(), "Ultima");
}

// The delay is counted from the frame that starts the block: started in frame 1 with InitialDelay
// 10, the line is still hidden in frame 10 and appears in frame 11.
TEST_F(DialogTest, AnInitialDelayWaitsBeforeTheLine) {
    objBlock* b1 = Block("B1", "Hola", "");
    b1->InitialDelay = 10;
    b1->FinishDialog = true;
    Talk("B1");
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_FALSE(PopUpVisible());
    EXPECT_TRUE(Logged("Salimos del Enterframe esperando que el timer haga lo suyo"));
    Frame(9);
    EXPECT_FALSE(PopUpVisible());
    Frame();
    EXPECT_TRUE(PopUpVisible());
}

TEST_F(DialogTest, CancellingEndsTheDialogueAndRecordsIt) {
    Block("B1", "Hola", "B2");
    Block("B2", "Adios", "")->FinishDialog = true;
    objTask* talk = Talk("B1");
    Frame(1, [&] { InitTasks(flow); });
    // Cancelling takes effect within the call. Everything checked below holds before another frame
    // runs, including the finished task and the hidden window.
    CancelDialogOfManager();
    EXPECT_TRUE(Logged("Entra a CancelDialog"));
    EXPECT_TRUE(HasAction("DIALOG_CANCELED"));
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(engine().DialogTask, nullptr);
    EXPECT_FALSE(PopUpVisible());
    EXPECT_FALSE(window->visible());
    EXPECT_TRUE(Admin().BlockName.empty());
    // The next TALK task removes the action again.
    FinishAllFlows();
    // The same flow is started a second time. DIALOG_CANCELED is gone by the end of its starting
    // frame, so content can test for the action only until the next dialogue begins.
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_FALSE(HasAction("DIALOG_CANCELED"));
}

// The cancelled dialogue's flow ends and lets in a delayed flow that starts a dialogue of its own; the
// old TALK task's end must not take the new dialogue's window and task away.
TEST_F(DialogTest, ADialogueStartedByTheCancelledOnesEndKeepsItsTask) {
    objBlock* b1 = Block("B1", "Hola", "");
    b1->FinishDialog = true;
    // FinishFlowOnClose makes the end of this dialogue end the whole flow, which is what gives the
    // waiting flow its turn.
    b1->FinishFlowOnClose = true;
    Block("C1", "Otra charla", "")->FinishDialog = true;
    objTask* talk = Talk("B1");
    objFriend* next = Flow("DELAY_1", delays);
    objTask* second = Add(next, "T2", "TALK", "", "C1");
    objTask* delay = Add(flow, "D", "DELAY", "", "0");
    delay->ItemName = "DELAY_CUARTO_PRUEBA";
    delay->FriendToLunch = "DELAY_1";
    Frame(1, [&] {
        InitTasks(flow);
        // The DELAY task is performed by hand while the TALK is still running, so that
        // FriendToLunch already holds the next flow when the cancel comes.
        delay->PerformTask();
    });
    ASSERT_EQ(engine().FriendToLunch, next);
    // The whole chain runs inside this call: T1 finishes, its flow ends, DELAY_1 starts and T2
    // becomes the DialogTask. Any clean-up for T1 that came after that would clear T2's state, so
    // the task must still be second here. Its line appears only in the next frame.
    CancelDialogOfManager();
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(engine().curFlowFriend, next);
    EXPECT_EQ(engine().DialogTask, second);
    Frame();
    EXPECT_EQ(PopUpText(), "Otra charla");
    EXPECT_TRUE(PopUpVisible());
}

TEST_F(DialogTest, LockingHidesTheQuitButtons) {
    rt::DisplayObject* spanish = window->getChildByName("btnQuitDialogSpanish");
    rt::DisplayObject* english = window->getChildByName("btnQuitDialogEnglish");
    rt::DisplayObject* help = window->getChildByName("mcDialogHelp");
    LockDialogs(true);
    EXPECT_TRUE(engine().DialogsLocked);
    EXPECT_FALSE(spanish->visible());
    EXPECT_FALSE(english->visible());
    EXPECT_FALSE(help->visible());
    // The language is changed while the dialogues are locked. Unlocking picks the quit button for
    // the language of that moment, so the Spanish one stays hidden rather than coming back.
    document().Language = "English";
    LockDialogs(false);
    EXPECT_FALSE(spanish->visible());
    EXPECT_TRUE(english->visible());
    EXPECT_TRUE(help->visible());
}

// Two forms are understood, and an empty result means no jump. "SABE@B9" carries its own target:
// B9 once the action SABE is held. "HAVE@SABE" and "DONTHAVE@SABE" carry only the test, and the
// target is the second argument, B7 here.
TEST_F(DialogTest, JumpTargets) {
    objBlock* b = Block("B1", "Hola", "");
    EXPECT_EQ(b->GetJumpBlock("", ""), "");
    EXPECT_EQ(b->GetJumpBlock("SABE@B9", ""), "");
    EXPECT_EQ(b->GetJumpBlock("SABE", ""), "");  // no "@": never jumps
    EXPECT_EQ(b->GetJumpBlock("HAVE@SABE", "B7"), "");
    EXPECT_EQ(b->GetJumpBlock("DONTHAVE@SABE", "B7"), "B7");
    AddAction("SABE");
    EXPECT_EQ(b->GetJumpBlock("SABE@B9", ""), "B9");
    EXPECT_EQ(b->GetJumpBlock("HAVE@SABE", "B7"), "B7");
}

TEST_F(DialogTest, ANextConditionJumpsWhenTheLineEnds) {
    objBlock* b1 = Block("B1", "Hola", "B2");
    // A condition that holds wins over the block's plain next, so B3 speaks and B2 is passed over.
    // The jump costs no extra frame: T + 6 is the same wait as for an ordinary next block.
    b1->NextCondition = "SABE@B3";
    Block("B2", "Dos", "")->FinishDialog = true;
    Block("B3", "Tres", "")->FinishDialog = true;
    AddAction("SABE");
    Talk("B1");
    Frame(1, [&] { InitTasks(flow); });
    Frame(GetTextDelay("Hola") + 6);
    EXPECT_EQ(PopUpText(), "Tres");
}

// Texto counts as message 1 and AddMessage appends the following languages. The shown text is
// replaced when the added message's number matches LanguageIndex, so the index has to be set
// before the texts are added.
TEST_F(DialogTest, TextsByLanguage) {
    engine().LanguageIndex = 2;
    objBlock english("B1", "CURRENT_CHAR", "", "B");
    english.Texto = "Hola";
    english.AddMessage("Hello");
    EXPECT_EQ(english.Texto, "Hello");
    objOption* option = english.AddOption("Si", "");
    option->AddMessage("Yes");
    EXPECT_EQ(option->OptionText, "Yes");
    // Messages is read from index 1, and the first language's text is kept there although
    // OptionText now holds the second.
    EXPECT_EQ(option->Messages[1], "Si");
    engine().LanguageIndex = 1;
    objBlock spanish("B2", "CURRENT_CHAR", "LAST_OPTION", "B");
    spanish.Texto = "Hola";
    spanish.AddMessage("Hello");
    EXPECT_EQ(spanish.Texto, "Hola");
    EXPECT_EQ(spanish.nMessages, 2);
    // LAST_OPTION is a keyword and not a block name: it is stored apart and NextBlock stays unset,
    // so it is never looked up as a block.
    EXPECT_TRUE(spanish.NextBlock.isUnset());
    EXPECT_EQ(spanish.NextKeyword.asText(), "LAST_OPTION");
}

class OptionsTest : public DialogTest {
protected:
    // Option i reads "opcion i" and leads to block "Ri". Those blocks are not created here; a test
    // adds the ones it needs.
    objBlock* Options(int n) {
        objBlock* o = Block("O1", "", "", "O");
        for (int i = 1; i <= n; ++i) o->AddOption("opcion " + std::to_string(i), "R" + std::to_string(i));
        return o;
    }
};

TEST_F(OptionsTest, ThreeAreShownAtATime) {
    objBlock* o = Options(5);
    EXPECT_EQ(o->nOptionPages, 2);
    Talk("O1");
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_TRUE(o->OptionsShowed);
    EXPECT_TRUE(window->visible());
    EXPECT_EQ(SlotText(1), "1. opcion 1");
    EXPECT_EQ(SlotText(3), "3. opcion 3");
    const std::string line = "SE INTENTO COLOCAR MAS DE 3 OPCIONES";
    const std::string& log = logState().LogText;
    size_t count = 0;
    // Each option beyond the third logs the line once: five options less three slots gives two.
    for (size_t at = log.find(line); at != std::string::npos; at = log.find(line, at + 1)) ++count;
    EXPECT_EQ(count, 2u);
    Frame(5);  // an options block shows its options once while they are on screen
    EXPECT_EQ(count, 2u);
}

TEST_F(OptionsTest, AHiddenOptionLeavesNoGap) {
    objBlock* o = Options(3);
    // NUNCA is never added as an action, so the condition fails. Option 3 moves up into slot 2 and
    // is numbered by its slot, while OptionIndex keeps 3, which is how a choice in that slot still
    // reaches the right option.
    o->Option(2)->ShowCondition = "HAVE@NUNCA";
    Talk("O1");
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_EQ(SlotText(2), "2. opcion 3");
    EXPECT_EQ(Slot(2)->props().get("OptionIndex").asNumber(), 3);
}

TEST_F(OptionsTest, AChosenOptionLeadsOnAndLastOptionComesBack) {
    objBlock* o = Options(2);
    o->Option(1)->UseOnce = true;
    objBlock* r1 = Block("R1", "", "LAST_OPTION");  // no text: repeats the option's
    Block("R2", "Fin", "")->FinishDialog = true;
    Talk("O1");
    Frame(1, [&] { InitTasks(flow); });
    // The result is 1 when the choice leads on to a block, and 0 when it ends the dialogue, as
    // with a block that has FinishDialog.
    EXPECT_EQ(ChooseDialogOption(1), 1);
    EXPECT_FALSE(window->visible());
    Frame();
    EXPECT_EQ(PopUpText(), "opcion 1");
    EXPECT_TRUE(r1->EmptyMessage);
    // The wait is measured with the option's text because R1 has none of its own and speaks that
    // one. Afterwards LAST_OPTION brings back O1, the last options block, and its window.
    Frame(GetTextDelay("opcion 1") + 6);
    EXPECT_EQ(Admin().BlockName, "O1");
    EXPECT_TRUE(window->visible());
    // The used once-only option shows frame 5 and takes no clicks...
    EXPECT_EQ(Slot(1)->currentFrame(), 5);
    EXPECT_FALSE(Slot(1)->hasEventListener(rt::events::Click) ||
                 window->getChildByName("mcOption1Button")->hasEventListener(rt::events::Click));
    EXPECT_EQ(SlotText(1), "1. opcion 1");
}

// Both blocks write to the same window slots, so ShowOptions has to undo what an earlier block
// left there: the disabled frame and the missing click listener. No dialogue runs here; the blocks
// are shown and hidden directly.
TEST_F(OptionsTest, ASlotDisabledForAUsedOptionIsActiveAgainForAnUnusedOne) {
    objBlock* first = Options(1);
    first->Option(1)->UseOnce = true;
    first->Option(1)->Used = true;
    objBlock* second = Block("O2", "", "", "O");
    second->AddOption("nueva", "R9");
    first->ShowOptions();
    EXPECT_EQ(Slot(1)->currentFrame(), 5);
    first->HideOptions();
    second->ShowOptions();
    EXPECT_NE(Slot(1)->currentFrame(), 5);
    EXPECT_TRUE(Slot(1)->hasEventListener(rt::events::Click));
    EXPECT_EQ(Slot(1)->props().get("OptionIndex").asNumber(), 1);
}

// Option 2 names R2, which does not exist in this test. The block's FinishDialog is decided first,
// so that target is not followed, but the chosen text is still recorded in MessageSelected.
TEST_F(OptionsTest, FinishDialogOnTheBlockEndsTheDialogueWhateverTheOption) {
    objBlock* o = Options(2);
    o->FinishDialog = true;
    objTask* talk = Talk("O1");
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_EQ(ChooseDialogOption(2), 0);
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(o->MessageSelected, "opcion 2");
    EXPECT_FALSE(window->visible());
}

TEST_F(OptionsTest, SparePhrasesAreSaidInTurn) {
    objBlock* o = Block("O1", "", "", "O");
    // With an empty target the option leads nowhere, so choosing it says one of the spare phrases
    // and leaves the options up.
    objOption* option = o->AddOption("pregunta", "");
    for (const char* p : {"uno", "dos", "tres"}) o->AddPhrase(p);
    Talk("O1");
    Frame(1, [&] { InitTasks(flow); });
    std::string said;
    for (int i = 0; i < 5; ++i) {
        HidePopUp("PANEL");
        ChooseDialogOption(1);
        said += PopUpText() + " ";
    }
    EXPECT_EQ(said, "uno dos tres uno dos ");
    // The place in the list is kept on the option and wraps round. Five choices over three phrases
    // give 1, 2, 3, 1, 2, which leaves curPhrase at 2.
    EXPECT_EQ(option->curPhrase, 2);
    EXPECT_TRUE(window->visible());  // the options stay on screen
}

TEST_F(DialogTest, ADialogueThatCannotGoOnFinishesItsTask) {
    // A jump block leading nowhere, a line whose next block is "FIN_ZUVOZ" or "" without FinishDialog.
    struct DeadEnd {
        const char* type;
        const char* text;
        const char* next;
    };
    const DeadEnd cases[] = {{"A", "", ""}, {"B", "Hola", "FIN_ZUVOZ"}, {"B", "Hola", ""}};
    for (const DeadEnd& c : cases) {
        // SetUp runs again before each case, since all of them build a block B1 and a flow HABLA.
        SetUp();
        Block("B1", c.text, c.next, c.type);
        objTask* talk = Talk("B1");
        Frame(1, [&] { InitTasks(flow); });
        // One wait serves every case: it covers the full time of the line "Hola", and the jump
        // block, which has no line to wait for, is over before that.
        Frame(GetTextDelay("Hola") + 6);
        EXPECT_EQ(talk->State, TASK_FINISHED) << c.type << " " << c.next;
        EXPECT_EQ(engine().DialogTask, nullptr) << c.type << " " << c.next;
    }
}

// A block of type "A" shows nothing and has no delay: started in one frame, it has B1 speaking in
// the next.
TEST_F(DialogTest, AJumpBlockLeadsOn) {
    Block("A1", "", "B1", "A");
    Block("B1", "Hola", "")->FinishDialog = true;
    Talk("A1");
    Frame(1, [&] { InitTasks(flow); });
    Frame();
    EXPECT_EQ(PopUpText(), "Hola");
}

// The lookup fails in the frame that starts the flow, and by the end of that frame both the task
// is finished and no flow is current.
TEST_F(DialogTest, AMissingBlockStopsEverything) {
    objTask* talk = Talk("NO_HAY");
    Frame(1, [&] { InitTasks(flow); });
    EXPECT_TRUE(Logged("No se encontro el bloque de dialogo: NO_HAY se cancelará la tarea"));
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(engine().curFlowFriend, nullptr);
}

TEST_F(DialogTest, AFreeFlowLineUsesTheSecondPopUpAndTheDialogueTasksStyle) {
    Block("B1", "Libre", "")->FinishDialog = true;
    // A free-flow panel task that ran before, with a big font: the line must not take its settings.
    objFriend* side = Flow("LIBRE");
    objTask* panel = Add(side, "P1", "PANEL", "NO_WAIT", "antes");
    panel->SingleLine = true;
    panel->BalloonTail = false;
    Prepare(side);
    // The last argument starts the flow as a free one, which is why its texts go to mcPopUp2
    // instead of the main popup.
    Frame(1, [&] { InitTasks(side, rt::Value(), nullptr, true); });
    FinishAllFlows();
    objFriend* talkFlow = Flow("HABLA_LIBRE");
    objTask* talk = Add(talkFlow, "T1", "TALK", "", "B1");
    talk->FontSize = 12;
    Prepare(talkFlow);
    Frame(1, [&] { InitTasks(talkFlow, rt::Value(), nullptr, true); });
    EXPECT_EQ(PopUpText("mcPopUp2"), "Libre");
    // The style comes from the TALK task itself. The panel task's SingleLine would have turned the
    // shadow on and its BalloonTail = false would have turned the rounded shape off.
    EXPECT_EQ(engine().mcPopUp2_font_size.asNumber(), 12);
    EXPECT_FALSE(engine().mcPopUp2_shadow.asBool());  // the panel task's single line does not apply
    EXPECT_TRUE(engine().mcPopUp2_rounded.asBool());  // a dialogue line has its tail
}

}  // namespace

namespace {

using presentation_test::PresentationTest;

class HeadsTest : public PresentationTest {};

// The order of precedence is: a running dialogue leaves the head alone, then LockedExpresion on
// the item, then the Expresion property on the clip.
TEST_F(HeadsTest, ALockedExpressionHoldsOutsideDialogues) {
    objMovieCharacter* character = engine().MovieCharacters.Emplace("mcHeroe", nullptr);
    character->CurrentScene = room;
    rt::Clip* head = hero->getChildByName("mcCabeza")->asClip();
    hero->props().set("Expresion", "Feliz");
    UpdateCharacterHeads();
    EXPECT_EQ(head->currentFrameLabel(), "Feliz");
    heroItem->LockedExpresion = "Triste";
    UpdateCharacterHeads();
    EXPECT_EQ(head->currentFrameLabel(), "Triste");
    // During a dialogue the current scene's heads are the dialogue manager's.
    head->gotoAndStop("Normal");
    objFriend* flow = Flow("HABLA");
    // DialogTask is set by hand, so no dialogue manager moves the head here. It must stay at
    // Normal even though Triste is still locked, and the field is cleared again at the end.
    engine().DialogTask = Add(flow, "T1", "TALK", "", "B1");
    UpdateCharacterHeads();
    EXPECT_EQ(head->currentFrameLabel(), "Normal");
    engine().DialogTask = nullptr;
}

// A head without the label asked for stays as it is, without a word: this runs every frame.
TEST_F(HeadsTest, AMissingLabelIsIgnoredSilently) {
    objMovieCharacter* character = engine().MovieCharacters.Emplace("mcHeroe", nullptr);
    character->CurrentScene = room;
    rt::Clip* head = hero->getChildByName("mcCabeza")->asClip();
    head->gotoAndStop("Feliz");
    hero->props().set("Expresion", "Asombrado");
    std::vector<std::string> lines;
    // The sink holds a reference to the local lines, so it has to be removed before the test
    // returns. Nothing between the two calls may leave the function early.
    rt::setLogSink([&](const std::string& line) { lines.push_back(line); });
    UpdateCharacterHeads();
    UpdateCharacterHeads();
    rt::setLogSink({});
    EXPECT_EQ(head->currentFrameLabel(), "Feliz");
    // gtest evaluates the streamed part only when the check fails, and then lines has at least one
    // entry for front() to return.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

class StopTest : public PresentationTest {};

TEST_F(StopTest, StoppingAllTasksCancelsTheDialogue) {
    auto block = std::make_shared<objBlock>("B1", "CURRENT_CHAR", "", "B");
    block->Texto = "Hola";
    AddBlock(block);
    objFriend* flow = Flow("HABLA");
    objTask* talk = Add(flow, "T1", "TALK", "", "B1");
    Prepare(flow);
    Frame(1, [&] { InitTasks(flow); });
    ASSERT_EQ(engine().DialogTask, talk);
    // Stopping goes through the same cancel as the player's, hence DIALOG_CANCELED, and needs no
    // frame to take effect. The frames run afterwards show that nothing still pending brings the
    // line back.
    StopAllTasks();
    EXPECT_EQ(talk->State, TASK_FINISHED);
    EXPECT_EQ(engine().DialogTask, nullptr);
    EXPECT_TRUE(HasAction("DIALOG_CANCELED"));
    EXPECT_EQ(engine().curFlowFriend, nullptr);
    Frame(3);
    EXPECT_FALSE(PopUpVisible());
}

}  // namespace
