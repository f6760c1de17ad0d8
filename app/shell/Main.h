#pragma once
// The document class: the behaviour of the root clip. Its nine frames are the application's start-up
// (configuration and language, linking the engine, storage and settings, the choice between the title and
// a direct start, handing the engine its clips, the engine start) and its end screen. It also holds the
// process-wide build switches and the forwarders the content calls instead of the engine.
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "platform/Display.h"

class objScene;
class objItem;
class objMovieCharacter;
class objPool;

namespace rt {
class Stage;
}

namespace app {

class Main : public rt::Behaviour {
public:
    // ---- Build switches (class-wide, fixed values as shipped) ----
    static inline bool TestVersion = false;  // the loader parameter TestVersion=1 turns it on
    static inline bool LogEnabled = false;  // the host's --log turns it on
    static inline bool AdsEnabled = false;
    static inline bool MobileVersion = false;  // set true when the root enters the stage

    // ---- Class-wide state ----
    static inline Engine* Engin_ = nullptr;  // set by LinkEngine
    static inline rt::Stage* curStage = nullptr;
    static inline double DefaultFrameRate = 20;
    static inline bool IsFirefox = false;
    static inline bool PlayWhenLoaded = false;
    static inline bool GameLoaded = false;
    // HintFlow is the document's (document().HintFlow), read by the hint manager.
    // LastAdTime is the document's (document().LastAdTime; unset: the run's start), read by the ads glue.

    // Puts every class-wide field back to its shipped value (tests).
    static void ResetClass();
    // The document of this run (the behaviour bound to the root), or null.
    static Main* Instance();
    // The root clip, also `_root`; the stage.
    static std::shared_ptr<rt::Clip> Root();
    static rt::Stage* MainStage() { return curStage; }

    ~Main() override;
    // Registers the frame scripts of frames 1, 2, 4, 5, 7 and 9.
    void bind(rt::Clip& clip) override;

    // Runs once, before frame 1's script: keeps the stage and the root, hides what must not show yet.
    void OnAddedToStage();
    void Frame1();
    void Frame2();
    void Frame4();
    void Frame5();
    void Frame7();
    void Frame9();

    static void LinkEngine();
    static void PrepareGameScreen();
    void GotoBeginGame();
    static void RestartGame();
    static void onExitClick();

    // ---- Forwarders into the engine ----
    static objScene* AddScene(const std::string& name, std::shared_ptr<rt::Clip> clip, const std::string& ambientSound);
    static objItem* AddItem(const rt::Value& clipOrName, const std::string& id, const std::string& type,
                            const rt::Value& firstMessage = rt::Value(), bool hideShadow = false);
    static objScene* FindScene(const std::string& name);
    static objMovieCharacter* FindMovieCharacter(const std::string& movieName);
    static void AddSceneToGroup(const std::string& groupID, const std::string& sceneName);
    static objPool* GetPool(const std::string& name);
    static void AddHint(const std::string& name, const std::string& spanish, const std::string& english,
                        const std::string& action, const std::optional<std::string>& action2 = std::nullopt);
    static objScene* curScene();
    static void setCurScene(objScene* scene);
    static std::optional<std::string> StartSceneName();
    static void setStartSceneName(std::optional<std::string> name);
    static std::shared_ptr<objBlockAdmin> BlockAdmin();
    static void RegisterApplicationEvents();
    // The document's log and clip paths (engine/core/EngineLog.h, ClipPaths.h).
    static void WriteLog(const std::string& text, bool withDate = false, bool skipRepeat = false);
    static rt::Value eval(const rt::Value& context, const rt::Value& path, bool showLog = false);

    rt::Clip* clip() const { return clip_; }
    bool addedToStage() const { return addedToStage_; }

private:
    rt::Clip* clip_ = nullptr;
    bool addedToStage_ = false;
};

}  // namespace app
