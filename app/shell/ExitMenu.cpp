#include "app/shell/ExitMenu.h"

#include <string>

#include "app/shell/Config.h"
#include "app/shell/ShellClips.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/PauseControl.h"
#include "engine/persistence/Files.h"
#include "platform/Library.h"
#include "platform/Stage.h"

namespace app {

namespace {

// Where the continue button stands in the menu shown before play.
constexpr double kPreGameContinueY = 91;
// Between the last button and the toggles under it.
constexpr double kToggleGap = 15;

const char* const kCaptionedButtons[] = {"mcContinue", "mcSave", "mcSaveExit", "mcExit"};
const char* const kToggles[] = {"mcSonidoAmbiental", "mcEfectoSonido", "mcAutoSave"};

// An object and everything below it take no pointer.
void MakeBlind(rt::DisplayObject* object) {
    if (!object) return;
    object->setMouseEnabled(false);
    if (rt::Container* box = object->asContainer()) box->setMouseChildren(false);
}

void Show(rt::DisplayObject* object, bool visible) {
    if (object) object->setVisible(visible);
}

// A toggle's frame 2 is on, frame 1 off.
bool ToggleOn(rt::DisplayObject* toggle) {
    rt::Clip* clip = toggle ? toggle->asClip() : nullptr;
    return clip && clip->currentFrame() == 2;
}

void SetToggle(rt::DisplayObject* toggle, bool on) {
    if (rt::Clip* clip = toggle ? toggle->asClip() : nullptr) clip->gotoAndStop(on ? 2 : 1);
}

// The frame of the current language (or the label given), when the clip has it.
void ShowLanguage(rt::DisplayObject* object, const std::string& label) {
    rt::Clip* clip = object ? object->asClip() : nullptr;
    if (!clip) return;
    if (clip->hasLabel(label)) clip->gotoAndStop(label);
    else GotoLanguageFrame(clip, "ExitMenu");
}

bool GameRunning() {
    const Engine& e = engine();
    rt::DisplayObject* start = document().Root ? document().Root->getChildByName("mcComenzar") : nullptr;
    return e.GameState != Engine::GAME_NOT_STARTED && !(start && start->visible());
}

void EndApplication() {
    ::WriteLog("onExitClick", true);
    SaveLogFile();
    if (rt::Stage* stage = document().MainStage) stage->requestExit(0);
}

}  // namespace

ExitMenu* ExitMenu::Of(rt::DisplayObject* menu) {
    rt::Clip* clip = menu ? menu->asClip() : nullptr;
    return clip ? clip->behaviourAs<ExitMenu>() : nullptr;
}

void ExitMenu::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] {
        if (rt::DisplayObject* button = Part("mcContinue")) continueY_ = button->y();
        if (rt::DisplayObject* save = Part("mcSave")) buttonStep_ = save->y() - continueY_;
        toggleRows_.clear();
        for (const char* name : {"mcSonidoAmbiental", "mcAmbMusicLabel", "mcEfectoSonido", "mcSoundEffectsLabel",
                                 "mcAutoSave", "mcAutoSaveLabel"})
            if (rt::DisplayObject* part = Part(name)) toggleRows_.emplace_back(name, part->y());
        Init();
        clip_->stop();
    });
    auto op = [&clip, this](const char* name, void (ExitMenu::*fn)()) {
        clip.setOperation(name, [this, fn](const rt::List&) {
            (this->*fn)();
            return rt::Value();
        });
    };
    auto flag = [&clip, this](const char* name, void (ExitMenu::*fn)(bool)) {
        clip.setOperation(name, [this, fn](const rt::List& args) {
            (this->*fn)(!args.empty() && args[0].asBool());
            return rt::Value();
        });
    };
    op("Init", &ExitMenu::Init);
    op("AddExitListeners", &ExitMenu::AddExitListeners);
    op("RemoveExitListeners", &ExitMenu::RemoveExitListeners);
    op("ShowExitMenu", &ExitMenu::ShowExitMenu);
    op("ChangeLanguage", &ExitMenu::ChangeLanguage);
    op("MusicOn", &ExitMenu::MusicOn);
    flag("SetGameButtons", &ExitMenu::SetGameButtons);
    flag("ShowOptionToggles", &ExitMenu::ShowOptionToggles);
}

