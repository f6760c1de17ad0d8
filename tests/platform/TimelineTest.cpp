// Timelines: gotos by frame and label, scripts during gotos, timeline children within their spans, tweens,
// wrapping, the root's scenes and button states.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"

namespace rt {
namespace {

using testing::place;
using testing::Recorder;
using testing::World;

struct TimelineTest : ::testing::Test {
    World w;
    Recorder rec;
    std::shared_ptr<Clip> clip;

    // A clip of 10 frames with labels "Stand" (1), "Walk" (4), "End" (10) and a script on every frame that
    // records its frame.
    void SetUp() override {
        w.lib.addSymbol(testing::clipSymbol("walker", 10, {}, {{1, "Stand"}, {4, "Walk"}, {10, "End"}}));
        clip = w.clip("walker");
        for (int f = 1; f <= 10; ++f) clip->addFrameScript(f, [this, f] { rec("f" + std::to_string(f)); });
        w.stage->addChild(clip);
        w.stage->tick();  // frame 1 entered, its script ran
        rec.clear();
    }
};

TEST_F(TimelineTest, GotoRunsTheNewFramesScriptBeforeItReturns) {
    EXPECT_TRUE(clip->gotoAndStop("Walk"));
    EXPECT_EQ(rec.joined(), "f4");
    EXPECT_EQ(clip->currentFrame(), 4);
    EXPECT_EQ(clip->currentLabel(), "Walk");
    EXPECT_FALSE(clip->isPlaying());
    EXPECT_TRUE(clip->gotoAndPlay(6));
    EXPECT_EQ(rec.joined(), "f4 f6");
    EXPECT_TRUE(clip->isPlaying());
    EXPECT_EQ(clip->currentLabel(), "Walk");
    EXPECT_EQ(clip->currentFrameLabel(), "");
}

TEST_F(TimelineTest, MissingLabelsAndFramesChangeNothing) {
    clip->gotoAndPlay(3);
    rec.clear();
    rt::testing::LogCapture log;
    struct Case {
        const char* what;
        std::function<bool()> go;
    } cases[] = {
        {"missing label", [&] { return clip->gotoAndStop("Run"); }},
        {"missing label, play", [&] { return clip->gotoAndPlay("Run"); }},
        {"frame 0", [&] { return clip->gotoAndStop(0); }},
        {"frame past the end", [&] { return clip->gotoAndStop(11); }},
        {"missing scene", [&] { return clip->gotoAndStop(1, "Scene2"); }},
    };
    for (auto& c : cases) {
        EXPECT_FALSE(c.go()) << c.what;
        EXPECT_EQ(clip->currentFrame(), 3) << c.what;
        EXPECT_TRUE(clip->isPlaying()) << c.what;
    }
    EXPECT_EQ(rec.joined(), "");
    EXPECT_TRUE(log.contains("no label 'Run'"));  // a goto to a missing label names it in the log
    EXPECT_TRUE(clip->hasLabel("End"));
    EXPECT_FALSE(clip->hasLabel("Run"));
    EXPECT_EQ(clip->labels().size(), 3u);
}

TEST_F(TimelineTest, GotoToTheCurrentFrameRunsNoScript) {
    clip->gotoAndPlay(5);
    rec.clear();
    uint64_t v = clip->version();
    EXPECT_TRUE(clip->gotoAndStop(5));
    EXPECT_EQ(rec.joined(), "");
    EXPECT_EQ(clip->version(), v);
    EXPECT_FALSE(clip->isPlaying());  // the play state still follows the call
}

TEST_F(TimelineTest, GotosInsideScriptsNestAndAreGuarded) {
    clip->addFrameScript(2, [this] {
        rec("f2");
        clip->gotoAndStop("End");
        rec("after");
    });
    clip->gotoAndStop(2);
    EXPECT_EQ(rec.joined(), "f2 f10 after");
    EXPECT_EQ(clip->currentFrame(), 10);

    // Two frames that send the clip to each other forever stop at the guard, with a log line.
    testing::LogCapture log;
    clip->addFrameScript(7, [this] { clip->gotoAndStop(8); });
    clip->addFrameScript(8, [this] { clip->gotoAndStop(7); });
    clip->gotoAndStop(7);
    EXPECT_TRUE(log.contains("nested"));
    w.stage->tick();  // and the clip still works afterwards
    EXPECT_TRUE(clip->gotoAndStop(1));
}

TEST_F(TimelineTest, AScriptMayRemoveItsOwnClipDuringAGoto) {
    Clip* raw = clip.get();
    raw->addFrameScript(3, [this, raw] {
        w.stage->removeChild(raw);
        rec("removed");
    });
    clip.reset();  // only the stage holds it
    EXPECT_TRUE(raw->gotoAndStop(3));
    EXPECT_EQ(rec.joined(), "removed");
    EXPECT_EQ(w.stage->numChildren(), 0);
}

TEST_F(TimelineTest, PlayingWrapsFromTheLastFrameToTheFirst) {
    clip->gotoAndPlay(9);
    rec.clear();
    for (int i = 0; i < 3; ++i) w.stage->tick();
    EXPECT_EQ(rec.joined(), "f10 f1 f2");
    clip->stop();
    w.stage->tick();
    EXPECT_EQ(clip->currentFrame(), 2);
    EXPECT_TRUE(clip->prevFrame());
    EXPECT_EQ(clip->currentFrame(), 1);
    EXPECT_FALSE(clip->prevFrame());
    EXPECT_TRUE(clip->nextFrame());
    EXPECT_EQ(clip->currentFrame(), 2);
}

// The root timeline's scenes: frame numbers and labels count within a scene, and playing wraps within it.
TEST(Timeline, RootScenes) {
    World w;
    SymbolDef root = testing::clipSymbol("root", 8, {}, {{2, "Start"}, {7, "Demo"}});
    root.scenes = {{"Scene1", 1, 5}, {"SceneDemo", 6, 8}};
    w.lib.addSymbol(root);
    auto main = w.clip("root");
    w.stage->addChild(main);
    EXPECT_EQ(main->currentSceneName(), "Scene1");
    EXPECT_EQ(main->totalFrames(), 5);
    EXPECT_FALSE(main->gotoAndStop("Start", "SceneDemo"));  // the label is in another scene
    EXPECT_FALSE(main->gotoAndStop("Demo", "Scene2"));
    EXPECT_TRUE(main->gotoAndStop("Demo", "SceneDemo"));
    EXPECT_EQ(main->currentSceneName(), "SceneDemo");
    EXPECT_EQ(main->currentFrame(), 2);
    EXPECT_EQ(main->totalFrames(), 3);
    ASSERT_EQ(main->labels().size(), 1u);
    EXPECT_EQ(main->labels()[0].frame, 2);
    EXPECT_TRUE(main->gotoAndPlay(3));  // frame 3 of the current scene: frame 8 of the timeline
    w.stage->tick();
    EXPECT_EQ(main->currentSceneName(), "SceneDemo");
    EXPECT_EQ(main->currentFrame(), 1);
    EXPECT_TRUE(main->gotoAndStop(5, "Scene1"));
    EXPECT_EQ(main->currentSceneName(), "Scene1");
    EXPECT_TRUE(main->gotoAndStop("Demo"));  // a label without a scene is found in any scene
    EXPECT_EQ(main->currentSceneName(), "SceneDemo");
}

struct ChildrenTest : ::testing::Test {
    World w;
    std::shared_ptr<Clip> clip;
    // "mcA" lives on frames 1-4 and tweens from x 0 (frame 1) to x 30 (frame 4); "mcB" lives on 3-5 above
    // it; "mcC" on 1-6 below them.
    void SetUp() override {
        Placement a = place("mcA", "box", 1, 4, {}, 2);
        a.keys[0].tween = true;
        a.keys.push_back({4, Transform{30, 0, 2, 2, 90, 0.5}, false});
        w.lib.addSymbol(testing::clipSymbol("anim", 6, {a, place("mcB", "box", 3, 5, {}, 5), place("mcC", "box", 1, 6, {}, 1)}));
        clip = w.clip("anim");
        w.stage->addChild(clip);
        w.stage->tick();
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& c : clip->children()) out.push_back(c->name());
        return out;
    }
};

TEST_F(ChildrenTest, ChildrenExistWithinTheirSpansAndKeepTheirIdentity) {
    EXPECT_EQ(names(), (std::vector<std::string>{"mcC", "mcA"}));
    DisplayObject* a = clip->getChildByName("mcA");
    a->props().set("Task", Value(1));
    auto code = makeShape();
    code->setName("code");
    clip->addChild(code);
    clip->gotoAndStop(3);
    EXPECT_EQ(names(), (std::vector<std::string>{"mcC", "mcA", "mcB", "code"}));  // by depth, under code's
    EXPECT_EQ(clip->getChildByName("mcA"), a);
    EXPECT_EQ(a->props().get("Task"), Value(1));
    clip->gotoAndStop(5);
    EXPECT_EQ(clip->getChildByName("mcA"), nullptr);
    clip->gotoAndStop(2);  // a new object: the old one left its span
    ASSERT_NE(clip->getChildByName("mcA"), nullptr);
    EXPECT_TRUE(clip->getChildByName("mcA")->props().get("Task").isUnset());
    EXPECT_EQ(clip->getChildByName("mcB"), nullptr);

    // A child that code removed stays away while the playhead stays in its span.
    clip->removeChild(clip->getChildByName("mcC"));
    clip->gotoAndStop(4);
    EXPECT_EQ(clip->getChildByName("mcC"), nullptr);
}

// Many placements entering at once, in any depth order, stand by depth (equal depths in placement order)
// under the children code added, and those entering later go among them by depth.
TEST(Timeline, ManyChildrenEnteringTogetherStandByDepth) {
    World w;
    std::vector<Placement> placements;
    const int depths[] = {7, 3, 9, 3, 1, 8, 5, 5, 2, 6};
    for (int k = 0; k < 10; ++k) placements.push_back(place("c" + std::to_string(k), "box", k < 8 ? 1 : 2, 3, {}, depths[k]));
    w.lib.addSymbol(testing::clipSymbol("many", 3, placements));
    auto clip = w.clip("many");
    auto code = makeShape();
    code->setName("code");
    clip->addChild(code);
    auto names = [&] {
        std::string out;
        for (auto& c : clip->children()) out += c->name() + " ";
        return out;
    };
    EXPECT_EQ(names(), "c4 c1 c3 c6 c7 c0 c5 c2 code ");
    clip->gotoAndStop(2);
    EXPECT_EQ(names(), "c4 c8 c1 c3 c6 c7 c9 c0 c5 c2 code ");
    clip->gotoAndStop(1);
    EXPECT_EQ(names(), "c4 c1 c3 c6 c7 c0 c5 c2 code ");
}

TEST_F(ChildrenTest, TweensMoveChildrenUntilCodeSetsTheirTransform) {
    DisplayObject* a = clip->getChildByName("mcA");
    w.stage->tick();  // frame 2: a third of the way
    EXPECT_NEAR(a->x(), 10, 1e-9);
    EXPECT_NEAR(a->scaleX(), 1 + 1.0 / 3, 1e-9);
    EXPECT_NEAR(a->rotation(), 30, 1e-9);
    EXPECT_NEAR(a->alpha(), 1 - 0.5 / 3, 1e-9);
    clip->gotoAndStop(4);
    EXPECT_NEAR(a->x(), 30, 1e-9);
    clip->gotoAndStop(2);
    a->setY(7);  // from now on code owns the transform
    clip->gotoAndStop(3);
    EXPECT_NEAR(a->x(), 10, 1e-9);
    EXPECT_NEAR(a->y(), 7, 1e-9);
}

// When a goto creates a child, the child's frame-1 script runs at once, before the parent's new frame
// script; during a tick it runs in step 4, after the parent's (step 2 order: parent before children).
TEST(Timeline, NewChildrensFrameOneScriptsRun) {
    World w;
    Recorder rec;
    struct Named : Behaviour {
        Recorder* rec;
        explicit Named(Recorder* r) : rec(r) {}
        void bind(Clip& c) override {
            c.addFrameScript(1, [this, &c] { (*rec)("child1:" + c.name()); });
        }
    };
    Library::registerBehaviour("mcKid", [&rec] { return std::make_unique<Named>(&rec); });
    w.lib.addSymbol(testing::clipSymbol("kid", 2, {}, {}, "mcKid"));
    w.lib.addSymbol(testing::clipSymbol("parent", 3, {place("mcKid2", "kid", 2, 2), place("mcKid3", "kid", 3, 3)}));
    auto parent = w.clip("parent");
    parent->addFrameScript(2, [&] { rec("parent2"); });
    parent->addFrameScript(3, [&] { rec("parent3"); });
    w.stage->addChild(parent);
    w.stage->tick();
    parent->gotoAndStop(2);
    EXPECT_EQ(rec.joined(), "child1:mcKid2 parent2");
    rec.clear();
    parent->play();
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "parent3 child1:mcKid3");
}

