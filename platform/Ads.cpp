/*
 * Keeps the handlers given to load() and answers a request by queuing a call to the failure
 * handler.
 */
#include "platform/Ads.h"

#include "platform/LogSink.h"
#include "platform/Services.h"

namespace rt {

AdsManager::~AdsManager() = default;
AdService::~AdService() = default;

void NullAdService::load(ManagerLoaded loaded, Failed failed) {
    loaded_ = true;
    onLoaded_ = std::move(loaded);
    onFailed_ = std::move(failed);
}

void NullAdService::requestAds(const AdRequest& /*request*/) {
    if (!loaded_) {
        logLine("ads: a request before the ad service was loaded is dropped");
        return;
    }
    // Expires with the service, so an answer still queued then is skipped before it touches
    // onFailed_.
    std::weak_ptr<bool> alive = alive_;
    runBetweenFrames([this, alive] {
        if (!alive.expired() && onFailed_) onFailed_(NoAd);
    });
}

}  // namespace rt