rt::DisplayObject* ExitMenu::Part(const char* name) const { return ChildOf(clip_, name); }

rt::Clip* ExitMenu::Panel() const { return ChildClipOf(clip_, "mcMovieConfirmMusic"); }

void ExitMenu::Wire(rt::DisplayObject* parent, const char* child, const char* handler, void (ExitMenu::*fn)()) {
    rt::DisplayObject* target = ChildOf(parent, child);
    if (!target) return;
    target->addEventListener(rt::events::Click, ClipListener(this, handler), [this, fn](rt::Event&) { (this->*fn)(); });
    target->setUseHandCursor(true);
}

void ExitMenu::Unwire(rt::DisplayObject* parent, const char* child, const char* handler) {
    if (rt::DisplayObject* target = ChildOf(parent, child))
        target->removeEventListener(rt::events::Click, ClipListener(this, handler));
}

void ExitMenu::Init() {
    Engine& e = engine();
    Show(Part("mcTextoZuvozPausa"), false);
    Show(Panel(), false);
    Show(Part("mcSaving"), false);
    MakeBlind(Part("mcSaving"));
    for (const char* name : kCaptionedButtons) {
        MakeBlind(ChildOf(Part(name), "mcTexto"));
        if (rt::DisplayObject* button = Part(name)) button->setUseHandCursor(true);
    }
    for (const char* name : kToggles) {
        if (rt::DisplayObject* toggle = Part(name)) {
            toggle->setUseHandCursor(true);
            if (rt::Container* box = toggle->asContainer()) box->setMouseChildren(false);
        }
    }
    SetToggle(Part("mcSonidoAmbiental"), e.AmbientMusicOn);
    SetToggle(Part("mcEfectoSonido"), e.SoundEffectsOn);
    SetToggle(Part("mcAutoSave"), e.AutoSave);
    for (const char* name : {"mcAmbMusicLabel", "mcSoundEffectsLabel", "mcAutoSaveLabel"}) MakeBlind(Part(name));
    // The confirmation panel: its backdrop takes stray clicks, its captions take none.
    if (rt::Clip* panel = Panel()) {
        Wire(panel, "mcNoActivate", "OnRejectMusicClick", &ExitMenu::OnRejectMusicClick);
        Wire(panel, "mcActivate", "OnConfirmMusicClick", &ExitMenu::OnConfirmMusicClick);
        if (rt::DisplayObject* backdrop = ChildOf(panel, "mcBackground"))
            backdrop->addEventListener(rt::events::Click, ClipListener(this, "OnPanelBackgroundClick"), [](rt::Event&) {});
        for (const char* name : {"mcActivate", "mcNoActivate"}) MakeBlind(ChildOf(ChildOf(panel, name), "mcTexto"));
        for (const char* name : {"mcTituloBateria", "mcConfirmAmbSound"}) MakeBlind(ChildOf(panel, name));
    }
    ChangeLanguage();
}

void ExitMenu::AddExitListeners() {
    Wire(clip_, "mcExit", "onExitClick", &ExitMenu::onExitClick);
    Wire(clip_, "mcSave", "OnSaveClick", &ExitMenu::OnSaveClick);
    Wire(clip_, "mcSaveExit", "OnSaveExitClick", &ExitMenu::OnSaveExitClick);
    Wire(clip_, "mcContinue", "OnContinueClick", &ExitMenu::OnContinueClick);
    // A click on the backdrop does nothing: it only keeps the click from what lies behind the menu.
    if (rt::DisplayObject* backdrop = Part("mcExitMovieBackground"))
        backdrop->addEventListener(rt::events::Click, ClipListener(this, "OnBackgroundClick"), [](rt::Event&) {});
    Wire(clip_, "mcSonidoAmbiental", "OnMusicClick", &ExitMenu::OnMusicClick);
    Wire(clip_, "mcEfectoSonido", "OnEffectsClick", &ExitMenu::OnEffectsClick);
    Wire(clip_, "mcAutoSave", "OnAutoSaveClick", &ExitMenu::OnAutoSaveClick);
}

