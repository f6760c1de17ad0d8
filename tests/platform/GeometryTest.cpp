// Geometry: points between spaces through mirrored and rotated parents, bounds in other spaces, width and
// height, hit tests by shape and by bounds.
#include <gtest/gtest.h>

#include <cmath>

#include "DisplayTestSupport.h"
#include "platform/TextLayout.h"

namespace rt {
namespace {

using testing::World;

// Rotation goes through sine and cosine, which leave tiny remainders, so the comparison allows
// 1e-9. The text names the table row that failed.
void expectPoint(Point p, double x, double y, const std::string& what = "") {
    EXPECT_NEAR(p.x, x, 1e-9) << what;
    EXPECT_NEAR(p.y, y, 1e-9) << what;
}

void expectRect(Rect r, double x, double y, double w, double h, const std::string& what = "") {
    EXPECT_NEAR(r.x, x, 1e-9) << what;
    EXPECT_NEAR(r.y, y, 1e-9) << what;
    EXPECT_NEAR(r.width, w, 1e-9) << what;
    EXPECT_NEAR(r.height, h, 1e-9) << what;
}

TEST(Geometry, MatrixRoundTripsAndRects) {
    Matrix m = Matrix::fromTransform(10, 20, 2, -3, 30);
    Point p = m.apply({5, 7});
    expectPoint(m.inverted().apply(p), 5, 7);
    // In a product the right-hand matrix is applied first: n takes a point through m and then
    // through the 90 degree turn, as a child's transform comes before its parent's.
    Matrix n = Matrix::fromTransform(1, 2, 1, 1, 90) * m;
    expectPoint(n.apply({5, 7}), Matrix::fromTransform(1, 2, 1, 1, 90).apply(p).x,
                Matrix::fromTransform(1, 2, 1, 1, 90).apply(p).y);
    Rect a{0, 0, 10, 10}, b{5, 5, 10, 10}, c{10, 0, 5, 5}, empty{};
    EXPECT_TRUE(a.intersects(b));
    EXPECT_FALSE(a.intersects(c));  // touching edges do not overlap
    expectRect(a.united(b), 0, 0, 15, 15);
    // An empty rectangle is left out of a union. Taken as a point at (0,0), it would stretch the
    // second result to 0,0 15x15 instead of leaving b as it is.
    expectRect(a.united(empty), 0, 0, 10, 10);
    expectRect(empty.united(b), 5, 5, 10, 10);
}

// A point in a child of a parent that is mirrored (scaleX -1) and one that is rotated by 90 degrees.
TEST(Geometry, LocalAndGlobalPointsThroughMirroredAndRotatedParents) {
    World w;
    // A parent applies scale, then rotation, then position, and 90 degrees takes (x,y) to (-y,x).
    // In the row that is mirrored and rotated, (10,5) becomes (-10,5), then (-5,-10), then
    // (95,40).
    struct Case {
        const char* what;
        double px, py, sx, sy, rot;
        Point local, global;
    } cases[] = {
        {"plain", 100, 50, 1, 1, 0, {10, 5}, {110, 55}},
        {"mirrored", 100, 50, -1, 1, 0, {10, 5}, {90, 55}},
        {"flipped", 100, 50, 1, -1, 0, {10, 5}, {110, 45}},
        {"rotated 90", 100, 50, 1, 1, 90, {10, 5}, {95, 60}},
        {"mirrored and rotated", 100, 50, -1, 1, 90, {10, 5}, {95, 40}},
        {"scaled", 0, 0, 2, 3, 0, {10, 5}, {20, 15}},
    };
    for (const Case& c : cases) {
        auto parent = makeContainer();
        auto child = makeContainer();
        parent->setX(c.px), parent->setY(c.py), parent->setScaleX(c.sx), parent->setScaleY(c.sy);
        parent->setRotation(c.rot);
        child->setX(0);
        parent->addChild(child);
        w.stage->addChild(parent);
        expectPoint(child->localToGlobal(c.local), c.global.x, c.global.y, c.what);
        expectPoint(child->globalToLocal(c.global), c.local.x, c.local.y, c.what);
        w.stage->removeChild(parent.get());
    }
}

TEST(Geometry, BoundsInAnotherObjectsSpaceWithAndWithoutStroke) {
    World w;
    auto room = makeContainer();
    room->setX(100), room->setY(100);
    auto item = makeShape();
    item->graphics().lineStyle(4, 0);
    item->graphics().beginFill(0xFF);
    item->graphics().drawRect(0, 0, 20, 10);
    item->setX(10), item->setY(5), item->setScaleX(-2);
    room->addChild(item);
    w.stage->addChild(room);
    // The scale of -2 turns the span 0..20 into -40..0, and x 10 moves it to -30..10. The
    // rectangle still has a positive width, with x at its left edge.
    expectRect(item->getRect(room.get()), -30, 5, 40, 10);
    // The stroke of 4 adds 2 on each side before scaling: -2..22 becomes -44..4 and then -34..14.
    // It is thus 4 px wide on the left and right but 2 above and below.
    expectRect(item->getBounds(room.get()), -34, 3, 48, 14);  // half the stroke on every side, scaled
    // Null stands for global space, so the room's offset of 100 is added on both axes.
    expectRect(item->getRect(nullptr), 70, 105, 40, 10);
    expectRect(item->getRect(item.get()), 0, 0, 20, 10);
    // A parent can be measured in its child's space as well. The item's mirroring and scale are
    // undone, which gives the plain drawing back.
    expectRect(room->getRect(item.get()), 0, 0, 20, 10);
    expectRect(room->localBounds(false), -30, 5, 40, 10);

    // A child rotated inside its parent gives a tight box of its own drawing.
    auto turned = makeShape();
    turned->graphics().beginFill(0);
    turned->graphics().drawRect(0, 0, 10, 2);
    turned->setRotation(90);
    auto holder = makeContainer();
    holder->addChild(turned);
    // The turn takes (x,y) to (-y,x), so the 10x2 box covers x -2..0 and y 0..10.
    expectRect(holder->getRect(holder.get()), -2, 0, 2, 10);
}

TEST(Geometry, WidthAndHeightReadBoundsAndSetByRescaling) {
    World w;
    auto s = makeShape();
    s->graphics().beginFill(0);
    s->graphics().drawRect(-10, 0, 40, 20);
    EXPECT_DOUBLE_EQ(s->width(), 40);
    // The new scale is the wanted width over the unscaled one, 80 / 40 = 2. The drawing starts at
    // -10, but only its extent counts.
    s->setWidth(80);
    EXPECT_DOUBLE_EQ(s->scaleX(), 2);
    EXPECT_DOUBLE_EQ(s->width(), 80);
    s->setScaleX(-1);  // a mirrored object stays mirrored
    s->setWidth(20);
    EXPECT_DOUBLE_EQ(s->scaleX(), -0.5);
    EXPECT_DOUBLE_EQ(s->width(), 20);
    s->setScaleY(0);  // a collapsed object can be given a size again
    EXPECT_DOUBLE_EQ(s->height(), 0);
    // A height of 0 gives no ratio to work from, so the scale comes from the unscaled height: 10 /
    // 20 = 0.5.
    s->setHeight(10);
    EXPECT_DOUBLE_EQ(s->scaleY(), 0.5);
    s->setScaleY(1);
    s->setScaleX(1);
    s->setRotation(90);  // width is measured in the parent's space
    EXPECT_NEAR(s->width(), 20, 1e-9);
    EXPECT_NEAR(s->height(), 40, 1e-9);
    EXPECT_TRUE(s->transformByCode());

    auto empty = makeContainer();
    // With nothing drawn there is no width to divide by, so the call changes nothing and the scale
    // stays at 1.
    empty->setWidth(50);
    EXPECT_DOUBLE_EQ(empty->scaleX(), 1);
    EXPECT_DOUBLE_EQ(empty->width(), 0);
}

TEST(Geometry, TextFieldWidthAndHeightAreItsBox) {
    World w;
    TextDef def;
    def.width = 120;
    def.height = 30;
    auto tf = makeTextField(def);
    EXPECT_DOUBLE_EQ(tf->width(), 120);
    EXPECT_DOUBLE_EQ(tf->height(), 30);
    // A text field changes its box and keeps its scale, so the letters are not stretched.
    tf->setWidth(200);
    EXPECT_DOUBLE_EQ(tf->scaleX(), 1);
    EXPECT_DOUBLE_EQ(tf->width(), 200);

    // Auto-size from the left grows the box to the text on one line; with word wrap only the height follows.
    tf->setText("Hola, bienvenido al juego");
    tf->setAutoSize(AutoSize::Left);
    EXPECT_NEAR(tf->width(), tf->textWidth() + 2 * kTextGutter, 1e-9);
    EXPECT_NEAR(tf->height(), tf->textHeight() + 2 * kTextGutter, 1e-9);
    EXPECT_EQ(tf->numLines(), 1);
    double oneLine = tf->height();
    tf->setWordWrap(true);
    tf->setMultiline(true);
    tf->setWidth(60);
    EXPECT_DOUBLE_EQ(tf->width(), 60);
    EXPECT_GT(tf->numLines(), 1);
    EXPECT_GT(tf->height(), oneLine);

    // Centre keeps the middle of the box where it was.
    TextDef c;
    c.width = 200;
    c.autoSize = AutoSize::Center;
    auto centred = makeTextField(c);
    centred->setText("Hola");
    Rect r = centred->getRect(centred.get());
    // The box started as 0..200, so its middle is 100. Auto-size moves the left edge inside the
    // field's own space and leaves x() at 0.
    EXPECT_NEAR(r.x + r.width / 2, 100, 1e-9);
    EXPECT_DOUBLE_EQ(centred->x(), 0);
}

TEST(Geometry, HitTestPointByShapeAndByBounds) {
    World w;
    // Only ellipses are told apart; any other primitive is drawn as its rectangle. The shape is
    // moved with setX, so its drawing stays in local coordinates.
    auto make = [&](ShapePrimitive p, double x) {
        auto s = makeShape();
        s->graphics().beginFill(0);
        if (p.type == ShapePrimitive::Type::Ellipse) s->graphics().drawEllipse(p.x, p.y, p.width, p.height);
        else s->graphics().drawRect(p.x, p.y, p.width, p.height);
        s->setX(x);
        w.stage->addChild(s);
        return s;
    };
    auto circle = make(testing::ellipsePrim(0, 0, 100, 100), 0);
    EXPECT_TRUE(circle->hitTestPoint(50, 50));
    // (5,5) is about 64 px from the centre (50,50), and the radius is 50.
    EXPECT_FALSE(circle->hitTestPoint(5, 5));        // the corner of the box is outside the circle
    EXPECT_TRUE(circle->hitTestPoint(5, 5, false));  // but inside the bounds
    circle->setVisible(false);
    EXPECT_TRUE(circle->hitTestPoint(50, 50));  // hit tests ignore visibility

    // Polygons, paths and stroke-only outlines from art.
    ShapePrimitive tri;
    tri.type = ShapePrimitive::Type::Polygon;
    // The points are a flat list of x,y pairs: (0,0), (100,0) and (0,100). The slanting side is
    // where x + y = 100, so (90,90) misses.
    tri.points = {0, 0, 100, 0, 0, 100};
    tri.fill = Color{};
    ShapePrimitive path;
    path.type = ShapePrimitive::Type::Path;
    path.path = "M 200 0 L 300 0 L 300 100 Z";
    path.fill = Color{};
    ShapePrimitive outline = testing::rectPrim(400, 0, 100, 100);
    // Without a fill only the stroke can be hit. It is 4 wide and centred on the edge, covering
    // 398..402 on the left: (401,50) hits, the middle (450,50) misses, and (450,99) hits the
    // bottom edge.
    outline.fill.reset();
    outline.stroke = Color{};
    outline.strokeWidth = 4;
    w.lib.addSymbol(testing::shapeSymbol("art", {tri, path, outline}));
    auto art = w.lib.create("art");
    w.stage->addChild(art);
    struct Case {
        double x, y;
        bool hit;
    } cases[] = {{10, 10, true}, {90, 90, false}, {290, 10, true}, {210, 90, false},
                 {401, 50, true}, {450, 50, false}, {450, 99, true}, {600, 50, false}};
    for (const Case& c : cases) EXPECT_EQ(art->hitTestPoint(c.x, c.y), c.hit) << c.x << "," << c.y;
    Rect b = art->getRect(nullptr);
    // The stroke does not count here, so the right edge is 500 and not 502.
    expectRect(b, 0, 0, 500, 100);
}

TEST(Geometry, HitTestObjectIsOverlapOfGlobalBounds) {
    World w;
    Clip* a = World::boxClip(*w.stage, "a", 0, 0, 50, 50);
    Clip* b = World::boxClip(*w.stage, "b", 40, 40, 50, 50);
    Clip* c = World::boxClip(*w.stage, "c", 200, 0, 50, 50);
    EXPECT_TRUE(a->hitTestObject(*b));
    EXPECT_FALSE(a->hitTestObject(*c));
    c->setVisible(false);
    // c now covers 45..95 and overlaps a by 5 px. Being hidden does not keep it out of the test.
    c->setX(45);
    EXPECT_TRUE(a->hitTestObject(*c));
}

TEST(Geometry, StageContentBoundsCoverWhatIsShown) {
    World w;
    World::boxClip(*w.stage, "a", 10, 20, 100, 50);
    Clip* far = World::boxClip(*w.stage, "far", 900, 700, 10, 10);
    // The union runs from (10,20) to (910,710). It is not cut to the 800x600 stage.
    expectRect(w.stage->contentBounds(), 10, 20, 900, 690);
    far->setVisible(false);
    // Unlike the hit tests, content bounds leave hidden objects out.
    expectRect(w.stage->contentBounds(), 10, 20, 100, 50);
    EXPECT_DOUBLE_EQ(w.stage->stageWidth(), 800);
    EXPECT_DOUBLE_EQ(w.stage->stageHeight(), 600);
}

}  // namespace
}  // namespace rt
