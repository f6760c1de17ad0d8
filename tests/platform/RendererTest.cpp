#include "platform/Renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "fixtures/RenderScene.h"
#include "fixtures/TempDir.h"
#include "platform/Library.h"
#include "platform/Stage.h"
#include "tests/platform/ServicesTestSupport.h"

namespace {

using fixtures::shapeSymbol;

rt::ShapePrimitive rect(double x, double y, double w, double h, uint32_t rgb, double alpha = 1.0) {
    rt::ShapePrimitive p;
    p.x = x;
    p.y = y;
    p.width = w;
    p.height = h;
    p.fill = rt::Color{rgb, alpha};
    return p;
}

std::shared_ptr<rt::Shape> shape(std::vector<rt::ShapePrimitive> primitives) {
    return std::make_shared<rt::Shape>(rt::Kind::Shape, shapeSymbol(std::move(primitives)));
}

int channelDistance(uint32_t p, uint32_t q) {
    int d = 0;
    for (int s = 0; s < 24; s += 8)
        d = std::max(d, std::abs(static_cast<int>((p >> s) & 0xFF) - static_cast<int>((q >> s) & 0xFF)));
    return d;
}

// Largest per-channel difference between two canvases.
int maxDifference(const rt::Renderer& a, const rt::Renderer& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) worst = std::max(worst, channelDistance(a.pixel(x, y), b.pixel(x, y)));
    return worst;
}

TEST(Renderer, DrawsShapesWithTransformsAlphaAndVisibility) {
    auto root = rt::makeContainer();
    auto red = shape({rect(0, 0, 40, 40, 0xFF0000)});
    red->setX(10);
    red->setY(10);
    root->addChild(red);
    rt::ShapePrimitive ellipse = rect(-20, -10, 40, 20, 0x0000FF, 0.5);
    ellipse.type = rt::ShapePrimitive::Type::Ellipse;
    auto blue = shape({ellipse});
    blue->setX(100);
    blue->setY(100);
    blue->setRotation(90);  // now 20 wide and 40 high
    root->addChild(blue);
    auto hidden = shape({rect(0, 0, 50, 50, 0x00FF00)});
    hidden->setX(150);
    hidden->setVisible(false);
    root->addChild(hidden);
    auto faded = rt::makeContainer();  // group alpha: the overlap of its children is not darker
    faded->addChild(shape({rect(200, 0, 30, 30, 0x000000), rect(210, 0, 30, 30, 0x000000)}));
    faded->setAlpha(0.5);
    root->addChild(faded);

    rt::Renderer r(300, 200);
    r.render(*root, 300, 200);
    struct Probe {
        int x, y;
        uint32_t rgb;
    } probes[] = {
        {30, 30, 0xFF0000},  {5, 5, 0xFFFFFF},     {100, 115, 0x7F7FFF}, {115, 100, 0xFFFFFF},
        {160, 10, 0xFFFFFF}, {205, 10, 0x7F7F7F}, {215, 10, 0x7F7F7F},
    };
    for (const auto& p : probes)
        EXPECT_LE(channelDistance(r.pixel(p.x, p.y), p.rgb), 2) << "at " << p.x << "," << p.y << " got " << std::hex
                                                                << r.pixel(p.x, p.y);
}

TEST(Renderer, ScalesTheStageToTheCanvasAndWritesPng) {
    auto root = rt::makeContainer();
    root->addChild(shape({rect(0, 0, 400, 300, 0x00FF00)}));
    rt::Renderer r(400, 300);  // half of an 800 x 600 stage
    r.render(*root, 800, 600);
    EXPECT_EQ(r.pixel(190, 140), 0x00FF00u);
    EXPECT_EQ(r.pixel(210, 160), 0xFFFFFFu);

    auto path = std::filesystem::temp_directory_path() / "zuvoz_renderer_test.png";
    ASSERT_TRUE(r.savePng(path.string()));
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, 8);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    std::filesystem::remove(path);
    EXPECT_FALSE(r.savePng("/nonexistent-dir/x.png"));
}