void ExitMenu::RemoveExitListeners() {
    Unwire(clip_, "mcExit", "onExitClick");
    Unwire(clip_, "mcContinue", "OnContinueClick");
    Unwire(clip_, "mcSave", "OnSaveClick");
    Unwire(clip_, "mcSaveExit", "OnSaveExitClick");
    Unwire(clip_, "mcExitMovieBackground", "OnBackgroundClick");
}

void ExitMenu::SetGameButtons(bool on) {
    const bool storage = engine().LocalStorageEnabled;
    const Config& cfg = config();
    rt::DisplayObject* resume = Part("mcContinue");
    if (GameRunning()) {
        Show(resume, on);
        if (resume) resume->setY(continueY_);
        Show(Part("mcTextoZuvozPausa"), on);
        rt::DisplayObject* save = Part("mcSave");
        rt::DisplayObject* saveExit = Part("mcSaveExit");
        Show(save, storage && on);
        Show(saveExit, storage ? on : cfg.DirectStart && document().MobileVersion);
        // The shown buttons stand one under the other, without the gap of a hidden one.
        double y = continueY_;
        for (rt::DisplayObject* button : {save, saveExit}) {
            if (!button || !button->visible()) continue;
            y += buttonStep_;
            button->setY(y);
        }
        PlaceToggles(y);
        Show(Part("mcExit"), false);
        ShowOptionToggles(on);
        if (!storage && on) {
            Show(Part("mcAutoSave"), false);
            Show(Part("mcAutoSaveLabel"), false);
        }
    } else {
        Show(resume, true);
        if (resume) resume->setY(kPreGameContinueY);
        Show(Part("mcTextoZuvozPausa"), false);
        Show(Part("mcSave"), false);
        Show(Part("mcSaveExit"), false);
        Show(Part("mcExit"), true);
        ShowOptionToggles(on);
        if (rt::DisplayObject* exit = Part("mcExit")) PlaceToggles(exit->y());
    }
    // Without storage "save and exit" only leaves the game, and its caption says so.
    ShowLanguage(ChildOf(Part("mcSaveExit"), "mcTexto"), document().Language + (storage ? "" : "NoStorage"));
}

void ExitMenu::PlaceToggles(double lastButtonY) {
    const double top = lastButtonY + buttonStep_ + kToggleGap;
    for (const auto& [name, drawnY] : toggleRows_)
        if (rt::DisplayObject* part = Part(name)) part->setY(top + drawnY - toggleRows_.front().second);
}

void ExitMenu::ShowOptionToggles(bool show) {
    Show(Panel(), false);
    for (const char* name : {"mcSonidoAmbiental", "mcAmbMusicLabel", "mcEfectoSonido", "mcSoundEffectsLabel"})
        Show(Part(name), show);
    if (engine().LocalStorageEnabled) {
        Show(Part("mcAutoSave"), show);
        Show(Part("mcAutoSaveLabel"), show);
    }
}

void ExitMenu::ShowExitMenu() {
    Show(Panel(), false);
    clip_->setVisible(true);
    clip_->setAlpha(1);
    RemoveExitListeners();
    Show(Part("mcTextoZuvozPausa"), true);
    SetGameButtons(false);
    ShowOptionToggles(true);
    Show(Part("mcExit"), true);
    Wire(clip_, "mcExit", "onExitClick", &ExitMenu::onExitClick);
    Wire(clip_, "mcEfectoSonido", "OnEffectsClick", &ExitMenu::OnEffectsClick);
    Wire(clip_, "mcSonidoAmbiental", "OnMusicClick", &ExitMenu::OnMusicClick);
    Wire(clip_, "mcAutoSave", "OnAutoSaveClick", &ExitMenu::OnAutoSaveClick);
    Wire(clip_, "mcContinue", "OnContinueClick", &ExitMenu::OnContinueClick);
}

