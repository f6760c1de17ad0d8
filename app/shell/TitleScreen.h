#pragma once
// The title screen (the root's `mcPresentation` on its title frame "BeginGame2"): play or continue, a new
// game with confirmation, the instructions page from which the game starts, the language page, and the
// page for a saved game that cannot be continued. Also the small clips that show the page of the current
// language, and the setup button's clip.
#include <string>

#include "platform/Display.h"
#include "platform/Value.h"

namespace app {

class TitleScreen : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override;

    // ---- Pages (frame scripts) ----
    // "Intro": asks once per run for the language when it is English, else builds the menu.
    void IntroPage();
    void ConfirmationPage();
    void InstructionsPage();
    void LanguagePage();
    void IncompatiblePage();

    // ---- The menu ----
    void Init();
    // Lets the hosting page record the moment of this load (only when the page runs scripts).
    void SaveTimeEn();
    void onPlayClick();
    void OnNewGameClick();
    void OnLanguageButtonClick();
    void OnConfirmYesClick();
    void OnConfirmNoClick();
    // The instructions' continue: storage on (its folders prepared first), then the game frame.
    void OnInstructionsContinueClick();
    void onIncompatibleContinueClick();
    // A language button: its number is the part of its name after "btn".
    void ChangeLanguage(const std::string& buttonName);
    void ApplyLanguage();

    // ---- Fields ----
    rt::Value MiliSegundos;           // the page's answer to the time query
    double MinutesSinceLanguage = 0;  // minutes since the last load in the last language
    int SelectedLanguage = 0;
    int LanguageIndex = 0;
    // A new game was chosen over the saved one: the saved game is deleted when the game starts, so a
    // player who leaves before that keeps it.
    bool ReplaceSavedGame = false;

private:
    rt::Clip* clip_ = nullptr;
};

void RegisterTitleBehaviours();

}  // namespace app
