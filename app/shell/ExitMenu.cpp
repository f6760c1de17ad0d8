#include "app/shell/ExitMenu.h"

#include <algorithm>
#include <string>

#include "app/shell/Config.h"
#include "app/shell/ShellClips.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PauseControl.h"
#include "engine/persistence/Files.h"
#include "platform/Library.h"
#include "platform/Stage.h"

namespace app {

namespace {

// Where the continue button stands in the menu shown before play.
constexpr double kPreGameContinueY = 91;
// Between the last button and the toggles under it, and between the toggles and the exit button.
constexpr double kToggleGap = 15;
// From the top of a toggle row to the top of the next.
constexpr double kTogglePitch = 45;
// Between the panel's edge and what it holds.
constexpr double kPanelMargin = 20;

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

// The menu is drawn in Spanish and English: the other languages read its English frames. A caption without
// either is an art fault, logged.
void ShowLanguage(rt::DisplayObject* object, const std::string& variant = "") {
    rt::Clip* clip = object ? object->asClip() : nullptr;
    if (clip && !ShowLanguageFrame(clip, variant)) GotoLanguageFrame(clip, "ExitMenu");
}

// Without storage "save and exit" only leaves the game, and its caption says so.
const char* SaveExitVariant() { return engine().LocalStorageEnabled ? "" : "NoStorage"; }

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
        if (!measured_) MeasureDrawnLayout();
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
    op("ShowSaveFailed", &ExitMenu::ShowSaveFailed);
    flag("SetGameButtons", &ExitMenu::SetGameButtons);
    flag("ShowOptionToggles", &ExitMenu::ShowOptionToggles);
    flag("ShowSaving", &ExitMenu::ShowSaving);
}

// Once: the layout moves these parts, and the menu comes back to its frame 1 at every pause.
void ExitMenu::MeasureDrawnLayout() {
    measured_ = true;
    if (rt::DisplayObject* button = Part("mcContinue")) continueY_ = button->y();
    headingY_ = continueY_;
    if (rt::DisplayObject* heading = Part("mcTextoZuvozPausa")) headingY_ = heading->y();
    if (rt::DisplayObject* save = Part("mcSave")) buttonStep_ = save->y() - continueY_;
    toggleRows_.clear();
    for (const char* name : {"mcSonidoAmbiental", "mcAmbMusicLabel", "mcEfectoSonido", "mcSoundEffectsLabel",
                             "mcAutoSave", "mcAutoSaveLabel"})
        if (rt::DisplayObject* part = Part(name)) toggleRows_.emplace_back(name, part->y());
    if (rt::DisplayObject* panel = Part("mcPanel")) {
        const rt::Rect drawn = panel->getRect(clip_);
        panelTop_ = (drawn.y - panel->y()) / panel->scaleY();
        panelHeight_ = drawn.height / panel->scaleY();
    }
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
    Show(Part("mcTextoZuvozPausa"), false);
    Show(Panel(), false);
    Show(Part("mcSaving"), false);
    Show(Part("mcSaveFailed"), false);
    for (const char* name : {"mcSaving", "mcSaveFailed"}) MakeBlind(Part(name));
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
    ShowSettings();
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
    HideSaveFailed();
    Unwire(clip_, "mcExit", "onExitClick");
    Unwire(clip_, "mcContinue", "OnContinueClick");
    Unwire(clip_, "mcSave", "OnSaveClick");
    Unwire(clip_, "mcSaveExit", "OnSaveExitClick");
    Unwire(clip_, "mcExitMovieBackground", "OnBackgroundClick");
}

// The toggles show what the settings hold. Frame 1 ran before the settings were read, and the menu stays
// on it: every opening comes through SetGameButtons, which shows them again.
void ExitMenu::ShowSettings() {
    const Engine& e = engine();
    SetToggle(Part("mcSonidoAmbiental"), e.AmbientMusicOn);
    SetToggle(Part("mcEfectoSonido"), e.SoundEffectsOn);
    SetToggle(Part("mcAutoSave"), e.AutoSave);
}

void ExitMenu::SetGameButtons(bool on) {
    ShowSettings();
    const bool storage = engine().LocalStorageEnabled;
    const Config& cfg = config();
    running_ = GameRunning();
    if (running_) {
        Show(Part("mcContinue"), on);
        Show(Part("mcTextoZuvozPausa"), on);
        Show(Part("mcSave"), storage && on);
        Show(Part("mcSaveExit"), storage ? on : cfg.DirectStart && document().MobileVersion);
        Show(Part("mcExit"), false);
        ShowOptionToggles(on);
        if (!storage && on) {
            Show(Part("mcAutoSave"), false);
            Show(Part("mcAutoSaveLabel"), false);
        }
    } else {
        Show(Part("mcContinue"), true);
        // The heading says the game is paused also before play (loading counts as play to come).
        Show(Part("mcTextoZuvozPausa"), true);
        Show(Part("mcSave"), false);
        Show(Part("mcSaveExit"), false);
        Show(Part("mcExit"), true);
        ShowOptionToggles(on);
    }
    ShowLanguage(ChildOf(Part("mcSaveExit"), "mcTexto"), SaveExitVariant());
    Layout();
}

// Continue where the set puts it with the heading above it, the shown buttons and the failure message one
// under the other without the gap of a hidden one, the toggles under them, and before play the exit button
// last: far from where either set's Continue stands, so that a tap by habit never leaves the program.
void ExitMenu::Layout() {
    if (!measured_) return;
    const double continueY = running_ ? continueY_ : kPreGameContinueY;
    if (rt::DisplayObject* heading = Part("mcTextoZuvozPausa")) heading->setY(continueY - (continueY_ - headingY_));
    if (rt::DisplayObject* resume = Part("mcContinue")) resume->setY(continueY);
    double y = continueY;
    for (const char* name : {"mcSave", "mcSaveExit", "mcSaveFailed"}) {
        rt::DisplayObject* part = Part(name);
        if (!part || !part->visible()) continue;
        y += buttonStep_;
        part->setY(y);
    }
    const double top = y + buttonStep_ + kToggleGap;
    double below = y + buttonStep_;  // where the next row may start
    for (const auto& [name, drawnY] : toggleRows_) {
        rt::DisplayObject* part = Part(name);
        if (!part) continue;
        part->setY(top + drawnY - toggleRows_.front().second);
        if (part->visible()) below = std::max(below, part->y() + kTogglePitch + kToggleGap);
    }
    if (rt::DisplayObject* exit = Part("mcExit"); exit && (!running_ || exit->visible())) exit->setY(below);
    FitPanel();
}

// The panel reaches from the first shown part to the last, with its margin (its drawing is stretched).
void ExitMenu::FitPanel() {
    rt::DisplayObject* panel = Part("mcPanel");
    if (!panel || panelHeight_ <= 0) return;
    double top = 0, bottom = 0;
    bool any = false;
    for (const char* name : {"mcTextoZuvozPausa", "mcContinue", "mcSave", "mcSaveExit", "mcExit", "mcSaveFailed",
                             "mcSaving", "mcSonidoAmbiental", "mcAmbMusicLabel", "mcEfectoSonido",
                             "mcSoundEffectsLabel", "mcAutoSave", "mcAutoSaveLabel"}) {
        rt::DisplayObject* part = Part(name);
        if (!part || !part->visible()) continue;
        const rt::Rect r = part->getRect(clip_);
        top = any ? std::min(top, r.y) : r.y;
        bottom = any ? std::max(bottom, r.y + r.height) : r.y + r.height;
        any = true;
    }
    panel->setVisible(any);
    if (!any) return;
    const double scale = (bottom - top + 2 * kPanelMargin) / panelHeight_;
    panel->setScaleY(scale);
    panel->setY(top - kPanelMargin - panelTop_ * scale);
}

// After a failed save the player may still leave, knowingly: the running game's set offers Exit too, under
// the toggles, while the message says why Exit does not save.
void ExitMenu::ShowSaveFailed() {
    rt::DisplayObject* message = Part("mcSaveFailed");
    if (!message) return;
    ShowLanguage(message);
    message->setVisible(true);
    Show(Part("mcExit"), true);
    Layout();
}

void ExitMenu::ShowSaving(bool show) {
    Show(Part("mcSaving"), show);
    Layout();
}

void ExitMenu::HideSaveFailed() {
    rt::DisplayObject* message = Part("mcSaveFailed");
    if (!message || !message->visible()) return;
    message->setVisible(false);
    if (running_) Show(Part("mcExit"), false);
    Layout();
}

void ExitMenu::ShowOptionToggles(bool show) {
    Show(Panel(), false);
    for (const char* name : {"mcSonidoAmbiental", "mcAmbMusicLabel", "mcEfectoSonido", "mcSoundEffectsLabel"})
        Show(Part(name), show);
    if (engine().LocalStorageEnabled) {
        Show(Part("mcAutoSave"), show);
        Show(Part("mcAutoSaveLabel"), show);
    }
    Layout();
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
    for (const char* name : {"mcSaving", "mcSaveFailed", "mcAmbMusicLabel", "mcSoundEffectsLabel",
                             "mcAutoSaveLabel", "mcTextoZuvozPausa"})
        ShowLanguage(Part(name));
    for (const char* name : {"mcContinue", "mcSave", "mcExit"}) ShowLanguage(ChildOf(Part(name), "mcTexto"));
    ShowLanguage(ChildOf(Part("mcSaveExit"), "mcTexto"), SaveExitVariant());
    if (rt::Clip* panel = Panel()) {
        for (const char* name : {"mcActivate", "mcNoActivate"}) ShowLanguage(ChildOf(ChildOf(panel, name), "mcTexto"));
        for (const char* name : {"mcConfirmAmbSound", "mcTituloBateria"}) ShowLanguage(ChildOf(panel, name));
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
    SetGameButtons(false);
    ShowSaving(true);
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
    engine().StoppedMusic.reset();  // switched on again, the music starts from its beginning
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