TEST(Renderer, PathsLinesAndStrokes) {
    auto root = rt::makeContainer();
    root->addChild(shape({fixtures::pathPrimitive("M 10 10 L 90 10 Q 90 90 10 90 Z", 0x000000)}));
    rt::ShapePrimitive line;
    line.type = rt::ShapePrimitive::Type::Line;
    line.points = {100, 50, 190, 50};
    line.stroke = rt::Color{0xFF0000, 1.0};
    line.strokeWidth = 6;
    root->addChild(shape({line}));
    rt::Renderer r(200, 100);
    r.render(*root, 200, 100);
    EXPECT_EQ(r.pixel(20, 20), 0x000000u);
    EXPECT_EQ(r.pixel(80, 85), 0xFFFFFFu);  // outside the curve
    EXPECT_EQ(r.pixel(150, 50), 0xFF0000u);
    EXPECT_EQ(r.pixel(150, 56), 0xFFFFFFu);
}

// A balloon redrawn at each new size makes a new path text every time: more texts than the parsed paths
// kept for them, which must still measure and draw as each text says.
TEST(Renderer, PathsMadeAtEverySizeStillMeasureAndDrawRight) {
    auto root = rt::makeContainer();
    root->addChild(shape({fixtures::pathPrimitive("M 10 10 L 90 10 L 90 90 Z", 0x000000)}));
    auto balloon = rt::makeShape();
    root->addChild(balloon);
    rt::Renderer r(200, 100);
    int wrong = 0;
    for (int i = 1; i <= 1500; ++i) {
        double right = 110 + i * 0.05;
        std::string x = std::to_string(right);
        balloon->graphics().clear();
        balloon->graphics().beginFill(0xFF0000);
        balloon->graphics().drawPath("M 100 10 L " + x + " 10 L " + x + " 60 L 100 60 Z");
        if (std::fabs(balloon->getRect(nullptr).width - (right - 100)) > 1e-6) ++wrong;
        if (i % 100 == 0) r.render(*root, 200, 100);
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(r.pixel(80, 20), 0x000000u);
    EXPECT_EQ(r.pixel(180, 30), 0xFF0000u);
    EXPECT_EQ(r.pixel(190, 30), 0xFFFFFFu);
}

TEST(Renderer, MaskClipsToTheMaskShape) {
    auto root = rt::makeContainer();
    auto content = shape({rect(0, 0, 100, 100, 0x00AA00)});
    auto mask = shape({rect(20, 20, 30, 30, 0x000000)});
    root->addChild(content);
    root->addChild(mask);
    content->setMask(mask);
    rt::Renderer r(100, 100);
    r.render(*root, 100, 100);
    EXPECT_EQ(r.pixel(30, 30), 0x00AA00u);
    EXPECT_EQ(r.pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(r.pixel(70, 70), 0xFFFFFFu);  // neither content outside the mask nor the mask itself
}

TEST(Renderer, TextFieldDrawsBackgroundBorderAndClippedText) {
    rt::TextDef def;
    def.text = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
    def.format.size = 20;
    def.width = 100;
    def.height = 30;
    def.background = rt::Color{0xFFFF00, 1.0};
    def.border = rt::Color{0x0000FF, 1.0};
    auto tf = rt::makeTextField(def);
    tf->setX(10);
    tf->setY(10);
    auto root = rt::makeContainer();
    root->addChild(tf);
    rt::Renderer r(200, 60);
    r.render(*root, 200, 60);
    EXPECT_EQ(r.pixel(10, 25), 0x0000FFu);   // border
    EXPECT_EQ(r.pixel(50, 38), 0xFFFF00u);   // background under the text line
    int ink = 0, outside = 0;
    for (int y = 12; y < 38; ++y)
        for (int x = 12; x < 108; ++x) ink += channelDistance(r.pixel(x, y), 0x000000) < 0x50;
    for (int y = 0; y < 60; ++y)
        for (int x = 111; x < 200; ++x) outside += r.pixel(x, y) != 0xFFFFFFu;
    EXPECT_GT(ink, 50);
    EXPECT_EQ(outside, 0);  // the long line is clipped to the box
}

TEST(Renderer, GlowSpreadsTheColourAroundTheShape) {
    auto root = rt::makeContainer();
    auto s = shape({rect(40, 40, 20, 20, 0x000000)});
    rt::GlowFilter glow;
    glow.color = rt::Color{0xFF0000, 1.0};
    glow.blurX = glow.blurY = 10;
    glow.strength = 2;
    s->setFilters({glow});
    root->addChild(s);
    rt::Renderer r(100, 100);
    r.render(*root, 100, 100);
    EXPECT_EQ(r.pixel(50, 50), 0x000000u);
    uint32_t near = r.pixel(50, 37);
    EXPECT_GT((near >> 16) & 0xFF, 0xC0u);
    EXPECT_LT((near >> 8) & 0xFF, 0xC0u);  // reddish, not white
    EXPECT_EQ(r.pixel(50, 10), 0xFFFFFFu);
}

TEST(Renderer, CachedFramesEqualUncachedOnes) {
    auto cachedScene = fixtures::makeRoomScene();
    auto plainScene = fixtures::makeRoomScene();
    rt::Renderer cached(800, 600), plain(800, 600);
    plain.setCaching(false);
    for (int frame = 1; frame <= 6; ++frame) {
        cachedScene.step(frame);
        plainScene.step(frame);
        if (frame == 5) {
            // A change inside a cached subtree shows at once.
            cachedScene.background->getChildAt(3)->setX(400);
            plainScene.background->getChildAt(3)->setX(400);
            cachedScene.texts[0]->setText("Otro texto");
            plainScene.texts[0]->setText("Otro texto");
        }
        cached.render(*cachedScene.root, 800, 600);
        plain.render(*plainScene.root, 800, 600);
        EXPECT_LE(maxDifference(cached, plain), 2) << "frame " << frame;
    }
    EXPECT_GT(cached.cachedSubtrees(), 0);
    EXPECT_EQ(plain.cachedSubtrees(), 0);
}

// A still subtree whose parent moves is drawn at its new place, whichever way the parent moves: a move
// changes the subtree's matrix in its offset alone, and along y as well as along x.
TEST(Renderer, ACachedSubtreeFollowsItsParentAlongEitherAxis) {
    struct Move {
        const char* name;
        double dx, dy;
    } moves[] = {{"along x", 30, 0}, {"along y", 0, 30}, {"both ways", -20, 25}};
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        rt::Renderer cached(200, 150), plain(200, 150);
        plain.setCaching(false);
        auto scene = [] {
            auto root = rt::makeContainer();
            auto parent = rt::makeContainer();
            auto still = rt::makeContainer();
            for (int i = 0; i < 10; ++i) still->addChild(shape({rect(10.0 * i, 10.0 * (i % 3), 8, 8, 0x2050A0)}));
            parent->addChild(still);
            parent->setX(50);
            parent->setY(50);
            root->addChild(parent);
            // Beside the still subtree, inside the parent, so that the parent is drawn again every frame.
            auto ticker = shape({rect(0, 80, 2, 2, 0x0000FF)});
            parent->addChild(ticker);
            return std::tuple{root, parent, ticker};
        };
        auto [cachedRoot, cachedParent, cachedTicker] = scene();
        auto [plainRoot, plainParent, plainTicker] = scene();
        for (int frame = 0; frame < 5; ++frame) {
            cachedTicker->setX(frame);
            plainTicker->setX(frame);
            cached.render(*cachedRoot, 200, 150);
            plain.render(*plainRoot, 200, 150);
        }
        ASSERT_GT(cached.cachedSubtrees(), 0);
        for (auto* parent : {cachedParent.get(), plainParent.get()}) {
            parent->setX(parent->x() + move.dx);
            parent->setY(parent->y() + move.dy);
        }
        cached.render(*cachedRoot, 200, 150);
        plain.render(*plainRoot, 200, 150);
        EXPECT_LE(maxDifference(cached, plain), 2);
        EXPECT_EQ(cached.pixel(static_cast<int>(54 + move.dx), static_cast<int>(54 + move.dy)), 0x2050A0u);
    }
}

TEST(Renderer, CacheFollowsAMaskOutsideTheStillSubtree) {
    auto root = rt::makeContainer();
    auto still = rt::makeContainer();
    for (int i = 0; i < 10; ++i) still->addChild(shape({rect(10.0 * i, 0, 8, 8, 0x000000)}));
    auto masked = shape({rect(0, 20, 100, 20, 0xFF0000)});
    still->addChild(masked);
    auto mask = shape({rect(0, 0, 10, 100, 0x000000)});
    root->addChild(still);
    root->addChild(mask);
    masked->setMask(mask);
    auto ticker = shape({rect(0, 45, 2, 2, 0x0000FF)});  // keeps the root from being cached as a whole
    root->addChild(ticker);
    rt::Renderer r(100, 50);
    for (int frame = 0; frame < 4; ++frame) {
        ticker->setX(frame);
        r.render(*root, 100, 50);
    }
    EXPECT_EQ(r.pixel(5, 30), 0xFF0000u);
    mask->setX(50);
    r.render(*root, 100, 50);
    EXPECT_EQ(r.pixel(5, 30), 0xFFFFFFu);
    EXPECT_EQ(r.pixel(55, 30), 0xFF0000u);
}

TEST(Renderer, CacheLetsGoOfRemovedObjects) {
    auto scene = fixtures::makeRoomScene();
    rt::Renderer r(800, 600);
    for (int frame = 1; frame <= 4; ++frame) {
        scene.step(frame);
        r.render(*scene.root, 800, 600);
    }
    int before = r.cachedSubtrees();
    ASSERT_GT(before, 0);
    scene.root->removeChild(scene.background.get());
    scene.background.reset();
    r.render(*scene.root, 800, 600);
    EXPECT_LT(r.cachedSubtrees(), before);
    EXPECT_EQ(r.pixel(1, 599), 0xFFFFFFu);  // nothing of the background is left on the canvas
}

// A picture is drawn only when something that shows changed: a change under a hidden object does not
// count, showing or hiding it does, and so does a hidden mask (it draws all the same).
TEST(Renderer, DrawsAgainOnlyWhenWhatShowsChanged) {
    auto root = rt::makeContainer();
    auto hidden = rt::makeContainer();
    auto inside = shape({rect(0, 0, 10, 10, 0x00AA00)});
    hidden->addChild(inside);
    hidden->setVisible(false);
    root->addChild(hidden);
    auto masked = shape({rect(0, 0, 100, 100, 0xFF0000)});
    auto mask = shape({rect(0, 0, 50, 100, 0x000000)});
    root->addChild(masked);
    root->addChild(mask);
    masked->setMask(mask);
    mask->setVisible(false);
    rt::Renderer r(100, 100);
    r.render(*root, 100, 100);
    const uint64_t first = r.pictures();
    struct Case {
        const char* what;
        std::function<void()> change;
        bool draws;
    } cases[] = {
        {"nothing", [] {}, false},
        {"a move under a hidden object", [&] { inside->setX(30); }, false},
        {"the same scale again", [] {}, false},
        {"showing the hidden object", [&] { hidden->setVisible(true); }, true},
        {"hiding it again", [&] { hidden->setVisible(false); }, true},
        {"a hidden mask moving", [&] { mask->setX(50); }, true},
    };
    uint64_t pictures = first;
    for (const auto& c : cases) {
        c.change();
        r.render(*root, 100, 100);
        EXPECT_EQ(r.pictures(), pictures + (c.draws ? 1 : 0)) << c.what;
        pictures = r.pictures();
    }
    EXPECT_EQ(r.pixel(20, 50), 0xFFFFFFu);  // the mask moved right: the left half is uncovered
    EXPECT_EQ(r.pixel(70, 50), 0xFF0000u);
    r.render(*root, 200, 200);  // another scale draws
    EXPECT_EQ(r.pictures(), pictures + 1);
}

// Art read from JSON, instantiated by the library and drawn by the stage's tick; a timeline tween moves a
// child inside a still parent, which the cache must follow.
TEST(Renderer, DrawsArtOnTheStageEveryTick) {
    rt::Library lib;
    rt::Library::setCurrent(&lib);
    ASSERT_TRUE(lib.loadText(R"({"symbols": [
        {"id": "Main", "linkage": "Main", "frames": 11,
         "shapes": [{"width": 200, "height": 100, "fill": "#0000FF"}],
         "children": [
           {"name": "mcBox", "symbol": {"kind": "shape", "shapes": [{"width": 10, "height": 10, "fill": "#FFFF00"}]},
            "x": 0, "y": 45, "tween": true, "keys": [{"frame": 11, "x": 190}]},
           {"name": "txtLabel", "y": 70, "symbol": {"kind": "text", "text": "Hola", "size": 14, "color": "#FFFFFF",
            "width": 100, "height": 20}}]}]})",
                             "stage.json"))
        << ::testing::PrintToString(lib.errors());
    auto stage = std::make_shared<rt::Stage>(200, 100, 20);
    stage->addChild(lib.create("Main"));
    rt::Renderer cached(200, 100), plain(200, 100);
    plain.setCaching(false);
    stage->setRenderer(&cached);
    for (int tick = 1; tick <= 10; ++tick) {
        stage->tick();
        plain.render(*stage);
        EXPECT_LE(maxDifference(cached, plain), 2) << "tick " << tick;
    }
    rt::Clip* main = stage->getChildAt(0)->asClip();
    ASSERT_NE(main, nullptr);
    int x = static_cast<int>(main->getChildByName("mcBox")->x());
    EXPECT_GT(x, 100);
    EXPECT_EQ(cached.pixel(x + 5, 50), 0xFFFF00u);
    EXPECT_EQ(cached.pixel(5, 50), 0x0000FFu);
    stage->setRenderer(nullptr);
    rt::Library::setCurrent(nullptr);
}

