/*
 * Checks how textual clip paths resolve to clips and back, how web links reach the opener, and how
 * the small helpers for lists, labels, end frames and the skip-intro button behave. The path tests
 * share a tree built in SetUp, with the taxi room as the current scene, so a lookup that fails
 * from another clip has a second place to start. The other clip tests hang their own clips under
 * the document root and read results from those clips or from the shared engine state. The web
 * link test has no fixture and therefore resets the services itself.
 */
#include <gtest/gtest.h>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Lookups.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "fixtures/EngineFixture.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace {

using fixtures::AddClip;

class ClipPathsTest : public fixtures::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        taxi = AddClip(doc.root.get(), "mcCuartoTaxi");
        cortina = AddClip(taxi, "mcCortina");
        rt::Clip* puerta = AddClip(taxi, "mcPuerta");
        manija = AddClip(puerta, "mcManija");
        // The dot in this name tells the two path styles apart: a path split at slashes can reach
        // this clip, while one split at dots would look for "mc" and then "Dots".
        dotted = AddClip(taxi, "mc.Dots");
        dos = AddClip(doc.root.get(), "mcCuartoDos");
        hud = AddClip(doc.root.get(), "mcHud");
        AddScene("CUARTO_TAXI", std::static_pointer_cast<rt::Clip>(taxi->self()), "");  // the current scene
    }
    // A null clip becomes an unset value, so rows without a context reach eval as unset while
    // EvalClip gets the raw null.
    static rt::Value Of(rt::DisplayObject* d) { return d ? rt::Value(d->self()) : rt::Value(); }

    rt::Clip *taxi = nullptr, *cortina = nullptr, *manija = nullptr, *dotted = nullptr, *dos = nullptr,
             *hud = nullptr;
};

// Runs each row through both eval and EvalClip, which must agree. For the retry row, mcPuerta is a
// child of neither mcCuartoDos nor the root, so the walk starts again at the current scene,
// mcCuartoTaxi, and finds mcPuerta and then mcManija.
TEST_F(ClipPathsTest, EvalTable) {
    rt::DisplayObject* root = doc.root.get();
    struct Case {
        rt::DisplayObject* context;
        const char* path;
        rt::DisplayObject* expected;
    } cases[] = {
        {hud, "_root", root},
        {hud, "Main.Root", root},
        {nullptr, "Main.Root.mcCuartoTaxi.mcCortina", cortina},
        {nullptr, "_root/mcCuartoTaxi/mcCortina", cortina},
        {taxi, "mcCortina", cortina},             // the room's own child
        {taxi, "mcHud", hud},                     // not in the room: the root's child
        {dos, "mcPuerta/mcManija", manija},       // the middle step fails: retried from the current scene
        {taxi, "mcNada/mcManija", nullptr},       // from the current scene itself: no retry
        {dos, "mcPuerta/mcNada", nullptr},        // the last name is missing: nothing at once
        {dos, "mcPuerta.mcNada", nullptr},
        {taxi, "mcCuartoTaxi/mc.Dots", dotted},   // with a "/", dots stay inside names
        {nullptr, "mcCortina", nullptr},          // no context
        {taxi, "", nullptr},
    };
    for (const auto& c : cases) {
        rt::Value got = eval(Of(c.context), rt::Value(c.path));
        EXPECT_EQ(got.asDisplay().get(), c.expected) << c.path;
        EXPECT_EQ(EvalClip(c.context, c.path), c.expected) << c.path;
    }
}

// Callers may pass a clip, a number or an unset value where a path is expected; eval hands these
// back even when the context is unset.
TEST_F(ClipPathsTest, NonTextPathsComeBackUnchanged) {
    rt::Value clip = Of(cortina);
    EXPECT_EQ(eval(Of(hud), clip).asDisplay().get(), cortina);
    EXPECT_TRUE(eval(rt::Value(), rt::Value()).isUnset());
    EXPECT_EQ(eval(rt::Value(), rt::Value(7)).asNumber(), 7);
}

// The same context and path resolve to mcManija in the table above; clearing curScene takes away
// the starting point of the retry.
TEST_F(ClipPathsTest, WithoutACurrentSceneABrokenPathGivesNothing) {
    engine().curScene = nullptr;
    EXPECT_EQ(EvalClip(dos, "mcPuerta/mcManija"), nullptr);
}

