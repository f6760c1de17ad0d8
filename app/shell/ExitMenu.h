#pragma once
// The pause and exit menu, the root's `mcExit` (class mcExitMovie_52): continue, save, save and exit, exit,
// three toggles (ambient music, sound effects, auto-save) written to the settings at once, the saving
// label, a backdrop that takes every stray click, and the music confirmation panel. The engine opens and
// closes it (engine/core/PauseControl.h) through the operations this behaviour puts on the clip: Init,
// AddExitListeners, RemoveExitListeners, SetGameButtons (on), ShowOptionToggles (show), ShowSaving (show),
// ShowExitMenu, ChangeLanguage, MusicOn, ShowSaveFailed. It shows two button sets: one for a running game, one before
// play, and sizes its panel to what it shows.
#include <utility>
#include <vector>

#include "platform/Display.h"

namespace app {

class ExitMenu : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;

    void Init();
    void AddExitListeners();
    void RemoveExitListeners();
    void SetGameButtons(bool on);
    void ShowOptionToggles(bool show);
    void ShowExitMenu();
    // Every caption and text of the menu and its panel shows the frame of the current language.
    void ChangeLanguage();
    void MusicOn();
    // The message that the save failed, with Exit (leaving without saving) beside it in the running game's
    // set; both stay until the menu closes or a save starts again.
    void ShowSaveFailed();
    // The saving label, with the panel laid out around what the menu then shows.
    void ShowSaving(bool show);

    void OnContinueClick();
    void OnSaveClick();
    void OnSaveExitClick();
    void onExitClick();
    void OnMusicClick();
    void OnEffectsClick();
    void OnAutoSaveClick();
    void OnConfirmMusicClick();
    void OnRejectMusicClick();

    // The menu of this run (the behaviour of the root's mcExit), or null.
    static ExitMenu* Of(rt::DisplayObject* menu);

private:
    rt::Clip* clip_ = nullptr;
    bool measured_ = false;
    bool running_ = false;    // the button set shown is the running game's
    double continueY_ = 0;    // where the continue button is drawn
    double headingY_ = 0;     // where the heading is drawn
    double buttonStep_ = 55;  // from one drawn button to the next
    double panelTop_ = 0, panelHeight_ = 0;  // of the panel's own drawing
    // The toggles and their labels with their drawn heights; they stand under the last shown button.
    std::vector<std::pair<const char*, double>> toggleRows_;
    void MeasureDrawnLayout();
    void ShowSettings();
    rt::DisplayObject* Part(const char* name) const;
    rt::Clip* Panel() const;
    void Wire(rt::DisplayObject* parent, const char* child, const char* handler, void (ExitMenu::*fn)());
    void Unwire(rt::DisplayObject* parent, const char* child, const char* handler);
    void RequestSave(bool exitAfter);
    void Layout();
    void FitPanel();
    void HideSaveFailed();
};

void RegisterExitMenuBehaviour();

}  // namespace app
