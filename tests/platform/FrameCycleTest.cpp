// The frame cycle, recorded over a few ticks: input and tasks, advancing, enter-frame, frame scripts,
// exit-frame; and the rules of the frame-listener broadcast.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"
#include "platform/Services.h"
#include "platform/Sound.h"

namespace rt {
namespace {

using testing::Recorder;
using testing::World;

// A mixer that only records that the stage advanced it.
struct RecordingMixer : SoundMixer {
    Recorder* rec;
    double lastMs = 0;
    explicit RecordingMixer(Recorder* r) : rec(r) {}
    std::shared_ptr<Channel> play(const std::string&, double, int, double, double) override { return nullptr; }
    double soundLengthMs(const std::string&) const override { return 0; }
    bool hasSound(const std::string&) const override { return false; }
    void setMasterVolume(double) override {}
    double masterVolume() const override { return 1; }
    void stopAll() override {}
    void frameAdvanced(double ms) override {
        lastMs = ms;
        (*rec)("sound");
    }
};

struct FrameCycleTest : ::testing::Test {
    World w;
    Recorder rec;
    std::shared_ptr<RecordingMixer> mixer = std::make_shared<RecordingMixer>(&rec);
    void SetUp() override {
        resetServices();
        services().sound = mixer;
    }
    void TearDown() override { resetServices(); }
    // A playing clip of two frames whose scripts record "<name><frame>".
    std::shared_ptr<Clip> recordingClip(const std::string& name) {
        auto c = makeClip(2);
        c->setName(name);
        for (int f = 1; f <= 2; ++f) c->addFrameScript(f, [this, name, f] { rec(name + std::to_string(f)); });
        return c;
    }
};

TEST_F(FrameCycleTest, StepsRunInTheDocumentedOrder) {
    auto root = recordingClip("root");
    auto child = recordingClip("child");
    auto sibling = recordingClip("sibling");
    root->addChild(child);
    w.stage->addChild(root);
    w.stage->addChild(sibling);
    auto offList = makeContainer();  // frame listeners need not be on the display list
    w.stage->addEventListener(events::EnterFrame, {this, "enter"}, [&](Event&) { rec("enter"); });
    offList->addEventListener(events::ExitFrame, {this, "exit"}, [&](Event&) { rec("exit"); });
    w.stage->addEventListener(events::KeyDown, {this, "key"}, [&](Event& e) { rec("key" + std::to_string(e.keyCode)); });
    w.stage->queueInput({InputEvent::Type::KeyDown, 0, 0, keys::Escape});
    w.stage->queueTask([&] { rec("task"); });

    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound key27 task enter root1 child1 sibling1 exit");
    rec.clear();
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound enter root2 child2 sibling2 exit");
    rec.clear();
    child->stop();
    w.stage->tick();  // wraps; the stopped child runs nothing
    EXPECT_EQ(rec.joined(), "sound enter root1 sibling1 exit");
    EXPECT_EQ(w.stage->frameCount(), 3u);
    EXPECT_DOUBLE_EQ(mixer->lastMs, 50);
    w.stage->setFrameRate(1);  // the pause menu's rate
    w.stage->tick();
    EXPECT_DOUBLE_EQ(mixer->lastMs, 1000);
}

TEST_F(FrameCycleTest, QueuedWorkArrivingDuringDeliveryWaitsForTheNextTick) {
    w.stage->queueTask([&] {
        rec("first");
        w.stage->queueTask([&] { rec("later"); });
    });
    w.stage->queueInput({InputEvent::Type::Back});
    w.stage->addEventListener(events::BackKey, {this, "back"}, [&](Event&) { rec("back"); });
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound first back");
    rec.clear();
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound later");
}

// The window host delivers input between ticks: at once, ahead of queued work, which keeps its tick.
TEST_F(FrameCycleTest, InputDeliveredBetweenTicksLeavesQueuedWorkForTheTick) {
    w.stage->queueTask([&] { rec("work"); });
    w.stage->queueInput({InputEvent::Type::Back});
    w.stage->addEventListener(events::BackKey, {this, "back"}, [&](Event&) { rec("back"); });
    w.stage->deliverInput();
    EXPECT_EQ(rec.joined(), "back");
    rec.clear();
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound work");
}

TEST_F(FrameCycleTest, AGotoInEnterFrameRunsItsScriptAtOnceAndReplacesTheEnteredOne) {
    auto clip = makeClip(5);
    for (int f = 1; f <= 5; ++f) clip->addFrameScript(f, [this, f] { rec("f" + std::to_string(f)); });
    w.stage->addChild(clip);
    w.stage->tick();
    rec.clear();
    clip->addEventListener(events::EnterFrame, {this, "jump"}, [&](Event& e) {
        EXPECT_EQ(e.currentTarget, clip.get());
        rec("enter");
        clip->gotoAndStop(5);
    });
    w.stage->tick();  // step 2 enters frame 2; the listener leaves it for frame 5 before step 4
    EXPECT_EQ(rec.joined(), "sound enter f5");
}

TEST_F(FrameCycleTest, ListenersRunInRegistrationOrderAcrossObjects) {
    auto a = makeContainer(), b = makeContainer();
    bool addedLate = false;
    a->addEventListener(events::EnterFrame, {this, "a1"}, [&](Event&) { rec("a1"); });
    b->addEventListener(events::EnterFrame, {this, "b"}, [&](Event&) {
        rec("b");
        if (!addedLate) {  // added during the broadcast: runs from the next one
            addedLate = true;
            a->addEventListener(events::EnterFrame, {this, "late"}, [&](Event&) { rec("late"); });
        }
    });
    a->addEventListener(events::EnterFrame, {this, "a2"}, [&](Event&) {
        rec("a2");
        b->removeEventListener(events::EnterFrame, {this, "b2"});
    });
    a->addEventListener(events::EnterFrame, {this, "a1"}, [&](Event&) { rec("twice"); });  // no-op
    b->addEventListener(events::EnterFrame, {this, "b2"}, [&](Event&) { rec("b2"); });
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound a1 b a2");  // b2 was removed before its turn
    rec.clear();
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound a1 b a2 late");
    rec.clear();
    a.reset();  // a destroyed target leaves the broadcast
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound b");
}

TEST_F(FrameCycleTest, AListenerThatRemovesItsOwnObjectIsSafe) {
    auto clip = makeClip();
    w.stage->addChild(clip);
    Clip* raw = clip.get();
    clip->addEventListener(events::ExitFrame, {this, "bye"}, [&, raw](Event&) {
        rec("bye");
        w.stage->removeChild(raw);
        raw->removeEventListener(events::ExitFrame, {this, "bye"});
    });
    clip.reset();  // only the stage holds it now
    w.stage->tick();
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "sound bye sound");
}

TEST_F(FrameCycleTest, WorksWithoutAMixer) {
    services().sound.reset();
    auto clip = recordingClip("c");
    w.stage->addChild(clip);
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "c1");
}

}  // namespace
}  // namespace rt