TEST(WebLinks, OpensThroughTheSafeOpenerAndIgnoresFailures) {
    rt::resetServices();
    std::vector<std::vector<std::string>> spawned;
    // The callback stands in for launching a process: it records the arguments by reference into
    // the local vector, so this opener must not outlive the test body.
    rt::services().web = std::make_shared<rt::WebOpener>([&](const std::vector<std::string>& argv) {
        spawned.push_back(argv);
        return false;  // the opener fails: ignored
    });
    Web::getURL("https://example.org/juego?lang=es", "_blank");
    Web::getURL("javascript:alert(1)");  // refused by the opener
    // Two links were requested but just one may reach the callback. The assertion also guards the
    // index used on the next line.
    ASSERT_EQ(spawned.size(), 1u);
    EXPECT_EQ(spawned[0].back(), "https://example.org/juego?lang=es");
    rt::services().web = nullptr;
    Web::getURL("https://example.org");  // no opener: nothing happens
}

}  // namespace

namespace {

class ClipUtilsTest : public fixtures::EngineTest {};

// Paths leave out the root's name, and GetMovieByPath starts at the root when its context is null,
// so a path made by GetMoviePath can be fed straight back. With a context, the path is relative to
// that clip.
TEST_F(ClipUtilsTest, PathsFromTheRootRoundTrip) {
    rt::Clip* room = AddClip(doc.root.get(), "mcCuartoTaxi");
    rt::Clip* door = AddClip(AddClip(room, "mcPuerta"), "mcManija");
    EXPECT_EQ(GetMoviePath(room), "mcCuartoTaxi");  // directly on the root: its own name
    EXPECT_EQ(GetMoviePath(door), "mcCuartoTaxi.mcPuerta.mcManija");
    EXPECT_EQ(GetMovieByPath(nullptr, GetMoviePath(door)), door);
    EXPECT_EQ(GetMovieByPath(room, "mcPuerta.mcManija"), door);
    EXPECT_EQ(GetMovieByPath(nullptr, "mcCuartoTaxi.mcNada.mcManija"), nullptr);
    // The returned pointer has to be kept: it holds mcPuerta, and with it mcManija, alive after
    // the removal, so the raw door pointer can still be used below.
    auto detached = room->removeChild(room->getChildByName("mcPuerta"));
    EXPECT_EQ(GetMoviePath(door), "U");
}

// The order matters: the first clip is checked while it has no sibling. Once a second clip exists,
// the signature is built from values: 12 from the AddClip argument, then x = 100 and y = 50.5,
// joined by the degree sign.
TEST_F(ClipUtilsTest, SignaturesOfUnnamedClips) {
    rt::Clip* parent = AddClip(doc.root.get(), "mcPadre");
    rt::Clip* only = AddClip(parent, "", 3);
    EXPECT_EQ(GetMovieSignature(only), "UNIQUE_CHILD");
    rt::Clip* other = AddClip(parent, "", 12);
    other->setX(100);
    other->setY(50.5);
    // The literal is split in pieces because a hex escape takes in as many hex digits as follow
    // it; unsplit, the digits of 100 and 50 would become part of the escape.
    EXPECT_EQ(GetMovieSignature(other), "12\xC2\xB0" "100\xC2\xB0" "50.5");
}

// A list is cut at semicolons, so an empty list still has one empty entry and "CAJA;" has the
// entries "CAJA" and "". Label comparison is case-sensitive.
TEST_F(ClipUtilsTest, ListsTextsAndLabels) {
    EXPECT_TRUE(ListContains("CAJA;MESA", "MESA"));
    EXPECT_FALSE(ListContains("CAJAS;MESA", "CAJA"));  // only a whole entry counts
    EXPECT_FALSE(ListContains("", "CAJA"));
    EXPECT_TRUE(ListContains("", ""));
    EXPECT_TRUE(ListContains("CAJA;", ""));
    EXPECT_EQ(ReplaceAll("CUARTO_TAXI", "CUARTO_", ""), "TAXI");
    // The replacement contains the searched text, so the search must go on after the inserted
    // part; rescanning it would never end.
    EXPECT_EQ(ReplaceAll("a-b-c", "-", "--"), "a--b--c");
    auto clip = fixtures::MakeClip("mcCosa", 3, {"Normal", "Inventory"});
    EXPECT_TRUE(HasFrameLabel(clip.get(), "Inventory"));
    EXPECT_FALSE(HasFrameLabel(clip.get(), "inventory"));
    EXPECT_FALSE(HasFrameLabel(nullptr, "Normal"));
}

// Registering the same key twice adds a second entry instead of overwriting, so the count reaches
// 2 while the lookup still gives 24. A key with no entry gives -1.
TEST_F(ClipUtilsTest, FastTestingEndFrames) {
    EXPECT_EQ(GetFastTestingFrame("mcCuarto", "mcTaxi", "Fin"), -1);
    RegisterFastTestingFrame("mcCuarto", "mcTaxi", "Fin", 24);
    RegisterFastTestingFrame("mcCuarto", "mcTaxi", "Fin", 30);
    EXPECT_EQ(GetFastTestingFrame("mcCuarto", "mcTaxi", "Fin"), 24);  // the first match
    EXPECT_EQ(engine().nEndFrames, 2);
}

// Three levels are used so that stopping just the top clip and its direct children would fail. The
// clips are set playing first, so the final check can't pass on their initial state.
TEST_F(ClipUtilsTest, StopAllStopsTheWholeTree) {
    rt::Clip* top = AddClip(doc.root.get(), "mcArbol", 4);
    rt::Clip* branch = AddClip(top, "mcRama", 4);
    rt::Clip* leaf = AddClip(branch, "mcHoja", 4);
    for (rt::Clip* c : {top, branch, leaf}) c->play();
    stopAll(top);
    for (rt::Clip* c : {top, branch, leaf}) EXPECT_FALSE(c->isPlaying()) << c->name();
}

// The button, the SkipIntroVisible flag and the score timer change together: showing the button
// pauses the timer, hiding it resumes the timer.
TEST_F(ClipUtilsTest, SkipIntroButton) {
    rt::Clip* button = AddClip(doc.root.get(), "mcSkipIntroText");
    ShowSkipIntro();
    EXPECT_TRUE(button->visible());
    EXPECT_TRUE(engine().SkipIntroVisible);
    EXPECT_FALSE(engine().ProcessScoreTimer);
    HideSkipIntro();
    EXPECT_FALSE(button->visible());
    EXPECT_FALSE(engine().SkipIntroVisible);
    EXPECT_TRUE(engine().ProcessScoreTimer);
}

TEST_F(ClipUtilsTest, SkipIntroStopsEveryFlowAndStartsItsFlowAtOnce) {
    rt::Clip* room = doc.AddRoom("CUARTO_UNO");
    AddScene("CUARTO_UNO", std::static_pointer_cast<rt::Clip>(room->self()), "");
    objItem* holder = AddItem(rt::Value(), "DELAY_CUARTO_UNO", "D");
    objFriend* story = holder->AddFriend("PASO_1");
    story->AddTask("A", "DATA", rt::Value(""), rt::Value(""), "START");
    objFriend* skip = holder->AddFriend("SKIP_INTRO");
    skip->AddTask("S", "DATA", rt::Value(""), rt::Value(""), "START");
    // Adding the flow named SKIP_INTRO to the scene's delay holder is enough to fill
    // SkipIntroFlow; the test never assigns it.
    ASSERT_EQ(engine().SkipIntroFlow, skip);
    rt::Clip* xfiles = AddClip(doc.root.get(), "mcXFiles");
    AddClip(doc.root.get(), "mcSkipIntroText");
    ShowSkipIntro();
    InitTasks(story);
    ASSERT_EQ(engine().curFlowFriend, story);
    rt::Event click;
    // The story flow still holds the main slot here, and InitTasks drops a main flow request while
    // another one runs. The click therefore has to end the story before it can start the skip
    // flow.
    OnSkipIntroClick(click);
    EXPECT_EQ(engine().curFlowFriend, skip);
    EXPECT_FALSE(xfiles->visible());
    EXPECT_FALSE(engine().SkipIntroVisible);
    EXPECT_TRUE(engine().ProcessScoreTimer);
}

}  // namespace
