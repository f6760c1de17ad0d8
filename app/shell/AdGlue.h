#pragma once
// The advertising glue `MyAds` between the game and the runtime's ad service (rt::services().ads): it loads
// the service once, builds each ad request, receives the ads manager, puts the ad over the game and resumes
// the game when the ad ends or fails. The only service shipped is the null one (no remote code is ever
// loaded); as shipped the glue is dormant (`AdsEnabled` off, nothing calls InitAds or RequestPreloaderAd).
//
// Two kinds of ad: the preloader ad while the root stands on frame 1 (its end lets the start-up go on), and
// mid-roll ads during play, asked for by the content's REQUEST_AD task and shown by its SHOW_AD task (their
// end resumes the game through the engine). Whatever the service does, the game never waits for good: a
// request without a loader fails at once, an ad without a manager resumes at once, and an ad on screen for
// longer than MaxAdSeconds is ended.
#include <memory>
#include <string>

namespace rt {
class AdService;
class AdsManager;
enum class AdEvent;
}  // namespace rt

namespace app {

// Where ads are asked for: the server and the publisher identifier (placeholders; no ad server is
// configured in this build).
struct AdSettings {
    std::string Server = "https://ads.example.com/ads";
    std::string Client = "ca-pub-0000000000000000";
};
AdSettings& adSettings();

class MyAds {
public:
    enum class State { Dormant, Ready, Requested, Loaded, Playing };

    // SetupAdsLoader (once): loads the service and chooses the two ad tags.
    void Init();
    void requestPreloaderAd();
    void requestMidRollAd();
    void requestAds(const std::string& tagUrl);
    // Puts the loaded ad on screen; without one the game resumes at once.
    void playAd();
    void destroyAdsManager();
    State state() const { return state_; }
    bool expandedOnce() const { return expandedOnce_; }

    double PlayheadSeconds = 100;           // the content time reported to the service
    static inline std::string PreloaderAdTag;  // chosen by Init
    static inline std::string MidRollAdTag;
    static constexpr double MaxAdSeconds = 150;  // the longest an ad may stay on screen

private:
    std::shared_ptr<rt::AdService> adsLoader_;
    std::shared_ptr<rt::AdsManager> adsManager_;
    State state_ = State::Dormant;
    bool expandedOnce_ = false;
    int framesShown_ = 0;
    // Answers of a service that outlives this glue reach nothing.
    std::shared_ptr<MyAds*> self_ = std::make_shared<MyAds*>(this);

    void adsManagerLoadedHandler(std::shared_ptr<rt::AdsManager> manager);
    void onLoaderError(const std::string& message);
    void onManagerEvent(rt::AdEvent event);
    void onManagerError(const std::string& message);
    // The end-and-resume step.
    void EndAd();
    void FailRequest();
    void WatchTime(bool on);
};

// The glue of this run (Main's `Ads`).
MyAds& Ads();
// A fresh glue (tests).
void ResetAds();

// Main's class-wide entries.
void InitAds();
void RequestPreloaderAd();
// The end of the preloader ad: the start-up plays on at once when loading is done, else when it is.
void ResumeGameAfterPreloaderAd();
// The address of a request: the tag, the ad channel and the game page of the current language.
std::string AdRequestUrl(const std::string& tag);
// Hands the engine's ad hooks (RequestMidRollAd, ShowAd) to the glue.
void InstallAdGlue();

}  // namespace app
