// The speech bubble's style: the box drawn around the sizing bar (rounded or square, fill by kind) and
// the outlined look of single-line captions; the placeholder art that carries it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/shell/SpeechBubble.h"
#include "engine/core/Document.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace {

// Loads bubble art from JSON, restyles the clip through its SetStyle operation and reads back the
// shapes, filters and text colour that result. The rounded and the square box have a surface each,
// and a change of style must empty the one no longer used. Styles are therefore applied one after
// another on the same clip, to show that nothing of the earlier look remains. ReadFile supplies
// the art and reports no error itself; the callers assert on the result of loadText.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class SpeechBubbleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetDocument();
        // Registration comes before createClip, so that the clip made from this linkage has the
        // behaviour that answers SetStyle.
        app::RegisterSpeechBubble();
        ASSERT_TRUE(library.loadText(ReadFile(ZUVOZ_FIXTURES_DIR "/art/presentation/bubble.json"), "bubble.json"));
        bubble = library.createClip(app::kSpeechBubbleLinkage);
        ASSERT_TRUE(bubble);  // a bar of 100 x 40 at (10, 10)
    }
    rt::Clip* Surface(const char* name) { return bubble->getChildByName(name)->asClip(); }
    // Gives null when nothing is drawn on the surface, which the tests use as the sign of an
    // absent box. The pointer leads into the clip's own shape, so fetch it again after each
    // SetStyle.
    const rt::ShapePrimitive* Box(const char* name) {
        const auto& prims = Surface(name)->graphics().shape().primitives;
        return prims.empty() ? nullptr : &prims.front();
    }
    rt::Library library;
    std::shared_ptr<rt::Clip> bubble;
};

// Runs on the application's art instead of the fixture's, and needs no behaviours: it checks only
// that the linkages and child names exist.
TEST(PresentationArtTest, HasTheNamedChildrenOfEveryPresentationClip) {
    rt::Library library;
    ASSERT_TRUE(library.loadText(ReadFile(ZUVOZ_ART_DIR "/presentation.json"), "presentation.json"));
    auto bubble = library.createClip(app::kSpeechBubbleLinkage);
    ASSERT_TRUE(bubble);
    for (const char* name : {"txtPopUp", "mcBarFondo", "mcBarFondo2", "mc_globe_mcx", "mc_globe_mcx2"})
        EXPECT_NE(bubble->getChildByName(name), nullptr) << name;
    auto window = library.createClip("mcDialogWindow_1");
    ASSERT_TRUE(window);
    for (const char* name : {"mcOption1", "mcOption3Button", "btnQuitDialogSpanish", "btnQuitDialogEnglish",
                             "mcDialogHelp"})
        EXPECT_NE(window->getChildByName(name), nullptr) << name;
    EXPECT_EQ(window->getChildByName("mcOption2")->asClip()->totalFrames(), 5);
    auto menu = library.createClip("mcMenuInv_1");
    ASSERT_TRUE(menu);
    for (const char* name : {"mcFondo", "mcTarget", "mcOpcion1", "mcOpcion4"})
        EXPECT_NE(menu->getChildByName(name), nullptr) << name;
    EXPECT_TRUE(library.createClip("mcMenuScene_1"));
}

TEST_F(SpeechBubbleTest, RoundedBoxAroundTheBar) {
    bubble->callOperation("SetStyle", {"A", true, false, false});
    rt::Clip* surface = Surface("mc_globe_mcx");
    // The bar starts at (10, 10), so the rounded box begins 2 to its left and 2.4 above it. The
    // width below is the bar's 100 plus 4.
    EXPECT_DOUBLE_EQ(surface->x(), 8);
    EXPECT_DOUBLE_EQ(surface->y(), 7.6);
    const rt::ShapePrimitive* box = Box("mc_globe_mcx");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->fill->rgb, 0xFFFFCCu);
    EXPECT_EQ(box->stroke->rgb, 0x000000u);
    EXPECT_EQ(box->strokeWidth, 2);
    const rt::Rect local = surface->localBounds(false);
    EXPECT_NEAR(local.width, 104, 0.01);
    EXPECT_NEAR(local.height, 41.8, 0.01);
    EXPECT_NE(box->path.find("Q"), std::string::npos);  // curved corners
    EXPECT_EQ(Box("mc_globe_mcx2"), nullptr);
}

TEST_F(SpeechBubbleTest, SquareBoxReplacesTheRoundedOne) {
    bubble->callOperation("SetStyle", {"A", true, false, false});
    // The first call leaves a rounded box behind, so this one has something to remove.
    bubble->callOperation("SetStyle", {rt::Value(), false, false, false});
    rt::Clip* surface = Surface("mc_globe_mcx2");
    // The square box is offset by 3 and 5 from the bar's (10, 10) and keeps the bar's width of
    // 100.
    EXPECT_DOUBLE_EQ(surface->x(), 7);
    EXPECT_DOUBLE_EQ(surface->y(), 5);
    const rt::ShapePrimitive* box = Box("mc_globe_mcx2");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->fill->rgb, 0xFFFFFFu);  // any kind but "A", none included, is white
    // Q is the curve command of the path data; without it the corners are straight.
    EXPECT_EQ(box->path.find("Q"), std::string::npos);
    EXPECT_NEAR(surface->localBounds(false).width, 100, 0.01);
    EXPECT_EQ(Box("mc_globe_mcx"), nullptr);
}

TEST_F(SpeechBubbleTest, SingleLineGetsOneGlowAndNoBox) {
    bubble->callOperation("SetStyle", {"A", true, false, false});
    bubble->callOperation("SetStyle", {"A", true, true, false});
    bubble->callOperation("SetStyle", {"A", true, true, false});
    // The single-line style was applied twice: the glow must be replaced, not added, or there
    // would be two filters here.
    ASSERT_EQ(bubble->filters().size(), 1u);
    EXPECT_EQ(bubble->filters()[0].color.rgb, 0x000000u);
    EXPECT_EQ(bubble->filters()[0].strength, 20);
    EXPECT_EQ(Box("mc_globe_mcx"), nullptr);
    EXPECT_EQ(bubble->getChildByName("txtPopUp")->asTextField()->format().color.rgb, 0xFFFFFFu);
    // Going back to a box must undo both parts of the outlined look: the glow goes, and the white
    // text turns black again to be readable on the pale fill.
    bubble->callOperation("SetStyle", {"A", true, false, false});
    EXPECT_TRUE(bubble->filters().empty());
    EXPECT_EQ(bubble->getChildByName("txtPopUp")->asTextField()->format().color.rgb, 0x000000u);
}

}  // namespace