// A bitmap read from the art directory draws its pixels under its transform and alpha; its transparent
// pixels show what lies below.
TEST(Renderer, DrawsBitmapsAtTheirPlaceAndScale) {
    fixtures::TempDir art;
    // 8 x 4: the left half red, the right half blue above and transparent below.
    ASSERT_TRUE(rt::testing::writePng(art.path + "/fondo.png", 8, 4, [](int x, int y) {
        return x < 4 ? 0xFFFF0000u : y < 2 ? 0xFF0000FFu : 0u;
    }));
    std::ofstream(art.path + "/art.json") << R"({"symbols": [{"id": "imgFondo", "kind": "bitmap", "file": "fondo.png"}]})";
    rt::Library lib;
    ASSERT_TRUE(lib.loadDirectory(art.path)) << ::testing::PrintToString(lib.errors());
    auto root = rt::makeContainer();
    auto image = root->addChild(lib.create("imgFondo"));
    ASSERT_NE(image, nullptr);
    image->setX(20);
    image->setY(10);
    image->setScaleX(5);
    image->setScaleY(5);  // covers 20..60 x 10..30
    rt::Renderer r(100, 100);
    r.render(*root, 100, 100);
    struct Case {
        int x, y;
        uint32_t rgb;
    };
    const Case cases[] = {{25, 15, 0xFF0000}, {25, 28, 0xFF0000}, {55, 12, 0x0000FF}, {55, 25, 0xFFFFFF},
                          {18, 15, 0xFFFFFF}, {62, 15, 0xFFFFFF}, {40, 8, 0xFFFFFF},  {40, 32, 0xFFFFFF}};
    for (const auto& c : cases)
        EXPECT_LE(channelDistance(r.pixel(c.x, c.y), c.rgb), 2) << c.x << "," << c.y << ": " << std::hex << r.pixel(c.x, c.y);
    image->setAlpha(0.5);
    r.render(*root, 100, 100);
    EXPECT_LE(channelDistance(r.pixel(25, 15), 0xFF8080), 2) << std::hex << r.pixel(25, 15);
}

