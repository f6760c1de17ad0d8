// What the hosts do around a tick: scripted input at its frames, display-tree dumps, the window's letterbox.
#include <gtest/gtest.h>

#include <SDL.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/Host.h"
#include "platform/HostScript.h"
#include "platform/Services.h"
#include "platform/LogSink.h"
#include "platform/Stage.h"
#include "platform/WindowHost.h"
#include "fixtures/TempDir.h"

namespace {

using nlohmann::json;

// Resets the process-wide services before each test of this fixture, so that a test does not start
// with what an earlier one installed.
class HostScriptTest : public ::testing::Test {
protected:
    void SetUp() override { rt::resetServices(); }
};

// Records the stage's input events as "frame:type[:detail]".
struct Recorder {
    std::vector<std::string> seen;
    // Set by the test before each tick; the listeners read it to stamp what they record.
    uint64_t frame = 0;  // the frame being run
    // The listeners capture `this`, so the recorder must stay where it is for as long as the stage
    // may send events.
    void attach(rt::Stage& stage) {
        for (const char* type : {rt::events::MouseDown, rt::events::MouseUp, rt::events::KeyDown, rt::events::KeyUp,
                                 rt::events::BackKey, rt::events::Deactivate, rt::events::Activate}) {
            // The detail depends on what the event carries. A non-zero key code comes first, as in
            // "3:keyDown:17"; the back key and the two activation events get none; whatever
            // remains is taken as a pointer event and shows its position cut to whole numbers, as
            // in "2:mouseDown:40,50".
            stage.addEventListener(type, {this, type}, [this](rt::Event& e) {
                std::string detail = e.keyCode ? ":" + std::to_string(e.keyCode)
                                     : e.type == rt::events::BackKey || e.type == rt::events::Deactivate ||
                                               e.type == rt::events::Activate
                                         ? ""
                                     : ":" + std::to_string(static_cast<int>(e.stageX)) + "," +
                                           std::to_string(static_cast<int>(e.stageY));
                seen.push_back(std::to_string(frame) + ":" + e.type + detail);
            });
        }
    }
};

// Plays a script over six frames and compares the complete list of events, so a missing, extra or
// misplaced one fails. The key press of frame 3 is written after the release of frame 4 and must
// still arrive in its own frame. Its release comes in frame 4 ahead of the scripted mouseUp.
TEST_F(HostScriptTest, QueuesEachEventBeforeTheTickOfItsFrame) {
    std::string error;
    auto input = rt::parseInputScript("2 tap 40 50\n3 down 1 2\n4 up 3 4\n3 key CONTROL\n5 back\n6 deactivate\n6 activate\n", "in", error);
    ASSERT_TRUE(input) << error;
    rt::HostOptions options;
    options.input = *input;

    rt::Stage stage;
    auto floor = rt::makeShape();  // something to press on: pointer events bubble from it to the stage
    floor->graphics().beginFill(0x808080);
    floor->graphics().drawRect(0, 0, 800, 600);
    stage.addChild(floor);
    Recorder rec;
    rec.attach(stage);

    rt::HostScript script(options);
    // Frames count from 1 as in the script. `beforeTick` must come before the tick of the same
    // number, since that tick delivers what was queued.
    for (uint64_t frame = 1; frame <= 6; ++frame) {
        rec.frame = frame;
        script.beforeTick(stage, frame);
        stage.tick();
    }
    // A tap is a press and a release in one frame; a key is released in the frame after its press.
    EXPECT_EQ(rec.seen, (std::vector<std::string>{"2:mouseDown:40,50", "2:mouseUp:40,50", "3:mouseDown:1,2",
                                                  "3:keyDown:17", "4:keyUp:17", "4:mouseUp:3,4", "5:backKey",
                                                  "6:deactivate", "6:activate"}));
}

// Builds a small tree with known positions, dumps it after two ticks and checks the JSON by object
// path. The hidden shape is there to show that invisible objects are dumped too, with their
// bounds.
TEST_F(HostScriptTest, DumpsTheTreeWithPathsKindsAndStageBounds) {
    rt::Stage stage;
    auto root = rt::makeClip(3);
    root->setName("root");
    auto scene = rt::makeContainer();
    scene->setName("mcScene");
    // Moves the container so that the shape's own position (0, 0) and its bounds on the stage
    // (100, 50) differ.
    scene->setX(100);
    scene->setY(50);
    auto walk = rt::makeShape();
    walk->setName("mcWalkRange");
    walk->graphics().beginFill(0x00FF00);
    walk->graphics().drawRect(0, 0, 20, 10);
    walk->setVisible(false);
    walk->setAlpha(0.25);
    rt::TextDef def;
    def.text = "Hola";
    auto text = rt::makeTextField(def);
    text->setName("txtTitle");
    text->setScaleX(-2);  // mirrored and flattened: each scale in its own field
    text->setScaleY(0.5);
    scene->addChild(walk);
    root->addChild(scene);
    root->addChild(text);
    stage.addChild(root);
    stage.tick();  // enters frame 1
    stage.tick();

    json doc = json::parse(rt::dumpDisplayTree(stage));
    EXPECT_EQ(doc["frame"], 2);
    EXPECT_EQ(doc["stage"]["width"], 800);
    // The map allows lookup by path but sorts its keys, so `order` keeps the sequence of the dump
    // separately.
    std::map<std::string, json> byPath;
    std::vector<std::string> order;
    for (const auto& o : doc["objects"]) {
        order.push_back(o["path"]);
        byPath[o["path"]] = o;
    }
    // A parent comes before its children and siblings follow in the order they were added. The
    // stage itself is not part of a path.
    EXPECT_EQ(order, (std::vector<std::string>{"root", "root/mcScene", "root/mcScene/mcWalkRange", "root/txtTitle"}));
    EXPECT_EQ(byPath["root"]["kind"], rt::kindName(rt::Kind::Clip));
    EXPECT_EQ(byPath["root"]["frame"], 2);
    EXPECT_EQ(byPath["root"]["totalFrames"], 3);
    EXPECT_TRUE(byPath["root"].contains("label"));
    EXPECT_EQ(byPath["root/mcScene"]["kind"], rt::kindName(rt::Kind::Container));
    // An object without frames has no "frame" key at all, rather than one with 0.
    EXPECT_FALSE(byPath["root/mcScene"].contains("frame"));
    const json& w = byPath["root/mcScene/mcWalkRange"];
    EXPECT_EQ(w["kind"], rt::kindName(rt::Kind::Shape));
    EXPECT_EQ(w["visible"], false);
    EXPECT_EQ(w["alpha"], 0.25);
    EXPECT_EQ(w["x"], 0);
    EXPECT_EQ(w["bounds"]["x"], 100);  // stage coordinates
    EXPECT_EQ(w["bounds"]["y"], 50);
    EXPECT_EQ(w["bounds"]["width"], 20);
    EXPECT_EQ(byPath["root/txtTitle"]["text"], "Hola");
    EXPECT_EQ(byPath["root/txtTitle"]["scaleX"], -2);
    EXPECT_EQ(byPath["root/txtTitle"]["scaleY"], 0.5);
    EXPECT_EQ(w["scaleX"], 1);
    EXPECT_EQ(w["scaleY"], 1);
}

// A dump names what each tap of its frame met on screen: the topmost object shown under it, even one that lets
// the pointer through (a curtain over a button); hidden and transparent ones are not seen.
TEST_F(HostScriptTest, TheDumpNamesWhatEachTapMetOnScreen) {
    fixtures::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string error;
    auto input = rt::parseInputScript("1 tap 25 25\n2 tap 25 25\n3 tap 25 25\n4 tap 90 90\n", "in", error);
    ASSERT_TRUE(input) << error;
    rt::HostOptions options;
    options.input = *input;
    // One dump per frame, named after it, so that `shown` below can find the file from the frame
    // number.
    for (int frame = 1; frame <= 4; ++frame)
        options.treeDumps.push_back({static_cast<uint64_t>(frame), dir.path + "/" + std::to_string(frame) + ".json"});

    rt::Stage stage;
    auto root = rt::makeClip(1);
    root->setName("root");
    // Adds a named clip at the root's origin with a square drawing inside. A later box lies on top
    // of an earlier one, so the calls below must keep their order.
    auto box = [&](const char* name, double size) {
        auto clip = rt::makeClip(1);
        clip->setName(name);
        auto drawing = rt::makeShape();
        drawing->setName("forma");
        drawing->graphics().beginFill(0x808080);
        drawing->graphics().drawRect(0, 0, size, size);
        clip->addChild(drawing);
        root->addChild(clip);
        return clip;
    };
    // The squares measure 50 and 60, so a tap at (25, 25) lies in both and one at (90, 90) in
    // neither.
    box("mcBoton", 50);
    auto curtain = box("mcCortina", 60);
    curtain->setMouseEnabled(false);
    stage.addChild(root);

    rt::HostScript script(options);
    for (uint64_t frame = 1; frame <= 4; ++frame) {
        script.beforeTick(stage, frame);
        stage.tick();
        // No picture is passed, which is enough here because dumps alone are scheduled.
        ASSERT_TRUE(script.afterTick(stage, frame, nullptr));
        // Changes made after the dump show in the next frame. Frame 2 sees a transparent curtain;
        // for frame 3 its alpha is put back and it is hidden instead, so the two reasons for being
        // skipped are tested apart.
        if (frame == 1) curtain->setAlpha(0);
        if (frame == 2) {
            curtain->setAlpha(1);
            curtain->setVisible(false);
        }
    }
    auto shown = [&](int frame) {
        std::ifstream in(dir.path + "/" + std::to_string(frame) + ".json");
        const json doc = json::parse(in);
        EXPECT_EQ(doc.at("taps").size(), 1u);
        // The default "?" tells a missing "shown" key from an empty one, which is what frame 4
        // expects when nothing lies under the tap.
        return doc.at("taps").at(0).value("shown", "?");
    };
    EXPECT_EQ(shown(1), "root/mcCortina/forma");
    EXPECT_EQ(shown(2), "root/mcBoton/forma");
    EXPECT_EQ(shown(3), "root/mcBoton/forma");
    EXPECT_EQ(shown(4), "");
}

TEST_F(HostScriptTest, AScreenshotWithNoPictureIsReportedByItsFile) {
    // The window has no picture yet when it starts minimised.
    fixtures::TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    rt::HostOptions options;
    // The name holds an escape character. The log line must spell it out as the four characters
    // \x1b, so that the raw control code does not reach a terminal.
    const std::string file = dir.path + "/shot\x1b.png";
    options.screenshots.push_back({2, file});
    rt::HostScript script(options);
    std::vector<std::string> lines;
    rt::setLogSink([&](const std::string& line) { lines.push_back(line); });
    rt::Stage stage;
    EXPECT_TRUE(script.afterTick(stage, 1, nullptr));  // no screenshot at this frame
    EXPECT_FALSE(script.afterTick(stage, 2, nullptr));
    // The sink refers to the local `lines`, so it is removed before that goes out of scope.
    rt::setLogSink({});
    EXPECT_EQ(lines, std::vector<std::string>{"host: cannot write '" + dir.path + "/shot\\x1b.png': no picture to write"});
    EXPECT_FALSE(std::filesystem::exists(file));
}

// The scale is the smaller of w/800 and h/600, and the space left over is halved into two bars.
// For 400x600 the ratios are 0.5 and 1, so the picture is 400x300 and starts at (600 - 300) / 2 =
// 150 from the top.
TEST(Letterbox, FitsTheStageAndMapsPointsBack) {
    struct Case {
        int w, h;
        double scale, offX, offY;
    } cases[] = {
        {800, 600, 1, 0, 0},
        {1600, 1200, 2, 0, 0},
        {1000, 600, 1, 100, 0},  // bars left and right
        {800, 800, 1, 0, 100},   // bars above and below
        {400, 600, 0.5, 0, 150},
    };
    for (const auto& c : cases) {
        auto box = rt::Letterbox::fit(c.w, c.h, 800, 600);
        EXPECT_DOUBLE_EQ(box.scale, c.scale) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.offsetX, c.offX) << c.w << "x" << c.h;
        EXPECT_DOUBLE_EQ(box.offsetY, c.offY) << c.w << "x" << c.h;
        EXPECT_EQ(box.width, static_cast<int>(800 * c.scale));
        // The middle of the picture in window pixels must map back to the middle of the stage,
        // (400, 300), whatever the bars and the scale.
        auto p = box.toStage(c.offX + 400 * c.scale, c.offY + 300 * c.scale);
        EXPECT_DOUBLE_EQ(p.x, 400);
        EXPECT_DOUBLE_EQ(p.y, 300);
    }
    // A window without area gets no picture but keeps the scale 1, since a scale of 0 could not be
    // undone when mapping points back.
    auto empty = rt::Letterbox::fit(0, 0, 800, 600);  // a minimised window
    EXPECT_EQ(empty.width, 0);
    EXPECT_DOUBLE_EQ(empty.scale, 1);
}

