#pragma once
// The advertising service, as an ads SDK offers it: load the SDK once, request ads by an ad-tag address,
// receive an ads manager (or none), initialise and start it, and hear its events. Every answer arrives
// between frames. The desktop build has only NullAdService, which loads no remote code and answers every
// request as "no ad".
#include <functional>
#include <memory>
#include <string>

namespace rt {

class DisplayObject;

enum class AdEvent {
    AllAdsCompleted,
    ExpandedChanged,
    UserClosed,
    Skipped,
    Started,
    Stopped,
    Paused,
    Resumed,
    Completed,  // one ad of the break
    ContentPauseRequested,
    ContentResumeRequested,
};

struct AdRequest {
    std::string tagUrl;
    double linearWidth = 0, linearHeight = 0;        // slot of video ads
    double nonLinearWidth = 0, nonLinearHeight = 0;  // slot of image and text ads
};

// The ads of one answer, from its loaded event to destroy().
class AdsManager {
public:
    virtual ~AdsManager();
    virtual void onEvent(std::function<void(AdEvent)> fn) = 0;
    virtual void onError(std::function<void(const std::string& message)> fn) = 0;
    // The content's own time, which the service asks for while it plays (milliseconds).
    virtual void setContentPlayhead(std::function<double()> ms) = 0;
    virtual void setInterfaceVersion(const std::string& version) = 0;
    virtual void init(double width, double height, const std::string& viewMode) = 0;
    virtual void start() = 0;
    virtual std::shared_ptr<DisplayObject> adContainer() = 0;  // shown over the game while an ad plays
    virtual void destroy() = 0;
};

class AdService {
public:
    using ManagerLoaded = std::function<void(std::shared_ptr<AdsManager> manager)>;  // null: none came back
    using Failed = std::function<void(const std::string& message)>;
    virtual ~AdService();

    // Loads the SDK; the handlers hear every later answer (set them before the first request).
    virtual void load(ManagerLoaded loaded, Failed failed) = 0;
    virtual bool isLoaded() const = 0;
    // Asks for ads; one answer follows through the handlers given to load(), between frames.
    virtual void requestAds(const AdRequest& request) = 0;
};

// No SDK and no remote code: every request is answered as the error "no ad" on the next frame. A request
// before load() has no handler to hear it and is dropped with a log line.
class NullAdService : public AdService {
public:
    static constexpr const char* NoAd = "no ad";
    void load(ManagerLoaded loaded, Failed failed) override;
    bool isLoaded() const override { return loaded_; }
    void requestAds(const AdRequest& request) override;

private:
    bool loaded_ = false;
    ManagerLoaded onLoaded_;
    Failed onFailed_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace rt
