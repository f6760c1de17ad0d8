// The advertising glue over a fake ad service: every row of its state table, and the roads that must never
// leave the game waiting (no loader, no manager, an ad that never ends, a request task left in its slot).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/shell/AdGlue.h"
#include "app/shell/Main.h"
#include "engine/core/AdHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "fixtures/FlowFixture.h"
#include "platform/Ads.h"
#include "platform/Services.h"

namespace {

using fixtures::AddClip;
using State = app::MyAds::State;

class FakeManager : public rt::AdsManager {
public:
    void onEvent(std::function<void(rt::AdEvent)> fn) override { event = std::move(fn); }
    void onError(std::function<void(const std::string&)> fn) override { error = std::move(fn); }
    void setContentPlayhead(std::function<double()> ms) override { playhead = std::move(ms); }
    void setInterfaceVersion(const std::string& v) override { version = v; }
    void init(double w, double, const std::string& mode) override { initWidth = w, viewMode = mode; }
    void start() override { ++starts; }
    std::shared_ptr<rt::DisplayObject> adContainer() override { return container; }
    void destroy() override { ++destroyed; }

    std::function<void(rt::AdEvent)> event;
    std::function<void(const std::string&)> error;
    std::function<double()> playhead;
    std::string version, viewMode;
    double initWidth = 0;
    int starts = 0, destroyed = 0;
    std::shared_ptr<rt::Clip> container = rt::makeClip();
};

class FakeService : public rt::AdService {
public:
    void load(ManagerLoaded l, Failed f) override {
        loaded = std::move(l);
        failed = std::move(f);
    }
    bool isLoaded() const override { return bool(loaded); }
    void requestAds(const rt::AdRequest& r) override { requests.push_back(r); }
    ManagerLoaded loaded;
    Failed failed;
    std::vector<rt::AdRequest> requests;
};

class AdsTest : public fixtures::FlowTest {
protected:
    void SetUp() override {
        FlowTest::SetUp();
        app::ResetAds();
        service = std::make_shared<FakeService>();
        rt::services().ads = service;
        doc.root->setOperation("GetAdChannel", [](const rt::List&) { return rt::Value("123"); });
        doc.root->setOperation("GetGamePageURL", [](const rt::List&) { return rt::Value("https://x.org/zuvoz"); });
        AddClip(doc.root.get(), "mcAdBackground")->setVisible(false);
        app::InstallAdGlue();
    }
    void TearDown() override {
        adGlue() = AdGlue{};
        app::ResetAds();
    }
    // The content's REQUEST_AD and SHOW_AD tasks, running and waiting in their slots.
    objTask* Request() {
        objTask* t = Add(Flow("ANUNCIO"), "R" + std::to_string(++tasks), "DUMMY");
        t->State = TASK_RUNNING;
        engine().RequestAdTask = t;
        return t;
    }
    objTask* Show() {
        objTask* t = Add(Flow("MUESTRA"), "S" + std::to_string(++tasks), "DUMMY");
        t->State = TASK_RUNNING;
        engine().ShowingAd = true;
        engine().ShowAdTask = t;
        return t;
    }
    // Init, a mid-roll request and a manager: the Loaded state.
    std::shared_ptr<FakeManager> Loaded() {
        app::InitAds();
        Request();
        app::Ads().requestMidRollAd();
        auto manager = std::make_shared<FakeManager>();
        service->loaded(manager);
        return manager;
    }
    bool Resumed(objTask* show) const {
        return show->State == TASK_FINISHED && !engine().ShowingAd && !engine().ShowAdTask &&
               !doc.Child("mcAdBackground")->visible();
    }

