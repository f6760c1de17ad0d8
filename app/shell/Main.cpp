/*
 * Drives the application from start to end through scripts on the root clip's frames.
 * OnAddedToStage publishes the root and stage to the shared document; frame 1 applies
 * configuration and language, frame 2 links the engine and loads storage and settings, frame 4
 * picks where to go, frames 5 and 7 prepare the screens up to InitEngine, and frame 9 turns mcExit
 * into an exit button. Child lookups go through the document's root, so they find nothing before
 * OnAddedToStage. The document holds copies of the static switches, which must be renewed after a
 * change.
 */
#include "app/shell/Main.h"

#include <exception>

#include "app/shell/AdGlue.h"
#include "app/shell/Config.h"
#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/GameLife.h"
#include "engine/core/Input.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/MainLoop.h"
#include "engine/persistence/Files.h"
#include "engine/persistence/SavedGame.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/presentation/Hints.h"
#include "engine/presentation/Languages.h"
#include "engine/world/Groups.h"
#include "engine/world/Pools.h"
#include "platform/HostOptions.h"
#include "platform/LogSink.h"
#include "platform/Services.h"
#include "platform/Stage.h"
#include "platform/Web.h"

namespace app {

namespace {

Main* gInstance = nullptr;

// The listener identity of a shell handler.
rt::ListenerId ShellListener(const std::string& name) {
    // The address of this variable, not its value, marks a listener as the shell's; two calls with
    // the same name give the same identity.
    static const char owner = 0;
    return {&owner, name};
}

rt::DisplayObject* Child(const std::string& name) {
    auto root = Main::Root();
    return root ? root->getChildByName(name) : nullptr;
}

void Hide(const std::string& name) {
    if (auto* child = Child(name)) child->setVisible(false);
}

std::shared_ptr<rt::Clip> ChildClip(const std::string& name) {
    auto* child = Child(name);
    // The asClip test must come first, since static_pointer_cast checks nothing; an absent child
    // and one of another kind both give null.
    if (!child || !child->asClip()) return nullptr;
    return std::static_pointer_cast<rt::Clip>(child->self());
}

// Makes an object and everything below it blind to the pointer.
void MakeBlind(rt::DisplayObject* object) {
    // A null object is let through so that callers can pass a lookup's result without testing it.
    if (!object) return;
    object->setMouseEnabled(false);
    if (auto* container = object->asContainer()) {
        container->setMouseChildren(false);
        for (const auto& child : container->children()) MakeBlind(child.get());
    }
}

// A clip that acts as a button: hand cursor, and `handler` on `type`.
void MakeButton(rt::DisplayObject* object, const std::string& type, const rt::ListenerId& id, rt::Listener handler) {
    if (!object) return;
    object->setUseHandCursor(true);
    object->addEventListener(type, id, std::move(handler));
}

// A click that calls a named operation of the root (the content's handlers), when the root carries it.
void WireToRootOperation(const std::string& buttonName, const std::string& operation) {
    auto* button = Child(buttonName);
    if (!button) return;
    button->addEventListener(rt::events::Click, ShellListener(operation), [operation](rt::Event&) {
        // Root and operation are looked up at click time, so an operation set after the wiring
        // still runs, and an absent one makes the click do nothing.
        auto root = Main::Root();
        if (root && root->hasOperation(operation)) root->callOperation(operation);
    });
}

// The host's --log: the game's debug log is on and every line goes to the host's log file (not to the
// terminal, which shows only warnings and errors).
void ApplyHostLogOption() {
    if (rt::hostOptions().logFile.empty()) return;
    Main::LogEnabled = true;
    logState().LineSink = [](const std::string& line) { rt::debugLine(line); };
}

// The loader parameter TestVersion=1 (--param TestVersion=1) makes a maintainer's test build; the shipped
// build is none.
void ApplyTestBuildOption() {
    if (LoaderParameter("TestVersion") == "1") Main::TestVersion = true;
}

void PublishSwitches() {
    Document& doc = document();
    doc.MobileVersion = Main::MobileVersion;
    doc.TestVersion = Main::TestVersion;
    doc.LogEnabled = Main::LogEnabled;
    doc.AdsEnabled = Main::AdsEnabled;
}

}  // namespace

// Returns the static state to its defaults. The current instance and the document's copies of the
// switches are left as they are.
void Main::ResetClass() {
    TestVersion = false;
    LogEnabled = false;
    AdsEnabled = false;
    MobileVersion = false;
    Engin_ = nullptr;
    curStage = nullptr;
    DefaultFrameRate = 20;
    IsFirefox = false;
    PlayWhenLoaded = false;
    GameLoaded = false;
}

Main* Main::Instance() { return gInstance; }

std::shared_ptr<rt::Clip> Main::Root() { return document().Root; }

Main::~Main() {
    // With two instances alive, the one bound last stays current when the older one is destroyed.
    if (gInstance == this) gInstance = nullptr;
}

void Main::bind(rt::Clip& clip) {
    clip_ = &clip;
    gInstance = this;
    clip.addFrameScript(1, [this] { Frame1(); });
    clip.addFrameScript(2, [this] { Frame2(); });
    clip.addFrameScript(4, [this] { Frame4(); });
    clip.addFrameScript(5, [this] { Frame5(); });
    clip.addFrameScript(7, [this] { Frame7(); });
    clip.addFrameScript(9, [this] { Frame9(); });
    // The runtime has no added-to-stage notification: the step runs now when the root is on the stage
    // already, else at the start of frame 1's script, the first moment the root is on the display list.
    if (clip.stage()) OnAddedToStage();
}

void Main::OnAddedToStage() {
    // The step can be asked for twice, by bind and by Frame1; the flag lets it pass once, so the
    // listeners below are not added again.
    if (addedToStage_ || !clip_) return;
    addedToStage_ = true;
    curStage = clip_->stage();
    DefaultFrameRate = curStage ? curStage->frameRate() : 20;
    Document& doc = document();
    // Child and Hide find the root through the document, so this must be set before the first
    // lookup below.
    doc.Root = std::static_pointer_cast<rt::Clip>(clip_->self());
    doc.MainStage = curStage;
    doc.DefaultFrameRate = DefaultFrameRate;
    // Both options can change the switches, so they come before PublishSwitches copies them to the
    // document.
    ApplyHostLogOption();
    ApplyTestBuildOption();
    PublishSwitches();

    if (auto* log = Child("txtLog")) {
        log->setVisible(false);
        if (auto* field = log->asTextField()) field->setMultiline(true);
    }
    Hide("mcAdBackground");
    auto& loader = rt::services().loader;
    if (loader && loader->parameter("Firefox") == "1") {
        WriteLog("Es Firefox!!!!");
        IsFirefox = true;
    } else {
        WriteLog("NO Es Firefox!!!!");
    }
    MobileVersion = true;
    // The document still has the copy taken before MobileVersion was set, so it is renewed here.
    PublishSwitches();
    if (MobileVersion) Hide("mcPreloader");
    Hide("mcExit");
    Hide("mcMsgInvBorde");
    for (const char* name : {"btnShowLog", "btnSaveLog"}) {
        auto* button = Child(name);
        if (!button) continue;
        button->setVisible(TestVersion);
        // The flag is captured by value, so each button's listener keeps its own choice after the
        // loop: btnShowLog shows the log, btnSaveLog saves it.
        bool show = std::string(name) == "btnShowLog";
        button->addEventListener(rt::events::Click, ShellListener(name), [show](rt::Event&) {
            if (show) ShowLogWithLoaderLog();
            else SaveLogFile();
        });
    }
    if (auto* restart = Child("btnRestartGame")) {
        restart->setVisible(TestVersion && !MobileVersion);
        restart->addEventListener(rt::events::Click, ShellListener("RestartGame"), [](rt::Event&) { RestartGame(); });
    }
}

void Main::Frame1() {
    OnAddedToStage();
    ApplyConfiguration(*clip_);
    DetectLanguage(*clip_);
    clip_->stop();
    PlayWhenLoaded = true;
}

void Main::Frame2() {
    Hide("btnRestartGame");
    if (!TestVersion) Hide("btnShowLog");
    LinkEngine();
    RegisterApplicationEvents();
    // Storage and settings are guarded: a failure is logged and the start-up goes on.
    std::string error;
    bool ok = false;
    try {
        ok = InitStorage(&error);
    } catch (const std::exception& ex) {
        error = ex.what();
    }
    // A false result and a std::exception end in the same branch: a failure text of "disk full" is
    // logged as "id=1des=disk full".
    if (!ok) {
        WriteLog("id=1des=" + error);
        WriteLog("1.El app no tiene permiso para escribir en el dispositivo!!!!!!");
    }
    error.clear();
    try {
        // Settings are tried even if storage failed, and this result replaces the earlier one in
        // ok, so each failure gets its own log line.
        ok = LoadSettings(&error);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok) WriteLog("2.El app no tiene permiso para leer el disco del dispositivo");
    // The menu took its captions in frame 1, before the saved language was known.
    RelabelPauseMenu();
}

void Main::Frame4() {
    WriteLog("Entra a BypassIntro");
    // DirectStart passes over "BeginGame2"; without it, GotoBeginGame can later take the playhead
    // on to "BeginGame".
    if (config().DirectStart) clip_->gotoAndStop("BeginGame");
    else clip_->gotoAndStop("BeginGame2");
}

void Main::Frame5() {
    Hide("mcSetupGame");
    PrepareGameScreen();
    WriteLog("Entra a BeginGame2");
    clip_->stop();
    MakeButton(Child("mcSetupGame"), rt::events::MouseDown, EngineListenerId("OnSetupGameMouseDown"),
               OnSetupGameMouseDown);
}

void Main::Frame7() {
    Engine& e = engine();
    if (!TestVersion) Hide("btnShowMap");
    PrepareGameScreen();
    Hide("mcFacebookShare");
    // Without local storage the auto-save toggle and its label are hidden and the flag is forced
    // off, so the player is not offered a choice that cannot be kept. The log line comes first, to
    // show the value before it is cleared.
    if (!e.LocalStorageEnabled) {
        WriteLog(std::string("PRESENTATION Main.Engin_.AutoSave=") + (e.AutoSave ? "true" : "false"));
        if (auto* menu = Child("mcExit"); menu && menu->asContainer()) {
            for (const char* name : {"mcAutoSave", "mcAutoSaveLabel"})
                if (auto* part = menu->asContainer()->getChildByName(name)) part->setVisible(false);
        }
        e.AutoSave = false;
    } else {
        SaveSettings();
    }
    if (auto* setup = Child("mcSetupGame")) {
        setup->setVisible(true);
        MakeButton(setup, rt::events::MouseDown, EngineListenerId("OnSetupGameMouseDown"), OnSetupGameMouseDown);
    }
    ShowLanguageFrames(Child("mcComenzar"));  // the language may have changed since its face was made
    SetStartButton(ChildClip("mcComenzar"));
    SetStageLoader(ChildClip("mcStageLoader"));
    e.FadeScenes = false;
    for (const char* name : {"mcTimer", "mcTimer2", "btnTimerAlcanzar", "btnTimerPausar", "btnTimerContinuar"})
        Hide(name);
    // The three timer buttons are wired although they start hidden, so showing one later is enough
    // to make it work. A click runs the root's operation of the given name, if there is one.
    WireToRootOperation("btnTimerAlcanzar", "btnTimerAlcanzar_Click");
    WireToRootOperation("btnTimerPausar", "btnTimerPausar_Click");
    WireToRootOperation("btnTimerContinuar", "btnTimerContinuar_Click");
    SetTimeMonitoring(false);
    SetShowHelpers(false);
    e.TerrainFromData = true;
    e.NoTerrainMode = false;
    if (auto* skip = Child("mcSkipIntroText")) {
        MakeButton(skip, rt::events::Click, EngineListenerId("OnSkipIntroClick"), OnSkipIntroClick);
        skip->setVisible(false);
    }
    Hide("mcXFiles");
    MakeBlind(Child("mcCruzTest"));
    for (const char* name : {"mcIngresoCodigo", "mcPerdiste", "mcScreen"}) Hide(name);
    WriteLog("Init Engin_!!!!");
    // Comes last, so that the engine starts with the start button, stage loader and flags above
    // already set.
    InitEngine();
}

void Main::Frame9() {
    // The game is over: no pause can be taken here, so its button goes.
    Hide("mcSetupGame");
    auto* exit = Child("mcExit");
    if (!exit) return;
    exit->setVisible(true);
    // The caption is made blind so that the pointer meets mcExit itself and not its text.
    if (auto* container = exit->asContainer()) MakeBlind(container->getChildByName("mcTexto"));
    MakeButton(exit, rt::events::Click, ShellListener("onExitClick"), [](rt::Event&) { onExitClick(); });
}

void Main::LinkEngine() {
    Engine& e = engine();
    Engin_ = &e;
    InstallAdGlue();
    if (curStage && curStage->touchscreenType() != "none") e.TouchMode = true;
    StartDuration();
    e.TouchMode = true;
    // Keys are taken from the stage, so curStage must be known by now; without a stage no key
    // listener is added.
    if (curStage) curStage->addEventListener(rt::events::KeyDown, EngineListenerId("OnKeyDown"), OnKeyDown);
    // The save and load test buttons, in art that has them (the shipped art has none).
    if (auto* scan = Child("btnScan"))
        scan->addEventListener(rt::events::Click, EngineListenerId("onScanClick"), onScanClick);
    else
        WriteLog("Root.btnScan=undefined");
    if (auto* read = Child("btnRead"))
        read->addEventListener(rt::events::Click, EngineListenerId("onReadClick"), onReadClick);
    else
        WriteLog("Root.btnRead=undefined");
    // RegisterLanguages depends on mcMain2 as much as the two frame listeners do: a root without
    // that clip gets none of the three.
    if (auto* preGame = Child("mcMain2")) {
        preGame->addEventListener(rt::events::EnterFrame, EngineListenerId("OnEnterFrame2"), OnEnterFrame2);
        preGame->addEventListener(rt::events::ExitFrame, EngineListenerId("OnExitFrame2"), OnExitFrame2);
        RegisterLanguages();
    }
}

// Frames 5 and 7 both call this, so whatever is added must bear being run twice; the log field,
// for one, is put at a fixed place and not moved by a step.
void Main::PrepareGameScreen() {
    if (auto* log = Child("txtLog")) {
        log->setX(10);
        log->setY(30);
    }
    Hide("mcExit");
    SetupStorageOptions();
}

void Main::GotoBeginGame() {
    if (clip_) clip_->gotoAndStop("BeginGame");
}

// Starts over by loading the loader's own address into "_level0"; no state is reset here. Without
// a loader the address is empty.
void Main::RestartGame() {
    auto& loader = rt::services().loader;
    Web::getURL(loader ? loader->url : "", "_level0");
}

void Main::onExitClick() {
    if (curStage) curStage->requestExit(0);
}

// ---- Forwarders ----

objScene* Main::AddScene(const std::string& name, std::shared_ptr<rt::Clip> clip, const std::string& ambientSound) {
    // The leading :: picks the global function; without it the member's own name would be found
    // first and the forwarder would call itself without end.
    return ::AddScene(name, std::move(clip), ambientSound);
}
objItem* Main::AddItem(const rt::Value& clipOrName, const std::string& id, const std::string& type,
                       const rt::Value& firstMessage, bool hideShadow) {
    return ::AddItem(clipOrName, id, type, firstMessage, hideShadow);
}
objScene* Main::FindScene(const std::string& name) { return ::FindScene(name); }
objMovieCharacter* Main::FindMovieCharacter(const std::string& movieName) { return ::FindMovieCharacter(movieName); }
void Main::AddSceneToGroup(const std::string& groupID, const std::string& sceneName) {
    ::AddSceneToGroup(groupID, sceneName);
}
objPool* Main::GetPool(const std::string& name) { return ::GetPool(name); }
void Main::AddHint(const std::string& name, const std::string& spanish, const std::string& english,
                   const std::string& action, const std::optional<std::string>& action2) {
    ::AddHint(name, spanish, english, action, action2);
}
// The current scene and the start scene's name are read from and written to the engine directly,
// so this class has no copy to keep in step.
objScene* Main::curScene() { return engine().curScene; }
void Main::setCurScene(objScene* scene) { engine().curScene = scene; }
std::optional<std::string> Main::StartSceneName() { return engine().StartSceneName; }
void Main::setStartSceneName(std::optional<std::string> name) { engine().StartSceneName = std::move(name); }
std::shared_ptr<objBlockAdmin> Main::BlockAdmin() { return engine().BlockAdmin; }
void Main::RegisterApplicationEvents() { ::RegisterApplicationEvents(); }
// Unqualified WriteLog calls inside Main's own methods land here first and then pass on to the
// global function.
void Main::WriteLog(const std::string& text, bool withDate, bool skipRepeat) { ::WriteLog(text, withDate, skipRepeat); }
rt::Value Main::eval(const rt::Value& context, const rt::Value& path, bool showLog) {
    return ::eval(context, path, showLog);
}

}  // namespace app