TEST(Renderer, PreciseBoundsFindTheDrawnPixels) {
    auto clip = rt::makeContainer();
    // A white frame widens the bounds without drawing anything that differs from the white canvas.
    clip->addChild(shape({rect(0, 0, 100, 100, 0xFFFFFF), rect(10, 20, 30, 40, 0x000000)}));
    clip->setX(50);
    clip->setY(50);
    clip->setScaleX(2);
    auto root = rt::makeContainer();
    root->addChild(clip);

    rt::Rect b = rt::preciseBounds(*clip);
    EXPECT_NEAR(b.x, 70, 1);
    EXPECT_NEAR(b.y, 70, 1);
    EXPECT_NEAR(b.width, 60, 1);
    EXPECT_NEAR(b.height, 40, 1);

    rt::Matrix unscaled;
    rt::Rect canvas = rt::colorBoundsRect(*clip, unscaled, 100, 100, 0xFFFFFF);
    EXPECT_EQ(canvas.x, 10);
    EXPECT_EQ(canvas.y, 20);
    EXPECT_EQ(canvas.width, 30);
    EXPECT_EQ(canvas.height, 40);
    // Against a black canvas everything but the black rectangle differs.
    EXPECT_EQ(rt::colorBoundsRect(*clip, unscaled, 100, 100, 0x000000).width, 100);
    EXPECT_TRUE(rt::preciseBounds(*rt::makeContainer()).isEmpty());
    EXPECT_TRUE(rt::colorBoundsRect(*clip, unscaled, 0, 10, 0xFFFFFF).isEmpty());
}