// SDL's letter codes are lower-case characters while the stage uses upper case, so SDLK_a (97)
// must become 65. Keypad digits count as the plain digits, and a key the stage has no code for
// gives 0.
TEST(Letterbox, StageKeyCodes) {
    EXPECT_EQ(rt::stageKeyCode(SDLK_a), 'A');
    EXPECT_EQ(rt::stageKeyCode(SDLK_LCTRL), rt::keys::Control);
    EXPECT_EQ(rt::stageKeyCode(SDLK_KP_0), '0');
    EXPECT_EQ(rt::stageKeyCode(SDLK_5), '5');
    EXPECT_EQ(rt::stageKeyCode(SDLK_ESCAPE), rt::keys::Escape);
    EXPECT_EQ(rt::stageKeyCode(SDLK_RETURN), rt::keys::Enter);
    EXPECT_EQ(rt::stageKeyCode(SDLK_F5), 0);
}

}  // namespace

namespace {

// Of "a", "b", "a", "a" the first "a" and "b" are printed at once and the later ones just counted.
// The report then names "a" with its total of 3 and leaves out "b", which did not repeat.
TEST(Log, StderrShowsEachLineOnceAndCountsItsRepeatsAtTheEnd) {
    testing::internal::CaptureStderr();
    for (const char* line : {"a", "b", "a", "a"}) rt::printOnce(line);
    rt::reportRepeats();
    rt::printOnce("a");  // the counts start again
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "a\nb\n(3 times in all) a\na\n");
    // Clears the count left by the last line, which would otherwise carry over to later tests in
    // the process.
    rt::reportRepeats();
}

// On Linux /dev/full can be opened, but writes to it fail as on a full disk. The failure therefore
// shows while logging and not when the file is opened.
TEST_F(HostScriptTest, ALogFileOnAFullDiskIsReportedOnceOnStderr) {
    rt::HostOptions options;
    options.logFile = "/dev/full";
    rt::installCommonServices(options, "");
    testing::internal::CaptureStderr();
    for (int i = 0; i < 3; ++i) rt::logLine("line " + std::to_string(i));
    std::string err = testing::internal::GetCapturedStderr();
    // The sinks are shared by the process. They are removed before the checks, because a failing
    // ASSERT leaves the test at once and would skip this.
    rt::setLogSink({});
    rt::setDebugSink({});
    std::string said = "cannot write the log file '/dev/full'";
    ASSERT_NE(err.find(said), std::string::npos) << err;
    // The first and the last occurrence are the same one, so the message appears exactly once for
    // three failed lines.
    EXPECT_EQ(err.find(said), err.rfind(said)) << err;
    EXPECT_NE(err.find("line 2"), std::string::npos) << err;  // the lines themselves still reach stderr
}

}  // namespace
