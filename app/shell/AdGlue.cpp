/*
 * Carries one ad at a time from request to end and hands control back to the game when the ad
 * finishes or fails. Init moves the glue from Dormant to Ready, requestAds to Requested, an
 * arriving manager to Loaded, playAd to Playing, and EndAd back to Ready. The handlers check that
 * state before acting, so an answer out of turn is dropped. The root's frame picks the way of
 * resuming: the preloader's while OnPreloaderFrame holds, the engine's otherwise. Service
 * callbacks hold only a weak pointer to the glue.
 */
#include "app/shell/AdGlue.h"

#include <utility>

#include "app/shell/Main.h"
#include "engine/core/AdHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/MainLoop.h"
#include "engine/core/Variables.h"
#include "engine/persistence/SoundPlayback.h"
#include "engine/tasks/Task.h"
#include "platform/Ads.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Stage.h"

namespace app {

namespace {

// Returns the owning pointer itself so that ResetAds can swap the object. A reference taken from
// Ads() before a reset dangles afterwards, so call Ads() anew instead of keeping it.
std::unique_ptr<MyAds>& Instance() {
    static std::unique_ptr<MyAds> ads = std::make_unique<MyAds>();
    return ads;
}

// The preloader ad plays while the root stands on its first frame.
bool OnPreloaderFrame() {
    // A root with a single frame also stands on frame 1, so the frame count is needed to tell it
    // from a preloader.
    const auto& root = document().Root;
    return root && root->totalFrames() > 1 && root->currentFrame() == 1;
}

// A root operation of the content that takes the current language ("" when the root lacks it).
std::string LanguageSetting(const std::string& operation) {
    const auto& root = document().Root;
    if (!root || !root->hasOperation(operation)) return "";
    rt::Value value = root->callOperation(operation, {rt::Value(document().Language)});
    return value.isText() ? value.asText() : "";
}

// Opens the query string, which AdRequestUrl extends with further "&" parts. For Firefox the
// preloader flag changes nothing, so Init then gets two equal tags; otherwise they differ in
// max_ad_duration, 60000 against 30000, and in sdmax.
std::string Tag(bool firefox, bool preloader) {
    const AdSettings& s = adSettings();
    std::string tag = s.Server + "?client=" + s.Client + "&videoad_start_delay=0";
    if (firefox) tag += "&ad_type=text_image";
    else tag += preloader ? "&ad_type=video_text_image&max_ad_duration=60000"
                          : "&ad_type=video_text_image&max_ad_duration=30000&sdmax=120000";
    return tag + "&overlay=0";
}

// Only the address of this constant matters: it identifies the listener. Adding and removing must
// both use kWatch, and since it belongs to no particular MyAds, ResetAds can remove a watch that
// the old glue added.
const char kWatchOwner = 0;
const rt::ListenerId kWatch{&kWatchOwner, "MyAds.WatchTime"};

}  // namespace

AdSettings& adSettings() {
    static AdSettings settings;
    return settings;
}

MyAds& Ads() { return *Instance(); }

// Replacing the object also frees its self_, so callbacks still held by the service no longer
// lock. The tags are static and would outlive the object, hence the explicit clearing; the new
// glue is Dormant until Init runs.
void ResetAds() {
    if (rt::Stage* stage = document().MainStage) stage->removeEventListener(rt::events::EnterFrame, kWatch);
    Instance() = std::make_unique<MyAds>();
    MyAds::PreloaderAdTag.clear();
    MyAds::MidRollAdTag.clear();
}

// The language settings are read for each request, not in Init, so a change of language shows in
// the next request.
std::string AdRequestUrl(const std::string& tag) {
    return tag + "&channel=" + LanguageSetting("GetAdChannel") +
           "&description_url=" + EncodeUrlChars(LanguageSetting("GetGamePageURL"));
}

void MyAds::Init() {
    // Without a service the loader stays null and the state Dormant, so a later call tries again;
    // once a loader is held, further calls do nothing.
    if (adsLoader_) return;
    adsLoader_ = rt::services().ads;
    if (!adsLoader_) {
        WriteLog("Ads: no hay servicio de anuncios");
        return;
    }
    WriteLog("Ads: se carga el SDK de anuncios");
    std::weak_ptr<MyAds*> self = self_;
    // The state is still Dormant here, so a manager delivered from within load itself would be
    // destroyed and an error only logged.
    adsLoader_->load(
        [self](std::shared_ptr<rt::AdsManager> manager) {
            if (auto ads = self.lock()) (*ads)->adsManagerLoadedHandler(std::move(manager));
        },
        [self](const std::string& message) {
            if (auto ads = self.lock()) (*ads)->onLoaderError(message);
        });
    PreloaderAdTag = Tag(Main::IsFirefox, true);
    MidRollAdTag = Tag(Main::IsFirefox, false);
    state_ = State::Ready;
}

void MyAds::requestPreloaderAd() {
    const std::string url = AdRequestUrl(PreloaderAdTag);
    WriteLog("URL=" + url);
    requestAds(url);
}

void MyAds::requestMidRollAd() {
    WriteLog("Entra a requestMidRollAd");
    requestAds(AdRequestUrl(MidRollAdTag));
}

void MyAds::requestAds(const std::string& tagUrl) {
    WriteLog("Se invoca al metodo requestAds");
    if (!adsLoader_ || state_ != State::Ready) {
        // Without a loader (or with an ad already under way) nothing would ever answer.
        WriteLog("Ads: no se puede pedir un anuncio ahora");
        FailRequest();
        return;
    }
    rt::AdRequest request;
    request.tagUrl = tagUrl;
    if (rt::Stage* stage = document().MainStage) {
        request.linearWidth = request.nonLinearWidth = stage->stageWidth();
        request.linearHeight = request.nonLinearHeight = stage->stageHeight();
    }
    WriteLog("Ads: se entrega el pedido al cargador de anuncios");
    // Set before the call because the service may answer from inside it, and
    // adsManagerLoadedHandler accepts a manager only in Requested.
    state_ = State::Requested;
    adsLoader_->requestAds(request);
}

void MyAds::adsManagerLoadedHandler(std::shared_ptr<rt::AdsManager> manager) {
    WriteLog("Entra a adsManagerLoadedHandler");
    if (state_ != State::Requested) {
        // An answer nobody waits for any more.
        if (manager) manager->destroy();
        return;
    }
    if (!manager) {
        state_ = State::Ready;
        FailRequest();
        return;
    }
    WriteLog("Ads: se obtuvo el administrador de anuncios");
    // Worked out once and captured by value: 100 seconds are reported as 100000 ms, and a later
    // change of PlayheadSeconds does not reach this manager.
    const double playheadMs = PlayheadSeconds * 1000;
    manager->setContentPlayhead([playheadMs] { return playheadMs; });
    std::weak_ptr<MyAds*> self = self_;
    manager->onEvent([self](rt::AdEvent event) {
        if (auto ads = self.lock()) (*ads)->onManagerEvent(event);
    });
    manager->onError([self](const std::string& message) {
        if (auto ads = self.lock()) (*ads)->onManagerError(message);
    });
    manager->setInterfaceVersion("1.0");
    if (rt::Stage* stage = document().MainStage) manager->init(stage->stageWidth(), stage->stageHeight(), "fullscreen");
    WriteLog("adsManager initialized...");
    // The member and the state must both be set before playAd, which otherwise treats the ad as
    // not there and resumes the game.
    adsManager_ = std::move(manager);
    state_ = State::Loaded;
    if (OnPreloaderFrame()) {
        playAd();
        return;
    }
    // FailRequest finishes the same waiting task without adding this action.
    AddAction("ADS_RETURNED");
    Engine& e = engine();
    if (objTask* task = e.RequestAdTask) {
        // Cleared before FinishTask, so that a new request task set while this one finishes is not
        // wiped.
        e.RequestAdTask = nullptr;
        task->FinishTask();
    }
}

// What an error does depends on how far the ad got: a pending request fails, a loaded or playing
// ad is ended, and in Dormant or Ready the message is only logged.
void MyAds::onLoaderError(const std::string& message) {
    WriteLog("warning....Ads load error: " + message);
    if (state_ == State::Requested) {
        state_ = State::Ready;
        FailRequest();
    } else if (state_ == State::Loaded || state_ == State::Playing) {
        EndAd();
    }
}

// Releases just one waiting party, in this order: the start-up on the preloader frame, then the
// task that asked for the ad, then a game halted with ShowingAd set. With none of them waiting
// nothing happens.
void MyAds::FailRequest() {
    if (OnPreloaderFrame()) {
        ResumeGameAfterPreloaderAd();
        return;
    }
    Engine& e = engine();
    if (objTask* task = e.RequestAdTask) {
        e.RequestAdTask = nullptr;
        task->FinishTask();
    } else if (e.ShowingAd) {
        ResumeGameAfterAd();  // a show that had nothing to show
    }
}

void MyAds::playAd() {
    if (!adsManager_ || state_ != State::Loaded) {
        WriteLog("Ads: no hay anuncio que mostrar");
        // Dormant is kept so that requests are still refused until Init, and Requested so that the
        // answer on its way is still accepted.
        if (state_ != State::Dormant && state_ != State::Requested) state_ = State::Ready;
        if (OnPreloaderFrame()) ResumeGameAfterPreloaderAd();
        else ResumeGameAfterAd();
        return;
    }
    ShowAdBackground();
    if (auto container = adsManager_->adContainer(); container && document().Root)
        document().Root->addChild(container);  // over everything else
    WriteLog("Ads: se inicia el anuncio");
    // Must precede start(), because onManagerEvent ignores events that arrive in any other state.
    state_ = State::Playing;
    expandedOnce_ = false;
    // The watch is added before the start as well: if start() ended the ad at once, EndAd would
    // remove it, whereas one added afterwards would stay behind.
    WatchTime(true);
    adsManager_->start();
    WriteLog("Ads: anuncio iniciado");
    if (document().Root)
        if (auto* log = document().Root->getChildByName("txtLog"); log && log->asTextField()) log->asTextField()->setText("");
}

void MyAds::onManagerEvent(rt::AdEvent event) {
    // EndAd leaves this state, so a second closing event for the same ad cannot resume the game
    // again.
    if (state_ != State::Playing) return;
    switch (event) {
    case rt::AdEvent::AllAdsCompleted:
        WriteLog("ADS_EVENT allAdsCompletedHandler", true);
        EndAd();
        break;
    case rt::AdEvent::UserClosed:
        WriteLog("ADS_EVENT....userClosed", true);
        EndAd();
        break;
    case rt::AdEvent::ExpandedChanged:
        WriteLog("ADS_EVENT....expandedChanged", true);
        // The first change is only noted; the second one ends the ad.
        if (expandedOnce_) EndAd();
        else expandedOnce_ = true;
        break;
    // These three are only logged: the ad stays until a closing event, an error or the time watch
    // ends it.
    case rt::AdEvent::Skipped: WriteLog("ADS_EVENT....skipped"); break;
    case rt::AdEvent::Stopped: WriteLog("ADS_EVENT....stopped"); break;
    case rt::AdEvent::Started: WriteLog("started"); break;
    default: break;
    }
}

// Loaded counts too, since a manager can fail before playAd has shown anything.
void MyAds::onManagerError(const std::string& message) {
    if (state_ != State::Loaded && state_ != State::Playing) return;
    WriteLog("warning...Ad Manager error: " + message);
    EndAd();
}

void MyAds::EndAd() {
    destroyAdsManager();
    WatchTime(false);
    // Ready is set before resuming, so that the resumed game can ask for its next ad straight
    // away.
    state_ = State::Ready;
    if (OnPreloaderFrame()) ResumeGameAfterPreloaderAd();
    else ResumeGameAfterAd();
}

void MyAds::destroyAdsManager() {
    WriteLog("Ads: se quita el contenedor del anuncio y se destruye el administrador");
    // Moving the pointer out empties the member first, so a nested call made during destroy()
    // finds nothing and returns.
    std::shared_ptr<rt::AdsManager> manager = std::move(adsManager_);
    if (!manager) return;
    if (auto container = manager->adContainer())
        if (rt::Container* parent = container->parent()) parent->removeChild(container.get());
    manager->destroy();
}

// An ad that never reports its end is ended after MaxAdSeconds of frames.
void MyAds::WatchTime(bool on) {
    rt::Stage* stage = document().MainStage;
    if (!stage) return;
    // The count restarts on switching on and off, so each ad gets the full time.
    framesShown_ = 0;
    if (!on) {
        stage->removeEventListener(rt::events::EnterFrame, kWatch);
        return;
    }
    std::weak_ptr<MyAds*> self = self_;
    stage->addEventListener(rt::events::EnterFrame, kWatch, [self](rt::Event&) {
        auto ads = self.lock();
        if (!ads) return;
        MyAds& glue = **ads;
        // At 24 frames a second the limit is 150 * 24 = 3600: frames 1 to 3599 return here and
        // frame 3600 ends the ad, which also removes this listener.
        if (++glue.framesShown_ < MaxAdSeconds * document().DefaultFrameRate) return;
        WriteLog("Ads: el anuncio no termina; se reanuda el juego");
        glue.EndAd();
    });
}

void InitAds() { Ads().Init(); }

void RequestPreloaderAd() {
    WriteLog("Ads: se pide el anuncio del preloader");
    Ads().requestPreloaderAd();
}

void ResumeGameAfterPreloaderAd() {
    HideAdBackground();
    engine().ShowingAd = false;
    // The ad and the loading can finish in either order. If loading came first the root plays now;
    // otherwise PlayWhenLoaded is left set and the preloader clip is shown again for the rest of
    // the wait.
    if (Main::GameLoaded) {
        WriteLog("Zuvoz ya cargado hace rato ... termina anuncio ... play");
        if (document().Root) document().Root->play();
        return;
    }
    WriteLog("Zuvoz aun no carga ... anuncio listo ... esperamos al loader");
    Main::PlayWhenLoaded = true;
    if (document().Root)
        if (auto* preloader = document().Root->getChildByName("mcPreloader")) preloader->setVisible(true);
}

// The hooks look up Ads() on each call instead of capturing the object, so they still reach the
// right glue after ResetAds.
void InstallAdGlue() {
    adGlue().requestMidRollAd = [] { Ads().requestMidRollAd(); };
    adGlue().playAd = [] { Ads().playAd(); };
}

}  // namespace app
