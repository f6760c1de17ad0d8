/*
 * Builds the scene the presentation tests share and plays frames on it. Set-up extends the flow
 * fixture with a hero as the room's active character and a dialogue window of three option slots,
 * then hands the window to the engine. Frame advances the counters before flows, dialogues and
 * panel texts are processed, so the tests can count frames exactly. The accessors use a looked-up
 * child at once, so the named clip must exist.
 */
#include "PresentationFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/DialogManager.h"
#include "engine/presentation/DialogWindow.h"
#include "engine/presentation/FrameHooks.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace presentation_test {

void PresentationTest::SetUp() {
    FlowTest::SetUp();
    Engine& e = engine();
    // As after engine start: no panel text is counting.
    e.curDelayTexto = e.curDelay + 1;
    // A counter above its delay also fails the "less than" tests in Frame, so it stays put until a
    // text is shown.
    e.curDelayTextoFreeFlow = e.curDelayFreeFlow + 1;
    rt::DisplayObject* roomClip = doc.root->getChildByName("mcCuartoPrueba");
    hero = fixtures::AddClip(roomClip, "mcHeroe");
    hero->setX(380);
    hero->setY(300);
    fixtures::AddBoxClip(hero, "mcGraph", 0, 0, 40, 100);
    fixtures::AddClip(hero, "mcCabeza", 3, {"Normal", "Feliz", "Triste"});
    heroItem = AddItem(rt::Value("mcHeroe"), "HEROE", "W", rt::Value(""));
    BuildItemIndex();
    room->Personaje = std::static_pointer_cast<rt::Clip>(hero->self());
    room->CurCharacterItem = heroItem;

    window = doc.Child("mcDialogWindow");
    for (int i = 1; i <= 3; ++i) {
        rt::Clip* slot = fixtures::AddClip(window, "mcOption" + std::to_string(i), 5);
        auto field = rt::makeTextField();
        field->setName("txtOpcion");
        slot->addChild(field);
        fixtures::AddClip(slot, "mcCheck");
        fixtures::AddBoxClip(window, "mcOption" + std::to_string(i) + "Button", 0, 30.0 * i, 300, 25);
        SetupOptionButton(slot, 3, 4);  // as the window set-up of the loader does
        slot->gotoAndStop(3);
    }
    SetDialogWindow(std::static_pointer_cast<rt::Clip>(window->self()));
    CreateDialogManager();
}

void PresentationTest::Frame(int frames, const std::function<void()>& during) {
    Engine& e = engine();
    for (int i = 0; i < frames; ++i) {
        if (e.DialogTask) {
            DialogTimerTick();
        } else {
            // A counter moves only while its pop-up is up, a task is recorded for it and the delay
            // is not reached; it therefore stops at curDelay. During a dialogue neither counter
            // moves here.
            if (PopUpVisible("mcPopUp") && e.PanelTask && e.curDelayTexto < e.curDelay) ++e.curDelayTexto;
            if (PopUpVisible("mcPopUp2") && e.PanelTaskFreeFlow && e.curDelayTextoFreeFlow < e.curDelayFreeFlow)
                ++e.curDelayTextoFreeFlow;
        }
        ++e.NewVersion;
        ProcessFlows();
        // Runs in the first frame only, after ProcessFlows, so a text started here is not counted
        // until the next frame: one with a delay of 30 is gone after 30 further frames.
        if (during && i == 0) during();
        ProcessDialogs();
        CheckPanelDelay();
    }
}

std::string PresentationTest::PopUpText(const std::string& popUp) const {
    auto* clip = doc.root->getChildByName(popUp)->asContainer();
    return clip->getChildByName("txtPopUp")->asTextField()->text();
}

bool PresentationTest::PopUpVisible(const std::string& popUp) const {
    return doc.root->getChildByName(popUp)->visible();
}

rt::Clip* PresentationTest::Slot(int n) const {
    return window->getChildByName("mcOption" + std::to_string(n))->asClip();
}

std::string PresentationTest::SlotText(int n) const {
    return Slot(n)->getChildByName("txtOpcion")->asTextField()->text();
}

}  // namespace presentation_test