void ExitMenu::ChangeLanguage() {
    const std::string& language = document().Language;
    for (const char* name : {"mcSaving", "mcAmbMusicLabel", "mcSoundEffectsLabel", "mcAutoSaveLabel",
                             "mcTextoZuvozPausa"})
        ShowLanguage(Part(name), language);
    for (const char* name : {"mcContinue", "mcSave", "mcExit"}) ShowLanguage(ChildOf(Part(name), "mcTexto"), language);
    const bool storage = engine().LocalStorageEnabled;
    ShowLanguage(ChildOf(Part("mcSaveExit"), "mcTexto"), language + (storage ? "" : "NoStorage"));
    if (rt::Clip* panel = Panel()) {
        for (const char* name : {"mcActivate", "mcNoActivate"}) ShowLanguage(ChildOf(ChildOf(panel, name), "mcTexto"), language);
        for (const char* name : {"mcConfirmAmbSound", "mcTituloBateria"}) ShowLanguage(ChildOf(panel, name), language);
    }
}

void ExitMenu::MusicOn() {
    SetToggle(Part("mcSonidoAmbiental"), true);
    engine().AmbientMusicOn = true;
    SaveSettings();
}

void ExitMenu::OnContinueClick() { HandleBackPressed(); }

void ExitMenu::RequestSave(bool exitAfter) {
    Engine& e = engine();
    if (e.SaveRequested) return;
    if (!exitAfter)
        if (rt::Stage* stage = document().MainStage) stage->setFrameRate(document().DefaultFrameRate);
    RemoveExitListeners();
    Show(Part("mcSaving"), true);
    SetGameButtons(false);
    e.SaveStep = 0;
    e.SaveRequested = true;
    if (exitAfter) e.ExitAfterSave = true;
}

void ExitMenu::OnSaveClick() { RequestSave(false); }

void ExitMenu::OnSaveExitClick() {
    if (!engine().LocalStorageEnabled) {
        EndApplication();
        return;
    }
    RequestSave(true);
}

void ExitMenu::onExitClick() { EndApplication(); }

void ExitMenu::OnMusicClick() {
    rt::DisplayObject* toggle = Part("mcSonidoAmbiental");
    if (!ToggleOn(toggle)) {
        Show(Panel(), true);  // switching music on is confirmed first
        return;
    }
    SetToggle(toggle, false);
    engine().AmbientMusicOn = false;
    SaveSettings();
}

void ExitMenu::OnEffectsClick() {
    rt::DisplayObject* toggle = Part("mcEfectoSonido");
    const bool on = !ToggleOn(toggle);
    SetToggle(toggle, on);
    engine().SoundEffectsOn = on;
    if (GameRunning()) SetScenesVolume(on ? 1 : 0);
    SaveSettings();
}

void ExitMenu::OnAutoSaveClick() {
    rt::DisplayObject* toggle = Part("mcAutoSave");
    const bool on = !ToggleOn(toggle);
    SetToggle(toggle, on);
    engine().AutoSave = on;
    SaveSettings();
}

void ExitMenu::OnConfirmMusicClick() {
    ::WriteLog("CONFIRMACION DE MUSICA AMBIENTAL - ACTIVAR!!!!");
    Show(Panel(), false);
    MusicOn();
}

void ExitMenu::OnRejectMusicClick() {
    ::WriteLog("CONFIRMACION DE MUSICA AMBIENTAL - NO ACTIVAR!!!!");
    Show(Panel(), false);
}

void RegisterExitMenuBehaviour() {
    rt::Library::registerBehaviour("mcExitMovie_52", [] { return std::make_unique<ExitMenu>(); });
}

}  // namespace app
