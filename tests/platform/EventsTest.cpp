// Events: listener identity, pointer targets and their switches, bubbling and stopping, the order of one
// press, roll-over and roll-out, buttons, keys and application events.
#include <gtest/gtest.h>

#include "DisplayTestSupport.h"

namespace rt {
namespace {

using testing::Recorder;
using testing::World;

TEST(Events, AddingTheSameListenerTwiceIsANoOp) {
    auto o = makeContainer();
    int calls = 0;
    int owner = 0;
    o->addEventListener(events::Click, {&owner, "onRelease"}, [&](Event&) { ++calls; });
    // A listener is known by event type, owner and key, not by its callback. The first callback is
    // kept: had the second replaced it the total would be 100, and had both run it would be 101.
    o->addEventListener(events::Click, {&owner, "onRelease"}, [&](Event&) { calls += 100; });
    o->addEventListener(events::MouseDown, {&owner, "onRelease"}, [&](Event&) { calls += 10; });  // another type
    Event e;
    e.type = events::Click;
    o->invokeListeners(e);
    EXPECT_EQ(calls, 1);
    // Removal needs the same type, owner and key but no callback. The MouseDown listener with the
    // same owner and key is a separate entry and stays.
    o->removeEventListener(events::Click, {&owner, "onRelease"});
    EXPECT_FALSE(o->hasEventListener(events::Click));
    EXPECT_TRUE(o->hasEventListener(events::MouseDown));
    o->removeAllEventListeners();
    EXPECT_FALSE(o->hasEventListener(events::MouseDown));
}

TEST(Events, StopImmediatePropagationSkipsTheRestOfTheTarget) {
    auto o = makeContainer();
    Recorder rec;
    o->addEventListener("custom", {nullptr, "a"}, [&](Event& e) {
        rec("a");
        e.stopImmediatePropagation();
    });
    // Registered after "a" on the same object, so it would run next if the event had not been
    // stopped.
    o->addEventListener("custom", {nullptr, "b"}, [&](Event&) { rec("b"); });
    Event e;
    e.type = "custom";
    o->invokeListeners(e);
    EXPECT_EQ(rec.joined(), "a");
}

// Stage: "back" (0,0 400x400) under "front", a clip holding a circle in (100,100)-(300,300), under "panel"
// (500,0 200x200, mouseChildren off) holding "btnInner".
struct PointerTest : ::testing::Test {
    World w;
    Recorder rec;
    // These raw pointers do not own anything. The display tree under w.stage keeps the clips
    // alive, so a test that takes one out of the tree has to hold it some other way.
    Clip* back = nullptr;
    Clip* front = nullptr;
    Clip* panel = nullptr;
    Clip* inner = nullptr;
    void SetUp() override {
        back = World::boxClip(*w.stage, "back", 0, 0, 400, 400);
        auto f = makeClip();
        f->setName("front");
        auto circle = makeShape();
        circle->graphics().beginFill(0);
        circle->graphics().drawEllipse(100, 100, 200, 200);
        f->addChild(circle);
        // addChild hands back the child as a plain DisplayObject; the cast holds because f was
        // made as a clip.
        front = static_cast<Clip*>(w.stage->addChild(f));
        panel = World::boxClip(*w.stage, "panel", 500, 0, 200, 200);
        panel->setMouseChildren(false);
        // In stage coordinates this box covers (510,10) to (560,60), so the point (520,20) used
        // below lies inside both btnInner and panel.
        inner = World::boxClip(*panel, "btnInner", 10, 10, 50, 50);
    }
    // Records "type:listener@target", so a test can see who heard the event as well as whom it was
    // aimed at. The listener key holds the type and the object's name, which lets one fixture
    // listen to many objects without the entries clashing. The type pointer is captured as it is
    // and must stay valid as long as the listener.
    void listen(DisplayObject* o, const char* type) {
        o->addEventListener(type, {this, std::string(type) + o->name()}, [this, type, o](Event& e) {
            rec(std::string(type) + ":" + (o == w.stage.get() ? "stage" : o->name()) + "@" +
                (e.target == w.stage.get() ? "stage" : e.target->name()));
        });
    }
    // Press, release and move only queue input. Nothing reaches a listener until the stage ticks.
    void press(double x, double y) { w.stage->queueInput({InputEvent::Type::PointerDown, x, y}); }
    void release(double x, double y) { w.stage->queueInput({InputEvent::Type::PointerUp, x, y}); }
    void move(double x, double y) { w.stage->queueInput({InputEvent::Type::PointerMove, x, y}); }
    // Asks for the target at once, without queueing input or sending an event.
    std::string targetName(double x, double y) {
        DisplayObject* t = w.stage->hitTarget(x, y);
        return t ? t->name() : "none";
    }
};

TEST_F(PointerTest, TargetIsTheTopmostObjectHitByShapeThatTheSwitchesAllow) {
    // Each row changes the fixture, then asks who is hit at one point. In the corner row,
    // (110,110) is about 127 px from the centre (200,200) while the radius is 100, so the point
    // misses the circle although it lies in its box.
    struct Case {
        const char* what;
        std::function<void()> setup;
        double x, y;
        const char* target;
    } cases[] = {
        {"inside the circle", [] {}, 200, 200, "front"},
        {"the circle's box corner falls through", [] {}, 110, 110, "back"},
        {"outside everything", [] {}, 450, 450, "none"},
        {"mouseChildren off takes the hit", [] {}, 520, 20, "panel"},
        {"mouseEnabled off passes to what lies below", [this] { front->setMouseEnabled(false); }, 200, 200, "back"},
        {"hidden objects take no pointer", [this] { front->setVisible(false); }, 200, 200, "back"},
        {"masked out", [this] {
             // The mask covers (0,0) to (150,150). The point (200,200) lies outside it, so front
             // is not hit there, and the mask shape, though on top of the stage, cannot take the
             // hit either.
             auto m = makeShape();
             m->graphics().beginFill(0);
             m->graphics().drawRect(0, 0, 150, 150);
             w.stage->addChild(m);
             front->setMask(m);
         }, 200, 200, "back"},
    };
    for (const Case& c : cases) {
        c.setup();
        EXPECT_EQ(targetName(c.x, c.y), c.target) << c.what;
        // Undoes what the row's setup did to front, or the next row would start with it still
        // disabled, hidden or masked. The mask shape itself stays on the stage, which matters to
        // any row added after that one.
        front->setMouseEnabled(true);
        front->setVisible(true);
        front->setMask(nullptr);
    }
}

// A caption that ignores the pointer inside a clip makes the clip the target (a button's mcTexto).
TEST_F(PointerTest, AChildThatIgnoresThePointerGivesTheHitToItsParent) {
    auto btn = makeClip();
    btn->setName("btnStart");
    Clip* caption = World::boxClip(*btn, "mcTexto", 0, 0, 30, 30);
    // One switch covers the caption itself and the other whatever is inside it. The button draws
    // nothing of its own, so the caption still supplies the area that is hit and only the target
    // changes. The point (610,410) is (10,10) within the caption.
    caption->setMouseEnabled(false);
    caption->setMouseChildren(false);
    btn->setX(600);
    btn->setY(400);
    w.stage->addChild(btn);
    EXPECT_EQ(targetName(610, 410), "btnStart");
}

TEST_F(PointerTest, OnePressBubblesDownUpThenClick) {
    for (DisplayObject* o : {static_cast<DisplayObject*>(front), static_cast<DisplayObject*>(w.stage.get())})
        for (const char* t : {events::MouseDown, events::MouseUp, events::Click}) listen(o, t);
    press(200, 200);
    // The release is at another point but on the same target, and that is enough for a click.
    release(210, 210);
    w.stage->tick();
    // Each event bubbles all the way to the stage before the next one starts, and the target stays
    // front even while the stage's listener runs.
    EXPECT_EQ(rec.joined(),
              "mouseDown:front@front mouseDown:stage@front mouseUp:front@front mouseUp:stage@front "
              "click:front@front click:stage@front");
}

TEST_F(PointerTest, NoClickWhenTheReleaseIsElsewhere) {
    listen(front, events::Click);
    listen(back, events::MouseUp);
    listen(w.stage.get(), events::Click);
    press(200, 200);
    release(50, 50);
    w.stage->tick();
    // The mouse-up goes to whatever lies under the release, here back. The stage listens for
    // clicks too and hears none, so no click is sent to a common ancestor either.
    EXPECT_EQ(rec.joined(), "mouseUp:back@back");
    rec.clear();
    press(450, 450);  // on nothing: the stage is the target
    release(460, 460);
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "click:stage@stage");
}

TEST_F(PointerTest, StopPropagationEndsTheBubbling) {
    auto holder = makeContainer();
    holder->setName("holder");
    // inner's parent is panel. The returned pointer owns the panel while it has no parent, so
    // panel and inner stay valid during the move. The bubbling path becomes panel, holder, stage.
    auto moved = w.stage->removeChild(inner->parent());
    holder->addChild(moved);
    w.stage->addChild(holder);
    listen(w.stage.get(), events::MouseDown);
    panel->addEventListener(events::MouseDown, {this, "stop"}, [&](Event& e) {
        rec("panel");
        EXPECT_EQ(e.target, panel);
        // The panel is at x 500 and holder at 0, so 520 on the stage is 20 here.
        EXPECT_DOUBLE_EQ(e.localX, 20);  // in the listener's own space
        e.stopPropagation();
    });
    holder->addEventListener(events::MouseDown, {this, "h"}, [&](Event&) { rec("holder"); });
    press(520, 20);
    w.stage->tick();
    // Both ancestors listen for the event and neither is reached, so the stop works over more than
    // one level.
    EXPECT_EQ(rec.joined(), "panel");
}

TEST_F(PointerTest, RollOverAndRollOutFollowThePointer) {
    auto nested = makeClip();
    nested->setName("mcHead");
    nested->graphics().beginFill(0);
    nested->graphics().drawRect(0, 0, 20, 20);
    // The head covers 190 to 210 both ways. The first move to (200,200) is inside it, while
    // (250,250) is off the head but still within the circle, about 71 px from its centre.
    nested->setX(190);
    nested->setY(190);
    front->addChild(nested);
    for (DisplayObject* o : {static_cast<DisplayObject*>(front), static_cast<DisplayObject*>(nested.get()),
                             static_cast<DisplayObject*>(back)}) {
        listen(o, events::RollOver);
        listen(o, events::RollOut);
    }
    move(200, 200);
    w.stage->tick();
    // Entering goes from the outer object to the inner one. Roll events do not bubble, or front
    // would also have recorded the one aimed at mcHead.
    EXPECT_EQ(rec.joined(), "rollOver:front@front rollOver:mcHead@mcHead");
    rec.clear();
    move(250, 250);  // still over front
    w.stage->tick();
    // Going from a child to its parent is no new entry for the parent: front was rolled over all
    // along and gets nothing.
    EXPECT_EQ(rec.joined(), "rollOut:mcHead@mcHead");
    rec.clear();
    move(50, 50);
    w.stage->tick();
    // The old object is left before the new one is entered.
    EXPECT_EQ(rec.joined(), "rollOut:front@front rollOver:back@back");
    EXPECT_DOUBLE_EQ(w.stage->mouseX(), 50);
}

TEST_F(PointerTest, ButtonsFollowThePointerAndADisabledOnePassesItOn) {
    w.lib.addSymbol(testing::shapeSymbol("skin", {testing::rectPrim(0, 0, 40, 40)}));
    SymbolDef b = testing::clipSymbol("btn", 4, {testing::place("skin", "skin", 1, 4)});
    // The symbol is built as a four-frame clip and only then made a button, which has the stage
    // drive its frames from the pointer: 1 when away, 2 when over, 3 while pressed.
    b.kind = SymbolKind::Button;
    w.lib.addSymbol(b);
    auto btn = w.clip("btn");
    btn->setName("btnOk");
    btn->setX(20);
    btn->setY(20);
    w.stage->addChild(btn);
    listen(btn.get(), events::Click);
    listen(back, events::Click);
    move(30, 30);
    w.stage->tick();
    EXPECT_EQ(btn->currentFrame(), 2);
    EXPECT_TRUE(w.stage->handCursorShown());
    press(30, 30);
    w.stage->tick();
    EXPECT_EQ(btn->currentFrame(), 3);
    release(30, 30);
    w.stage->tick();
    // The pointer is still over the button after the release, so it returns to 2 and not to 1.
    EXPECT_EQ(btn->currentFrame(), 2);
    move(300, 30);
    w.stage->tick();
    EXPECT_EQ(btn->currentFrame(), 1);
    EXPECT_EQ(rec.joined(), "click:btnOk@btnOk");
    rec.clear();
    // Once disabled the button is passed over in the search for a target, so back gets the press,
    // the release and the click, and the button stays on frame 1.
    btn->setEnabled(false);
    press(30, 30);
    release(30, 30);
    w.stage->tick();
    EXPECT_EQ(btn->currentFrame(), 1);
    EXPECT_EQ(rec.joined(), "click:back@back");
}

// A dragged clip inside a scaled parent moves by the pointer's move in its parent's space; moves made by
// code in between are kept, and it stays where it is once the drag stops.
TEST_F(PointerTest, ADraggedObjectFollowsThePointerUntilTheDragStops) {
    panel->setScaleX(2);
    // Puts the pointer in a known place before the drag starts, since the drag measures from
    // there.
    move(100, 100);
    w.stage->tick();
    w.stage->startDrag(inner);
    EXPECT_EQ(w.stage->dragged(), inner);
    move(140, 120);
    w.stage->tick();
    EXPECT_DOUBLE_EQ(inner->x(), 10 + 20);  // 40 px on the stage is 20 in the panel
    EXPECT_DOUBLE_EQ(inner->y(), 10 + 20);
    // The next pointer step is 10 px right and 0 down, so x gains 10 / 2 = 5 and y stays at 0. A
    // drag that set the position outright would bring y back to 30. The press moves the dragged
    // clip just as a plain move does.
    inner->setY(0);
    press(150, 120);
    w.stage->tick();
    EXPECT_DOUBLE_EQ(inner->x(), 35);
    EXPECT_DOUBLE_EQ(inner->y(), 0);
    w.stage->stopDrag();
    move(300, 300);
    w.stage->tick();
    EXPECT_DOUBLE_EQ(inner->x(), 35);
    EXPECT_EQ(w.stage->dragged(), nullptr);
}

TEST(Events, KeysAndApplicationEventsArriveOnTheStage) {
    World w;
    Recorder rec;
    for (const char* t : {events::KeyDown, events::KeyUp, events::BackKey, events::Activate, events::Deactivate}) {
        w.stage->addEventListener(t, {nullptr, t}, [&rec, t](Event& e) {
            // A key code of 0 is left out of the record, so events without a key show just their
            // type.
            rec(std::string(t) + (e.keyCode ? std::to_string(e.keyCode) : "") + (e.ctrlKey ? "+ctrl" : ""));
        });
    }
    using T = InputEvent::Type;
    // The fields are type, x, y, key code and Ctrl. The key-up below leaves Ctrl at its default,
    // so its record has no "+ctrl".
    w.stage->queueInput({T::KeyDown, 0, 0, keys::Control, true});
    w.stage->queueInput({T::KeyUp, 0, 0, keys::Control});
    w.stage->queueInput({T::KeyDown, 0, 0, keys::Escape});
    // Back arrives as an event type of its own, not as a key-down, and so has no key code in the
    // record.
    w.stage->queueInput({T::Back});
    w.stage->queueInput({T::Deactivate});
    w.stage->queueInput({T::Activate});
    w.stage->tick();
    EXPECT_EQ(rec.joined(), "keyDown17+ctrl keyUp17 keyDown27 backKey deactivate activate");
}

TEST(Events, ExitingCanBeCancelled) {
    World w;
    bool cancel = true;
    w.stage->addEventListener(events::Exiting, {nullptr, "exit"}, [&](Event& e) {
        EXPECT_TRUE(e.cancelable);
        // Exiting is what happens unless a listener prevents it. The flag is captured by
        // reference, so the same listener blocks the first request and lets the second through.
        if (cancel) e.preventDefault();
    });
    w.stage->queueInput({InputEvent::Type::Exiting});
    w.stage->tick();
    EXPECT_FALSE(w.stage->exitRequested());
    cancel = false;
    w.stage->queueInput({InputEvent::Type::Exiting});
    w.stage->tick();
    EXPECT_TRUE(w.stage->exitRequested());
    EXPECT_EQ(w.stage->exitCode(), 0);
}

}  // namespace
}  // namespace rt