// Drawings far larger than the canvas, reached through the scales of their parents, are left out at once
// instead of cut into countless pieces; a box of 3e9 pixels is no int, and nothing casts it to one.
TEST(Renderer, WhatTheCanvasCannotShowCostsNothing) {
    rt::ShapePrimitive ellipse = rect(-50000, -50000, 100000, 100000, 0x0000FF);
    ellipse.type = rt::ShapePrimitive::Type::Ellipse;
    struct Case {
        rt::ShapePrimitive primitive;
        double scale;  // of each of three nested parents
        double alpha;  // below 1 the object is drawn in a group the size of its box
    } cases[] = {{ellipse, 1000, 1}, {ellipse, 1000, 0.5}, {rect(0, 0, 3e9, 10, 0x0000FF), 1, 0.5},
                 {rect(-3e9, -3e9, 10, 10, 0x0000FF), 1, 1}};
    for (const auto& c : cases) {
        auto root = rt::makeContainer();
        rt::Container* parent = root.get();
        for (int i = 0; i < 3; ++i) {
            auto level = rt::makeContainer();
            level->setScaleX(c.scale);
            level->setScaleY(c.scale);
            parent = static_cast<rt::Container*>(parent->addChild(level));
        }
        auto huge = shape({c.primitive});
        huge->setAlpha(c.alpha);
        parent->addChild(huge);
        root->addChild(shape({rect(0, 0, 10, 10, 0xFF0000)}));
        rt::Renderer r(100, 100);
        r.render(*root, 100, 100);
        EXPECT_EQ(r.pixel(5, 5), 0xFF0000u) << c.primitive.width;
        EXPECT_LE(rt::preciseBounds(*huge).width, 8192);  // measured on a canvas of at most 8192 a side
    }
}

}  // namespace
