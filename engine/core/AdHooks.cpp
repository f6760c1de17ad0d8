/*
 * Carries an ad from the request to the game's resumption. RequestMidRollAd installs the answer
 * handlers on the service and asks; OnManagerLoaded parks the answer in Manager() and finishes
 * RequestAdTask, and ShowAd later moves it to Playing() and starts it. The end of the ad and its
 * errors both lead to ResumeGameAfterAd. When AdGlue holds a function for asking or playing, that
 * step is handed over to it.
 */
#include "engine/core/AdHooks.h"

#include <algorithm>
#include <memory>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Variables.h"
#include "engine/tasks/SoundTask.h"
#include "engine/tasks/Task.h"
#include "platform/Ads.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace {

// The ads manager of the last answer, and the service whose handlers were installed.
std::shared_ptr<rt::AdsManager>& Manager() {
    static std::shared_ptr<rt::AdsManager> manager;
    return manager;
}

// The manager of the ad on screen (kept until the next one plays).
std::shared_ptr<rt::AdsManager>& Playing() {
    static std::shared_ptr<rt::AdsManager> manager;
    return manager;
}

rt::AdService*& LoadedService() {
    static rt::AdService* service = nullptr;
    return service;
}

// The slot is emptied before FinishTask runs, so a request stored during that call is not wiped
// afterwards.
void FinishRequestTask() {
    Engine& e = engine();
    objTask* task = e.RequestAdTask;
    if (!task) return;
    e.RequestAdTask = nullptr;
    task->FinishTask();
}

void OnManagerLoaded(std::shared_ptr<rt::AdsManager> manager) {
    if (!manager) {
        WriteLog("Ads: no se obtuvo ningun anuncio");
        FinishRequestTask();
        return;
    }
    // An answer that was never shown is destroyed here. An ad being played is not touched, since
    // ShowAd has moved it out of this slot.
    if (Manager()) Manager()->destroy();
    Manager() = std::move(manager);
    AddAction("ADS_RETURNED");
    // The slot is cleared: a request task left in it would take a later failure for its own.
    FinishRequestTask();
}

void OnAdsFailed(const std::string& message) {
    WriteLog("warning....Ads load error: " + message);
    // An ad on screen resumes the game; otherwise the failure answers the waiting request.
    if (engine().ShowingAd) ResumeGameAfterAd();
    else FinishRequestTask();
}

// The handlers are installed once per service; a different service object, or one that reports
// itself unloaded, gets them again.
void EnsureLoaded(rt::AdService& service) {
    if (LoadedService() == &service && service.isLoaded()) return;
    service.load(OnManagerLoaded, OnAdsFailed);
    LoadedService() = &service;
}

void SetAdBackground(bool visible) {
    SetRootChildVisible("mcAdBackground", visible);
}

}  // namespace

AdGlue& adGlue() {
    static AdGlue glue;
    return glue;
}

void RequestMidRollAd() {
    WriteLog("Ads: se pide un anuncio mid-roll");
    if (adGlue().requestMidRollAd) {
        adGlue().requestMidRollAd();
        return;
    }
    auto service = rt::services().ads;
    if (!service) {
        // With no service to answer, the waiting task is finished now, or it would stay in its
        // slot.
        FinishRequestTask();
        return;
    }
    EnsureLoaded(*service);
    service->requestAds(rt::AdRequest{});
}

void ShowAd() {
    // The scene's music stays the scene's: the end of the ad starts it again.
    StopMusic();
    if (auto& mixer = rt::services().sound) mixer->stopAll();
    ForgetSoundTaskChannels();
    if (adGlue().playAd) {
        adGlue().playAd();
        return;
    }
    // The move empties the slot, so a second ShowAd without a new answer takes the no-ad path.
    std::shared_ptr<rt::AdsManager> manager = std::move(Manager());
    if (!manager) {
        WriteLog("Ads: no hay anuncio que mostrar");
        ResumeGameAfterAd();
        return;
    }
    ShowAdBackground();
    // The handlers capture a plain pointer, because a shared one kept inside the manager would
    // make it own itself. Playing() holds it alive instead, and is set before start() in case an
    // event comes at once.
    rt::AdsManager* raw = manager.get();
    auto end = [raw] {
        raw->destroy();
        ResumeGameAfterAd();
    };
    manager->onEvent([end](rt::AdEvent ev) {
        if (ev == rt::AdEvent::AllAdsCompleted || ev == rt::AdEvent::UserClosed || ev == rt::AdEvent::Skipped) end();
    });
    manager->onError([end](const std::string& message) {
        WriteLog("Ads: error del anuncio: " + message);
        end();
    });
    if (auto container = manager->adContainer(); container && document().Root) document().Root->addChild(container);
    Playing() = manager;
    manager->start();
}

void ResumeGameAfterAd() {
    Engine& e = engine();
    HideAdBackground();
    rt::Clip* root = document().Root.get();
    // A root of several frames still on frame 1 is the preloader: only its timeline goes on, and
    // auto-save, ShowAdTask and the music are left alone.
    if (root && root->currentFrame() == 1 && root->totalFrames() > 1) {
        WriteLog("Se cerro el anuncio del Preloader");
        e.ShowingAd = false;
        root->play();
        return;
    }
    PutOffAutoSave(30);
    if (objTask* task = e.ShowAdTask) {
        e.ShowAdTask = nullptr;
        task->FinishTask();
    }
    PlayMusic();
    e.ShowingAd = false;
}

void ShowAdBackground() {
    WriteLog("Ads: se muestra el fondo del anuncio");
    document().LastAdTime = NowDate();
    SetAdBackground(true);
}

void HideAdBackground() { SetAdBackground(false); }
