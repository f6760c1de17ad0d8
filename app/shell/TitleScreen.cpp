#include "app/shell/TitleScreen.h"

#include <cmath>
#include <exception>
#include <memory>

#include "app/shell/Config.h"
#include "app/shell/Main.h"
#include "app/shell/SharePopUp.h"
#include "app/shell/ShellClips.h"
#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "engine/presentation/Languages.h"
#include "platform/Library.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Web.h"

namespace app {

namespace {

constexpr int kLanguageButtons = 10;
// Minutes after which an English player is asked again for the language.
constexpr double kAskAfterMinutes = 5;

// The answer of a script of the hosting page, unset when it gives none or the call fails.
rt::Value CallPage(const std::string& function) {
    auto& page = rt::services().page;
    if (!page) return {};
    try {
        return page->call(function, {rt::Value("browser")});
    } catch (const std::exception&) {
        return {};
    }
}

// Captions lie over their buttons: they must let the pointer through.
void MakeBlind(rt::DisplayObject* object) {
    if (!object) return;
    object->setMouseEnabled(false);
    if (auto* container = object->asContainer()) container->setMouseChildren(false);
}

objLanguage* LanguageNumbered(int number) {
    for (objLanguage* lang : engine().Languages)
        if (lang->Num == number) return lang;
    return nullptr;
}

// The number after "btn" in a button's name; 0 when the rest is not a plain number.
int ButtonNumber(const std::string& name) {
    if (name.rfind("btn", 0) != 0 || name.size() == 3 || name.size() > 6) return 0;
    int number = 0;
    for (size_t i = 3; i < name.size(); ++i) {
        if (name[i] < '0' || name[i] > '9') return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

}  // namespace

void TitleScreen::bind(rt::Clip& clip) {
    clip_ = &clip;
    clip.addFrameScript(1, [this] { IntroPage(); });
    clip.addFrameScript(2, [this] { ConfirmationPage(); });
    clip.addFrameScript(3, [this] { InstructionsPage(); });
    clip.addFrameScript(4, [this] { LanguagePage(); });
    clip.addFrameScript(6, [this] { IncompatiblePage(); });
}

// ---- Intro ----

void TitleScreen::IntroPage() {
    WriteLog("Entra a Logic de Presentation");
    // After a refused load the menu would offer the refused game again: its page is the only way on.
    if (rt::Clip* root = document().Root.get(); root && Truthy(root->props().get("LoadAborted"))) {
        clip_->gotoAndStop("Incompatible");
        return;
    }
    Config& cfg = config();
    if (document().Language != "English" || !cfg.AskLanguage) {
        Init();
        return;
    }
    double minutes = 20;  // without page scripts
    if (cfg.ScriptsSupported) {
        MiliSegundos = CallPage("GetTimeEn");
        WriteLog("MiliSegundos=" + ToText(MiliSegundos));
        double ms = ToNumber(MiliSegundos);
        // An answer that is no time counts as no answer.
        if (!MiliSegundos.isUnset() && std::isfinite(ms)) {
            WriteLog("GETTIME_EN");
            WriteLog("MiliSegundosEn=" + ToText(MiliSegundos));
            minutes = ms == 0 ? 10 : ms / 1000 / 60;
            WriteLog("MINUTOS DESDE LA ULTIMA CARGA DEL ULTIMO IDIOMA=" + NumberToText(minutes));
        } else {
            minutes = 10;
        }
    }
    MinutesSinceLanguage = minutes;
    cfg.AskLanguage = false;  // asked at most once per run
    if (minutes > kAskAfterMinutes) clip_->gotoAndStop("Language");
    else Init();
}

void TitleScreen::Init() {
    clip_->stop();
    SaveTimeEn();
    ShowLanguageFrames(clip_);
    SetVisible(RootChild("mcSetupGame"), true);
    Engine& e = engine();
    for (const char* caption : {"mcTextoBotonJugar", "mcTextoBotonContinuarZuvoz", "mcTextoNuevoZuvoz"})
        MakeBlind(ChildOf(clip_, caption));
    if (e.nSavedGames == 1) {
        SetVisible(ChildOf(clip_, "mcTextoBotonJugar"), false);
    } else {
        for (const char* name : {"mcTextoBotonContinuarZuvoz", "btnMainNuevoZuvoz", "mcTextoNuevoZuvoz"})
            SetVisible(ChildOf(clip_, name), false);
    }
    if (auto* language = ChildOf(clip_, "mcIdiomas")) {
        if (auto* container = language->asContainer()) container->setMouseChildren(false);
    }
    WireClick(clip_, "mcIdiomas", "OnLanguageButtonClick", [this](rt::Event&) { OnLanguageButtonClick(); });
    WireClick(clip_, "btnMainJugar", "onPlayClick", [this](rt::Event&) { onPlayClick(); });
    WireClick(clip_, "btnMainNuevoZuvoz", "OnNewGameClick", [this](rt::Event&) { OnNewGameClick(); });
    WriteLog("Se inicia la música de intro");
    rt::Clip* root = document().Root.get();
    WriteLog("Main.Root.SonidoIntro=" + ToText(root ? root->props().get("SonidoIntro") : rt::Value()));
    PlayIntroMusic();
}

void TitleScreen::SaveTimeEn() {
    if (!config().ScriptsSupported) return;
    WriteLog("SAVE_TIME_EN");
    CallPage("SaveTimeEn");
}

void TitleScreen::onPlayClick() {
    Engine& e = engine();
    // No page of another version from the stamp alone: a save killed before its stamp was written leaves a
    // whole slot of this build with no stamp or an older one. The load checks the slot itself, and one that
    // does not fit ends on the "Incompatible" page.
    WriteLog("Engine.nSavedGames=" + std::to_string(e.nSavedGames));
    e.LoadSavedGame = e.nSavedGames > 0;
    ReplaceSavedGame = false;
    clip_->gotoAndStop("Instructions");
}

void TitleScreen::OnNewGameClick() { clip_->gotoAndStop("Confirmacion"); }

void TitleScreen::OnLanguageButtonClick() { clip_->gotoAndStop("Language"); }

// ---- Confirmation ----

void TitleScreen::ConfirmationPage() {
    clip_->stop();
    ShowLanguageFrames(clip_);
    for (const char* name : {"mcConfirmacionSI", "mcConfirmacionNO"})
        if (auto* button = ChildOf(clip_, name); button && button->asContainer())
            button->asContainer()->setMouseChildren(false);
    WireClick(clip_, "mcConfirmacionSI", "OnConfirmYesClick", [this](rt::Event&) { OnConfirmYesClick(); });
    WireClick(clip_, "mcConfirmacionNO", "OnConfirmNoClick", [this](rt::Event&) { OnConfirmNoClick(); });
}

void TitleScreen::OnConfirmYesClick() {
    engine().LoadSavedGame = false;
    ReplaceSavedGame = true;
    clip_->gotoAndStop("Instructions");
}

void TitleScreen::OnConfirmNoClick() { clip_->gotoAndStop("Intro"); }

// ---- Instructions ----

void TitleScreen::InstructionsPage() {
    clip_->stop();
    ShowLanguageFrames(clip_);
    SaveSettings();
    MakeBlind(ChildOf(clip_, "mcTextoContinuar"));
    WireClick(clip_, "btnMainContinuar", "OnInstructionsContinueClick",
              [this](rt::Event&) { OnInstructionsContinueClick(); });
}

void TitleScreen::OnInstructionsContinueClick() {
    Engine& e = engine();
    if (!e.LocalStorageEnabled) {
        // Without its folders every later write would fail: storage goes on only once they exist.
        std::string error;
        if (InitStorageFolders(&error)) {
            e.LocalStorageEnabled = true;
        } else {
            WriteLog("WARNING: el almacenamiento sigue apagado: " + error);
        }
    }
    if (ReplaceSavedGame) {
        DeleteSavedGame();
        ReplaceSavedGame = false;
    }
    if (Main* main = Main::Instance()) main->GotoBeginGame();
}

// ---- Language ----

void TitleScreen::LanguagePage() {
    clip_->stop();
    config().AskLanguage = false;
    ShowLanguageFrames(clip_);
    objLanguage* current = FindLanguage(document().Language);
    LanguageIndex = current ? current->Num : 0;
    if (rt::Clip* highlight = ChildClipOf(clip_, "mcLanguages")) {
        highlight->setMouseEnabled(false);
        highlight->setVisible(LanguageIndex > 0);
        if (LanguageIndex > 0) highlight->gotoAndStop(LanguageIndex);
        else highlight->stop();
    }
    SelectedLanguage = LanguageIndex;
    for (int n = 1; n <= kLanguageButtons; ++n) {
        const std::string name = "btn" + std::to_string(n);
        WireClick(clip_, name, "ChangeLanguage", [this, name](rt::Event&) { ChangeLanguage(name); });
    }
}

void TitleScreen::ChangeLanguage(const std::string& buttonName) {
    int number = ButtonNumber(buttonName);
    if (!LanguageNumbered(number)) {
        WriteLog("WARNING: el botón " + buttonName + " no corresponde a ningún idioma");
        return;
    }
    SelectedLanguage = number;
    ApplyLanguage();
}

void TitleScreen::ApplyLanguage() {
    objLanguage* lang = LanguageNumbered(SelectedLanguage);
    if (!lang) return;
    Document& doc = document();
    std::string page = GamePageURL(lang->Name);
    WriteLog("Language page=" + page);
    if (!doc.MobileVersion && doc.OnOwnSite && lang->Name != doc.Language) {
        // The hosting page reloads the game in the chosen language.
        Web::getURL(page, "_parent");
        return;
    }
    doc.Language = lang->Name;
    RelabelPauseMenu();
    clip_->gotoAndStop("Intro");
}

// ---- Incompatible ----

void TitleScreen::IncompatiblePage() {
    clip_->stop();
    ShowLanguageFrames(clip_);
    MakeBlind(ChildOf(clip_, "mcTextoSalir"));
    WireClick(clip_, "btnMainContinuar", "onIncompatibleContinueClick",
              [this](rt::Event&) { onIncompatibleContinueClick(); });
}

// The page follows a refused load only (the root's LoadAborted); the refused slot is kept aside, so the next
// start offers a new game.
void TitleScreen::onIncompatibleContinueClick() {
    WriteLog("Salimos del zuvoz porque debemos abortar a la mala", true);
    SaveLogFile();
    if (rt::Stage* stage = clip_->stage()) stage->requestExit(0);
}

// ---- Language-frame clips and the setup button ----

namespace {

// Shows the frame labelled with the current language when its frame 1 runs.
class LanguageFrameClip : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override {
        rt::Clip* self = &clip;
        clip.addFrameScript(1, [self] {
            self->stop();
            self->gotoAndStop(document().Language);
        });
    }
};

// Frame 1 holds the layout for Spanish and English, frame 2 the one for every other language.
class LayoutByLanguage : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override {
        rt::Clip* self = &clip;
        clip.addFrameScript(1, [self] {
            const std::string& language = document().Language;
            if (language == "Spanish" || language == "English") self->stop();
            else self->gotoAndStop(2);
        });
    }
};

// The setup button hides itself in the installed application outside test builds; the title menu and the
// game frame show it again.
class SetupButton : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override {
        rt::Clip* self = &clip;
        clip.addFrameScript(1, [self] {
            const Document& doc = document();
            if (doc.MobileVersion && !doc.TestVersion) self->setVisible(false);
        });
    }
};

}  // namespace

void RegisterTitleBehaviours() {
    rt::Library::registerBehaviour("mcPresentation_19", [] { return std::make_unique<TitleScreen>(); });
    for (const char* linkage : {"ComenzarTarvo_311", "mcInstructions_36", "mcAutoSavelLabel_56"})
        rt::Library::registerBehaviour(linkage, [] { return std::make_unique<LanguageFrameClip>(); });
    for (const char* linkage : {"mcMenuItem_286", "symbOption_280"})
        rt::Library::registerBehaviour(linkage, [] { return std::make_unique<LayoutByLanguage>(); });
    rt::Library::registerBehaviour("mcSetupGame_79", [] { return std::make_unique<SetupButton>(); });
}

}  // namespace app