TEST(Timeline, ButtonsShowTheirStateAndHitWithTheirHitFrame) {
    World w;
    w.lib.addSymbol(testing::shapeSymbol("small", {testing::rectPrim(0, 0, 10, 10)}));
    w.lib.addSymbol(testing::shapeSymbol("big", {testing::rectPrim(0, 0, 50, 50)}));
    SymbolDef b = testing::clipSymbol("btn", 4,
                                      {place("up", "small", 1, 1), place("over", "small", 2, 2), place("down", "small", 3, 3),
                                       place("hit", "big", 4, 4)});
    b.kind = SymbolKind::Button;
    w.lib.addSymbol(b);
    auto btn = w.clip("btn");
    w.stage->addChild(btn);
    EXPECT_EQ(btn->kind(), Kind::Button);
    EXPECT_NE(btn->getChildByName("up"), nullptr);
    EXPECT_TRUE(btn->hitTestPoint(40, 40));  // the hit frame, not what it shows
    w.stage->tick();
    EXPECT_EQ(btn->currentFrame(), 1);  // a button does not play
    btn->setButtonState(3);
    EXPECT_NE(btn->getChildByName("down"), nullptr);
    EXPECT_EQ(btn->getChildByName("up"), nullptr);
    btn->setEnabled(false);
    EXPECT_NE(btn->getChildByName("up"), nullptr);
}

}  // namespace
}  // namespace rt