    std::shared_ptr<FakeService> service;
    int tasks = 0;
};

TEST_F(AdsTest, RequestsAndTheirAnswers) {
    EXPECT_EQ(app::Ads().state(), State::Dormant);
    app::InitAds();
    EXPECT_EQ(app::Ads().state(), State::Ready);
    EXPECT_TRUE(service->isLoaded());

    objTask* request = Request();
    app::Ads().requestMidRollAd();
    EXPECT_EQ(app::Ads().state(), State::Requested);
    ASSERT_EQ(service->requests.size(), 1u);
    const rt::AdRequest& r = service->requests[0];
    EXPECT_EQ(r.linearWidth, 800);
    EXPECT_EQ(r.nonLinearHeight, 600);
    EXPECT_NE(r.tagUrl.find("sdmax=120000&overlay=0&channel=123&description_url=https%3A%2F%2Fx.org%2Fzuvoz"),
              std::string::npos)
        << r.tagUrl;

    // No manager: the request task is finished and its slot emptied.
    service->loaded(nullptr);
    EXPECT_EQ(app::Ads().state(), State::Ready);
    EXPECT_EQ(request->State, TASK_FINISHED);
    EXPECT_EQ(engine().RequestAdTask, nullptr);
    EXPECT_FALSE(HasAction("ADS_RETURNED"));

    // A loader error: the same.
    request = Request();
    app::Ads().requestMidRollAd();
    service->failed("timeout");
    EXPECT_EQ(app::Ads().state(), State::Ready);
    EXPECT_EQ(request->State, TASK_FINISHED);
    EXPECT_TRUE(Logged("warning....Ads load error: timeout"));

    // A manager: initialised, the action recorded, the request finished and its slot emptied.
    auto manager = Loaded();
    EXPECT_EQ(app::Ads().state(), State::Loaded);
    EXPECT_EQ(manager->version, "1.0");
    EXPECT_EQ(manager->viewMode, "fullscreen");
    EXPECT_EQ(manager->playhead(), 100000);
    EXPECT_TRUE(HasAction("ADS_RETURNED"));
    EXPECT_EQ(engine().RequestAdTask, nullptr);
}

// Which events end an ad on screen: the end-and-resume step destroys the manager and resumes the game.
TEST_F(AdsTest, EventsThatEndAnAdAndThoseThatDoNot) {
    struct Case {
        const char* name;
        std::vector<rt::AdEvent> events;
        bool error;
        bool ends;
    } cases[] = {
        {"all completed", {rt::AdEvent::AllAdsCompleted}, false, true},
        {"user closed", {rt::AdEvent::UserClosed}, false, true},
        {"manager error", {}, true, true},
        {"expanded once", {rt::AdEvent::ExpandedChanged}, false, false},
        {"expanded twice", {rt::AdEvent::ExpandedChanged, rt::AdEvent::ExpandedChanged}, false, true},
        {"one ad of the break", {rt::AdEvent::Completed, rt::AdEvent::Skipped, rt::AdEvent::Started}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::ResetAds();
        auto manager = Loaded();
        objTask* show = Show();
        ShowAd();  // the SHOW_AD task's step: the glue plays the ad
        EXPECT_EQ(app::Ads().state(), State::Playing);
        EXPECT_EQ(manager->starts, 1);
        EXPECT_TRUE(doc.Child("mcAdBackground")->visible());
        EXPECT_EQ(doc.root->getChildAt(doc.root->numChildren() - 1), manager->container.get());
        for (rt::AdEvent ev : c.events) manager->event(ev);
        if (c.error) manager->error("bad creative");
        EXPECT_EQ(app::Ads().state(), c.ends ? State::Ready : State::Playing);
        EXPECT_EQ(Resumed(show), c.ends);
        EXPECT_EQ(manager->destroyed, c.ends ? 1 : 0);
        EXPECT_EQ(manager->container->parent() == nullptr, c.ends);
    }
}

// Nothing leaves the player waiting: no loader, no manager, an ad that never ends, a stale request task.
TEST_F(AdsTest, TheGameNeverWaitsForGood) {
    // Without a loader a request fails at once.
    rt::services().ads.reset();
    objTask* request = Request();
    app::Ads().requestMidRollAd();
    EXPECT_EQ(request->State, TASK_FINISHED);
    EXPECT_EQ(engine().RequestAdTask, nullptr);

    // A show without a loaded ad resumes at once.
    objTask* show = Show();
    ShowAd();
    EXPECT_TRUE(Resumed(show));

    // An ad that never ends is ended after its time limit.
    rt::services().ads = service;
    app::ResetAds();
    auto manager = Loaded();
    show = Show();
    ShowAd();
    doc.Tick(static_cast<int>(app::MyAds::MaxAdSeconds * 20) - 2);
    EXPECT_EQ(app::Ads().state(), State::Playing);
    doc.Tick(2);
    EXPECT_TRUE(Resumed(show));
    EXPECT_EQ(manager->destroyed, 1);

    // A request task left in its slot does not swallow the resume of a failing ad.
    manager = Loaded();
    show = Show();
    ShowAd();
    objTask* stale = Request();
    service->failed("network");
    EXPECT_TRUE(Resumed(show));
    EXPECT_EQ(stale->State, TASK_RUNNING);
}

TEST_F(AdsTest, ThePreloaderAdPlaysAtOnceAndItsEndLetsTheStartUpGoOn) {
    auto root = fixtures::MakeClip("root", 3);
    root->gotoAndStop(1);
    doc.stage->addChild(root);
    document().Root = root;
    AddClip(root.get(), "mcAdBackground");
    AddClip(root.get(), "mcPreloader")->setVisible(false);
    app::Main::GameLoaded = false;
    app::InitAds();
    app::RequestPreloaderAd();
    auto manager = std::make_shared<FakeManager>();
    service->loaded(manager);
    EXPECT_EQ(app::Ads().state(), State::Playing);
    manager->event(rt::AdEvent::UserClosed);
    EXPECT_TRUE(app::Main::PlayWhenLoaded);  // not loaded yet: the preloader plays the root on later
    EXPECT_TRUE(root->getChildByName("mcPreloader")->visible());

    app::Main::GameLoaded = true;
    app::RequestPreloaderAd();
    service->failed("no ad");
    EXPECT_TRUE(root->isPlaying());  // loaded: the root plays on at once
    app::Main::ResetClass();
}

}  // namespace
