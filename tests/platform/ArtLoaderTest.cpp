/*
 * Checks how rt::Library turns JSON art documents into symbol, placement and sound definitions,
 * from strings through loadText and from folders through loadDirectory. A test loads into a fresh
 * Library, then reads back both the definitions and the error lines, since a load that returns
 * false may still have kept the sound parts of its input. Messages are matched by fragments that
 * must share one line, so file, symbol and fault are tied together without fixing the full
 * wording. Tests with many inputs run a table of cases through one loop. Those that build a
 * temporary art folder must fill it before loading it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fixtures/Fifo.h"
#include "fixtures/TempDir.h"
#include "platform/Library.h"
#include "platform/TextLayout.h"
#include "tests/platform/ServicesTestSupport.h"

namespace {

// GoogleTest makes a new fixture object for each test, so `log` is built before the test body's
// first load and destroyed after the body ends.
class ArtLoader : public ::testing::Test {
protected:
    rt::testing::LogCapture log;  // the runtime's log lines while a test runs

    // True if a single line holds all the parts, in whatever order; parts spread over two lines do
    // not count. With {"roto.json", "not valid JSON"} a line with just the file name fails. No
    // lines gives false, while an empty list of parts would match the first line.
    static bool anyContains(const std::vector<std::string>& lines, std::initializer_list<std::string> parts) {
        for (const auto& line : lines) {
            bool all = true;
            for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
            if (all) return true;
        }
        return false;
    }
};

// Shared by the good-document test and the one that reloads after damaged input, so a value
// changed here must be changed in their expectations too. Fields left out count as input as well:
// "Juego" has no frame count, the first ellipse no fill and "sndSilencio" no length, and the
// results for each are checked.
const char* kGoodDocument = R"({
  "root": "Main",
  "symbols": [
    {"id": "Main", "linkage": "Main", "frames": 10,
     "labels": {"Intro": 1, "BeginGame": 4},
     "scenes": [{"name": "Carga", "frames": 3}, {"name": "Juego"}],
     "children": [
       {"name": "mcTaxi", "symbol": "Taxi", "x": 10, "y": 20, "start": 2, "end": 8,
        "tween": true, "keys": [{"frame": 5, "x": 110, "alpha": 0.5}, {"frame": 8, "scale": 2}]},
       {"name": "txtPopUp", "symbol": {"kind": "text", "text": "Hola", "size": 18, "color": "#FF0000",
        "colorAlpha": 0.5, "bold": true, "align": "center", "autoSize": "left", "wordWrap": true,
        "multiline": true, "width": 200, "background": "#FFFFEE", "border": "#000000"}}
     ]},
    {"id": "Taxi", "linkage": "mcTaxi_1",
     "shapes": [{"type": "roundRect", "width": 80, "height": 40, "radius": 6, "fill": "#FFCC00", "fillAlpha": 0.8}],
     "children": [{"name": "mcRueda", "symbol": "Rueda", "x": 10, "y": 40, "scaleX": -1.5, "scaleY": 0.5,
                   "visible": false}]},
    {"id": "Rueda", "kind": "shape",
     "shapes": [{"type": "ellipse", "x": -8, "y": -8, "width": 16, "height": 16},
                {"type": "path", "path": "M 0 0 L 10 0 Q 15 5 10 10 C 5 12 2 12 0 10 Z", "fill": "none",
                 "stroke": "#333333", "strokeWidth": 0.5},
                {"type": "line", "points": [0, 0, 5, 5]}]}
  ],
  "sounds": [{"name": "sndClaxon", "file": "claxon.ogg", "lengthMs": 1200}, {"name": "sndSilencio"}]
})";

TEST_F(ArtLoader, ReadsAGoodDocument) {
    rt::Library lib;
    // ASSERT leaves the test at once, so nothing below reads definitions from a failed load. The
    // same pattern guards the pointers and sizes further down before they are dereferenced or
    // indexed.
    ASSERT_TRUE(lib.loadText(kGoodDocument, "good.json"));
    EXPECT_TRUE(lib.errors().empty());
    EXPECT_EQ(lib.rootSymbol(), "Main");

    const rt::SymbolDef* main = lib.symbolByLinkage("Main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->sourceFile, "good.json");
    EXPECT_EQ(main->frames, 10);
    ASSERT_EQ(main->labels.size(), 2u);
    // Alphabetical order would put BeginGame at index 0. Document order and frame order both put
    // it at 1, so this line does not tell those two apart.
    EXPECT_EQ(main->labels[1].name, "BeginGame");
    EXPECT_EQ(main->labels[1].frame, 4);
    ASSERT_EQ(main->scenes.size(), 2u);
    // Scenes are laid end to end from frame 1: the 3 frames of "Carga" take 1 to 3, so "Juego"
    // starts on 4.
    EXPECT_EQ(main->scenes[0].end, 3);
    EXPECT_EQ(main->scenes[1].start, 4);
    EXPECT_EQ(main->scenes[1].end, 10);  // the last scene runs to the end

    ASSERT_EQ(main->children.size(), 2u);
    const rt::Placement& taxi = main->children[0];
    EXPECT_EQ(taxi.name, "mcTaxi");
    EXPECT_EQ(taxi.start, 2);
    EXPECT_EQ(taxi.end, 8);
    // The document gives two keys and the placement has three: the child's own x, y and tween
    // become a first keyframe on its start frame, 2, ahead of those on 5 and 8.
    ASSERT_EQ(taxi.keys.size(), 3u);
    EXPECT_EQ(taxi.keys[0].frame, 2);
    EXPECT_TRUE(taxi.keys[0].tween);
    EXPECT_EQ(taxi.keys[1].transform.x, 110);
    EXPECT_EQ(taxi.keys[1].transform.y, 20);  // carried over from the keyframe before
    // The key on frame 8 gives just "scale". Its alpha comes from the key on frame 5, and the
    // single scale of 2 sets both axes.
    EXPECT_EQ(taxi.keys[2].transform.alpha, 0.5);
    EXPECT_EQ(taxi.keys[2].transform.scaleX, 2);
    EXPECT_EQ(taxi.keys[2].transform.scaleY, 2);
    // Depth follows the order of the children in the document, the later child getting the larger
    // value.
    EXPECT_LT(main->children[0].depth, main->children[1].depth);

    // An inline symbol is named after its place.
    const rt::Placement& popUp = main->children[1];
    // No "start" or "end" is given for this child, so it runs to the parent's last frame.
    EXPECT_EQ(popUp.end, 10);
    const rt::SymbolDef* text = lib.symbol(popUp.symbol);
    ASSERT_NE(text, nullptr);
    // The id is the parent's id, a slash and the child's name. The lookup above shows that an
    // inline symbol is registered in the library under that id like one from the top-level list.
    EXPECT_EQ(popUp.symbol, "Main/txtPopUp");
    EXPECT_EQ(text->kind, rt::SymbolKind::Text);
    EXPECT_EQ(text->text.text, "Hola");
    EXPECT_EQ(text->text.format.size, 18);
    EXPECT_EQ(text->text.format.color.rgb, 0xFF0000u);
    // The colour string holds no alpha; it comes from the separate "colorAlpha" field and is
    // joined with the rgb value in one colour.
    EXPECT_EQ(text->text.format.color.alpha, 0.5);
    EXPECT_TRUE(text->text.format.bold);
    EXPECT_EQ(text->text.format.align, rt::TextAlign::Center);
    EXPECT_EQ(text->text.autoSize, rt::AutoSize::Left);
    EXPECT_TRUE(text->text.wordWrap && text->text.multiline);
    EXPECT_EQ(text->text.width, 200);
    // Both are tested before the dereference below, which would be undefined on an empty value.
    ASSERT_TRUE(text->text.background && text->text.border);
    EXPECT_EQ(text->text.background->rgb, 0xFFFFEEu);

    // A clip's own shapes become an unnamed shape under its children.
    const rt::SymbolDef* taxiDef = lib.symbolByLinkage("mcTaxi_1");
    ASSERT_NE(taxiDef, nullptr);
    // One child in the document, two in the definition: the drawing made from "shapes" takes index
    // 0, beneath the others, and "mcRueda" moves to index 1.
    ASSERT_EQ(taxiDef->children.size(), 2u);
    const rt::SymbolDef* drawing = lib.symbol(taxiDef->children[0].symbol);
    ASSERT_NE(drawing, nullptr);
    EXPECT_EQ(drawing->kind, rt::SymbolKind::Shape);
    ASSERT_EQ(drawing->shape.primitives.size(), 1u);
    EXPECT_EQ(drawing->shape.primitives[0].type, rt::ShapePrimitive::Type::RoundRect);
    EXPECT_EQ(drawing->shape.primitives[0].fill->alpha, 0.8);
    EXPECT_TRUE(taxiDef->children[0].name.empty());
    EXPECT_FALSE(taxiDef->children[1].visible);
    // Each scale from its own field: the wheel is mirrored and flattened, not mirrored twice.
    ASSERT_FALSE(taxiDef->children[1].keys.empty());
    EXPECT_EQ(taxiDef->children[1].keys[0].transform.scaleX, -1.5);
    EXPECT_EQ(taxiDef->children[1].keys[0].transform.scaleY, 0.5);

    // Found by id, as this symbol has no linkage. The taxi above was found by its linkage
    // "mcTaxi_1", which differs from its id "Taxi".
    const rt::SymbolDef* wheel = lib.symbol("Rueda");
    ASSERT_NE(wheel, nullptr);
    ASSERT_EQ(wheel->shape.primitives.size(), 3u);
    EXPECT_EQ(wheel->shape.primitives[0].fill->rgb, 0x000000u);  // unpainted: filled black
    EXPECT_FALSE(wheel->shape.primitives[1].fill);
    // A "fill" of "none" leaves the fill unset instead of falling back to black, which is the
    // result for the ellipse that names no paint.
    EXPECT_EQ(wheel->shape.primitives[1].stroke->rgb, 0x333333u);
    EXPECT_FALSE(wheel->shape.primitives[2].fill);  // a line is stroked, not filled
    EXPECT_TRUE(wheel->shape.primitives[2].stroke);

    const rt::SoundDef* claxon = lib.sound("sndClaxon");
    ASSERT_NE(claxon, nullptr);
    EXPECT_EQ(claxon->file, "claxon.ogg");
    EXPECT_EQ(claxon->lengthMs, 1200);
    ASSERT_NE(lib.sound("sndSilencio"), nullptr);
    // A sound with neither file nor length is still defined, and lasts 1000 ms.
    EXPECT_EQ(lib.sound("sndSilencio")->lengthMs, 1000);
}

TEST_F(ArtLoader, MissingFieldsTakeDefaults) {
    rt::Library lib;
    ASSERT_TRUE(lib.loadText(R"({"symbols": [{"id": "A"}, {"id": "T", "kind": "text"},
        {"id": "B", "children": [{"symbol": "A", "keys": [{"frame": 6, "y": 3}]}]}]})",
                             "defaults.json"));
    const rt::SymbolDef* a = lib.symbol("A");
    ASSERT_NE(a, nullptr);
    // With no "kind" given, a symbol is a clip, and its timeline has one frame.
    EXPECT_EQ(a->kind, rt::SymbolKind::Clip);
    EXPECT_EQ(a->frames, 1);
    EXPECT_TRUE(a->linkage.empty());
    const rt::SymbolDef* t = lib.symbol("T");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->text.format.font, "DejaVu Sans");
    EXPECT_EQ(t->text.format.size, 12);
    EXPECT_EQ(t->text.autoSize, rt::AutoSize::None);
    EXPECT_EQ(t->text.width, 100);
    // The timeline is as long as its last keyframe; the child spans all of it.
    const rt::SymbolDef* b = lib.symbol("B");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->frames, 6);
    ASSERT_EQ(b->children.size(), 1u);
    EXPECT_EQ(b->children[0].start, 1);
    EXPECT_EQ(b->children[0].end, 6);
    // The document gives one key, on frame 6. The other is the first keyframe, made on start frame
    // 1 from the child's own fields; as those are absent it holds defaults, such as a scale of 1.
    ASSERT_EQ(b->children[0].keys.size(), 2u);
    EXPECT_EQ(b->children[0].keys[0].transform.scaleX, 1);
    EXPECT_EQ(b->children[0].keys[1].transform.y, 3);
}

TEST_F(ArtLoader, DamagedJsonIsReportedAndTheLibraryStillLoads) {
    rt::Library lib;
    // The text breaks off inside the first symbol. Nothing of it is kept: "Roto" cannot be found
    // afterwards, and the one fault gives exactly one error, which also reaches the log.
    EXPECT_FALSE(lib.loadText(R"({"symbols": [{"id": "Roto", )", "roto.json"));
    ASSERT_EQ(lib.errors().size(), 1u);
    EXPECT_TRUE(anyContains(lib.errors(), {"roto.json", "not valid JSON"}));
    EXPECT_TRUE(anyContains(log.lines, {"roto.json"}));
    EXPECT_EQ(lib.symbol("Roto"), nullptr);
    // Valid JSON, but the top level is an array instead of an object, so it is refused as well.
    EXPECT_FALSE(lib.loadText("[1, 2]", "lista.json"));
    // The same library takes a good document after two refused ones. The result of true speaks for
    // this call alone, whatever went wrong in earlier loads.
    EXPECT_TRUE(lib.loadText(kGoodDocument, "good.json"));
    EXPECT_NE(lib.symbol("Main"), nullptr);
}

TEST_F(ArtLoader, UnknownChildSymbolIsReportedAndLeftOut) {
    rt::Library lib;
    // "Ok" is defined after the symbol that places it, so a reference can be judged unknown only
    // once the whole list has been read. Dropping one child makes the load return false, though
    // its parent and its sibling are kept.
    EXPECT_FALSE(lib.loadText(R"({"symbols": [
        {"id": "mcCuarto", "children": [{"name": "mcPuerta", "symbol": "NoExiste"}, {"name": "mcOk", "symbol": "Ok"}]},
        {"id": "Ok", "kind": "shape"}]})",
                              "cuarto.json"));
    EXPECT_TRUE(anyContains(lib.errors(), {"cuarto.json", "mcCuarto", "mcPuerta", "NoExiste"}));
    const rt::SymbolDef* room = lib.symbol("mcCuarto");
    ASSERT_NE(room, nullptr);
    ASSERT_EQ(room->children.size(), 1u);
    EXPECT_EQ(room->children[0].name, "mcOk");
}

// Each faulty document is reported naming the file, the symbol and the fault, and what is sound in it
// still loads.
TEST_F(ArtLoader, FaultsAreReportedWithFileAndSymbol) {
    // Some limits need the sum and not the single value: scenes S and T have 60000 frames each,
    // which is allowed, but T would end on frame 120000, past 100000, so T is the one reported. In
    // the rows with control bytes, "\\x1b" in an expected message is four printable characters,
    // while the id to look up holds the real byte: names are kept as given and escaped only in
    // messages.
    struct Case {
        const char* document;
        std::vector<std::string> reported;  // parts of one error line
        const char* loads;                  // a symbol that must still be there
    } cases[] = {
        {R"({"symbols": [{"id": "A", "frames": "tres"}]})", {"symbol 'A'", "'frames'"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"fill": "rojo"}]}]})", {"symbol 'A'", "colour"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"type": "path", "path": "M 0 0 X 4"}]}]})",
         {"symbol 'A'", "shape 1", "bad path"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"type": "polygon", "points": [0, 0, 1, 1]}]}]})",
         {"symbol 'A'", "three points"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"type": "star"}]}]})", {"symbol 'A'", "'type'"}, "A"},
        {R"({"symbols": [{"id": "A", "frames": 2, "labels": {"Fin": 5}}]})", {"symbol 'A'", "label 'Fin'"}, "A"},
        {R"({"symbols": [{"id": "A", "frames": 4, "children": [{"name": "mcX", "symbol": "A2",
            "keys": [{"frame": 3}, {"frame": 2}]}]}, {"id": "A2"}]})",
         {"symbol 'A'", "child 'mcX'", "keyframe on frame 2"}, "A"},
        {R"({"symbols": [{"id": "A", "widht": 3}]})", {"symbol 'A'", "unknown field 'widht'"}, "A"},
        {R"({"symbols": [{"id": "A"}, {"id": "A", "frames": 2}]})", {"symbol 'A'", "already defined"}, "A"},
        {R"({"symbols": [{"id": "A", "linkage": "L"}, {"id": "B", "linkage": "L"}]})", {"symbol 'B'", "'L'"}, "B"},
        {R"({"symbols": [{"id": "A", "children": [{"name": "mcB", "symbol": "B"}]},
                         {"id": "B", "children": [{"name": "mcA", "symbol": "A"}]}]})",
         {"contains itself", "A > B > A"}, "B"},
        {R"({"root": "Nada", "symbols": [{"id": "A"}]})", {"root symbol 'Nada'"}, "A"},
        {R"({"symbols": [{"frames": 2}, {"id": "A"}]})", {"symbol #1", "no 'id'"}, "A"},
        {R"({"symbols": [{"id": "A", "children": [{"name": "mcSin"}]}]})", {"child 'mcSin'", "'symbol'"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "bitmap", "file": "/etc/passwd"}]})", {"inside the art directory"}, "A"},
        {R"({"symbols": [{"id": "A"}], "sounds": [{"name": "s", "file": "../x.ogg"}]})",
         {"sound 's'", "inside the art directory"}, "s"},
        {R"({"symbols": [{"id": "A"}], "sounds": [{"name": "s", "lengthMs": 1e11}]})",
         {"sound 's'", "'lengthMs' must be at most 600000 (10 minutes); the sound lasts 1000 ms"}, "s"},
        // Geometry beyond the range the art may give.
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"type": "ellipse", "width": 1e50, "height": 1}]}]})",
         {"shape 1", "'width' must lie within 0 and 100000"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"width": -1}]}]})", {"shape 1", "'width'"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"type": "line", "points": [0, 0, 3e9, 0]}]}]})",
         {"shape 1", "'points'"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"type": "path", "path": "M 0 0 L 1e300 0"}]}]})",
         {"shape 1", "reaches beyond 100000"}, "A"},
        {R"({"symbols": [{"id": "A", "children": [{"name": "mcB", "symbol": "B", "scale": 1e4}]}, {"id": "B"}]})",
         {"child 'mcB'", "'scale' must lie within -1000 and 1000"}, "A"},
        {R"({"symbols": [{"id": "A", "children": [{"name": "mcB", "symbol": "B", "keys": [{"frame": 1, "x": -2e5}]}]},
                         {"id": "B"}]})",
         {"child 'mcB'", "'x'"}, "A"},
        {R"({"symbols": [{"id": "A", "kind": "text", "size": 1e9}]})", {"symbol 'A'", "'size'"}, "A"},
        {R"({"symbols": [{"id": "A", "frames": 2147483647}]})", {"symbol 'A'", "'frames'", "1 to 100000"}, "A"},
        {R"({"symbols": [{"id": "A", "labels": {"Fin": 2147483647}}]})", {"label 'Fin'", "1 to 100000"}, "A"},
        {R"({"symbols": [{"id": "A", "scenes": [{"name": "S", "frames": 2147483647}]}]})",
         {"scene 'S'", "'frames'"}, "A"},
        {R"({"symbols": [{"id": "A", "scenes": [{"name": "S", "frames": 60000}, {"name": "T", "frames": 60000}]}]})",
         {"scene 'T'", "ends after frame 100000"}, "A"},
        // Names and fields with control bytes: the whole line is shown escaped.
        {R"({"symbols": [{"id": "A\u001b[31m", "widht": 3}]})", {"symbol 'A\\x1b[31m'", "unknown field 'widht'"},
         "A\x1b[31m"},
        {R"({"symbols": [{"id": "A", "w\u0007": 3}]})", {"symbol 'A'", "unknown field 'w\\x07'"}, "A"},
        {R"({"symbols": [{"id": "A", "frames": 4, "children": [{"name": "mc\nX", "symbol": "A2",
            "keys": [{"frame": 3}, {"frame": 2}]}]}, {"id": "A2"}]})",
         {"symbol 'A'", "child 'mc\\x0aX'", "keyframe on frame 2"}, "A"},
        {R"({"symbols": [{"id": "A", "scenes": [{"name": "S\t", "frames": 60000}, {"name": "T\u001b", "frames": 60000}]}]})",
         {"scene 'T\\x1b'", "ends after frame 100000"}, "A"},
    };
    for (const auto& c : cases) {
        rt::Library lib;
        EXPECT_FALSE(lib.loadText(c.document, "faults.json")) << c.document;
        // A copy, because the row is const and the file name is added to it. The name must then
        // stand in the same line as the row's own fragments.
        std::vector<std::string> parts(c.reported.begin(), c.reported.end());
        parts.push_back("faults.json");
        bool found = false;
        for (const auto& line : lib.errors()) {
            // Read as unsigned char, since plain char may be signed: a UTF-8 byte of 0x80 or more
            // would then be negative and fail the check against 0x20.
            for (unsigned char ch : line) EXPECT_TRUE(ch >= 0x20 && ch != 0x7f) << ::testing::PrintToString(line);
            bool all = true;
            for (const auto& p : parts) all = all && line.find(p) != std::string::npos;
            // The loop does not stop at the first match, because the remaining lines must still be
            // checked for control bytes.
            found = found || all;
        }
        EXPECT_TRUE(found) << c.document << "\nerrors:\n"
                           << ::testing::PrintToString(lib.errors());
        EXPECT_NE(lib.symbol(c.loads), nullptr) << c.document;
    }
}

TEST_F(ArtLoader, ANumberNoDoubleHoldsLeavesTheFileOut) {
    rt::Library lib;
    // A double reaches about 1.8e308, so 1e400 cannot be held and the whole file is refused. A
    // width of 1e50 in the table of faults can be held; it is merely out of range, and its symbol
    // still loads.
    EXPECT_FALSE(lib.loadText(R"({"symbols": [{"id": "A", "kind": "shape", "shapes": [{"width": 1e400}]}]})",
                              "huge.json"));
    EXPECT_TRUE(anyContains(lib.errors(), {"huge.json", "left out"}));
    EXPECT_EQ(lib.symbol("A"), nullptr);
}

// Symbols nested deeper than the loader allows lose the child that goes too deep; the rest loads. Inline
// symbols are read in place, and the check for symbols that hold themselves walks no deeper than the limit.
TEST_F(ArtLoader, NestingDeeperThanTheLimitIsCut) {
    // Builds `levels` unnamed symbols nested between L0 and an innermost empty one, so the depth
    // is levels + 2: inlined(30) has 32 levels and inlined(31) has 33.
    auto inlined = [](int levels) {
        std::string open, close;
        for (int i = 0; i < levels; ++i) {
            open += R"({"children": [{"name": "c", "symbol": )";
            close += "}]}";
        }
        // The tail closes, in order, the child, the children of L0, L0 itself, the symbol list and
        // the document.
        return R"({"symbols": [{"id": "L0", "children": [{"name": "c", "symbol": )" + open + "{}" + close + "}]}]}";
    };
    // Builds a flat list in which each symbol places the next by id, from L0 to L`levels`, so the
    // depth is levels + 1: chained(31) has 32 levels and chained(32) has 33.
    auto chained = [](int levels) {
        std::string doc = R"({"symbols": [)";
        for (int i = 0; i < levels; ++i)
            doc += R"({"id": "L)" + std::to_string(i) + R"(", "children": [{"name": "c", "symbol": "L)" +
                   std::to_string(i + 1) + R"("}]},)";
        // The last symbol has no children and ends the chain. It also follows the comma left by
        // the loop, without which the list would not be valid JSON.
        return doc + R"({"id": "L)" + std::to_string(levels) + R"("}]})";
    };
    // For each builder one case sits exactly on 32 levels and one just above it; the largest
    // counts go far past the limit by the same two routes.
    struct Case {
        std::string document;
        bool cut;
    } cases[] = {{inlined(30), false}, {inlined(31), true}, {inlined(3000), true},
                 {chained(31), false}, {chained(32), true}, {chained(20000), true}};
    for (const auto& c : cases) {
        rt::Library lib;
        lib.loadText(c.document, "deep.json");
        EXPECT_EQ(anyContains(lib.errors(), {"deep.json", "deeper than 32 levels"}), c.cut)
            << c.document.size() << ::testing::PrintToString(lib.errors());
        // An inline symbol's id is its path: a line names it once, not once a level.
        for (const std::string& line : lib.errors()) {
            // If the text is not in the line, `first` is npos and first + 1 wraps to 0. The second
            // search then starts from the beginning, finds nothing either, and the check passes.
            const size_t first = line.find("symbol 'L0");
            EXPECT_EQ(line.find("symbol 'L0", first + 1), std::string::npos) << line;
        }
        // Whatever was kept, no symbol holds more than 32 levels.
        int levels = 0;
        // Follows the first child down from L0, counting the symbols visited, L0 included. The
        // walk ends at a symbol without children or at an id the library does not know.
        for (const rt::SymbolDef* s = lib.symbol("L0"); s; ++levels)
            s = s->children.empty() ? nullptr : lib.symbol(s->children[0].symbol);
        // The lower bound shows that a cut removes just the part that is too deep; a loader that
        // emptied L0 would count 1 here.
        EXPECT_GE(levels, 30);
        EXPECT_LE(levels, 32);
    }
}

TEST_F(ArtLoader, ATextLongerThanTheBoundIsLeftEmpty) {
    // Tries the longest text allowed and one byte more. The longer one is not shortened to fit:
    // its text becomes empty while the symbol itself stays.
    for (size_t length : {rt::kMaxTextBytes, rt::kMaxTextBytes + 1}) {
        rt::Library lib;
        lib.loadText(R"({"symbols": [{"id": "T", "kind": "text", "text": ")" + std::string(length, 'a') + R"("}]})",
                     "long.json");
        const bool cut = length > rt::kMaxTextBytes;
        EXPECT_EQ(anyContains(lib.errors(), {"symbol 'T'", "'text'", "more than 10000"}), cut);
        EXPECT_EQ(lib.symbol("T")->text.text.size(), cut ? 0 : length);
    }
}

TEST_F(ArtLoader, SymbolThatHoldsItselfLosesTheClosingChild) {
    rt::Library lib;
    lib.loadText(R"({"symbols": [{"id": "A", "children": [{"name": "mcA", "symbol": "A"}, {"symbol": "B"}]},
                                {"id": "B"}]})",
                 "self.json");
    // "mcA" would place A inside A and is dropped. The second child is sound, stays, and so moves
    // to index 0.
    ASSERT_NE(lib.symbol("A"), nullptr);
    ASSERT_EQ(lib.symbol("A")->children.size(), 1u);
    EXPECT_EQ(lib.symbol("A")->children[0].symbol, "B");
}

// A child lives within its parent's frames: a span that ends (or lies wholly) beyond them is reported and
// cut at the parent's last frame.
TEST_F(ArtLoader, AChildSpanBeyondItsParentsFramesIsReportedAndClamped) {
    // `child` is a piece of JSON spliced into the child's object. A null `reported` means the span
    // fits, and the load is then expected to return true.
    struct Case {
        const char* child;
        const char* reported;
        int start, end;
    } cases[] = {
        {R"("start": 2, "end": 5)", "frames 2-5 lie outside 1-4", 2, 4},
        {R"("start": 6, "end": 9)", "frames 6-9 lie outside 1-4", 4, 4},
        {R"("start": 2, "end": 4)", nullptr, 2, 4},
    };
    for (const auto& c : cases) {
        rt::Library lib;
        const std::string doc = R"({"symbols": [{"id": "A", "frames": 4, "children": [{"name": "mcB", "symbol": "B", )" +
                                std::string(c.child) + R"(}]}, {"id": "B"}]})";
        EXPECT_EQ(lib.loadText(doc, "span.json"), c.reported == nullptr) << c.child;
        if (c.reported) {
            EXPECT_TRUE(anyContains(lib.errors(), {"span.json", "child 'mcB'", c.reported}))
                << c.child << ::testing::PrintToString(lib.errors());
        }
        const rt::SymbolDef* a = lib.symbol("A");
        ASSERT_NE(a, nullptr);
        ASSERT_EQ(a->children.size(), 1u) << c.child;
        // Both ends are clamped: with 4 parent frames, a span of 6 to 9 becomes 4 to 4, so the
        // child still shows on the last frame instead of vanishing.
        EXPECT_EQ(a->children[0].start, c.start) << c.child;
        EXPECT_EQ(a->children[0].end, c.end) << c.child;
        // A frame count given in the document is not stretched by a child. Only without one does
        // the timeline grow to its last keyframe, as in the defaults test above.
        EXPECT_EQ(a->frames, 4) << c.child;
    }
}

TEST_F(ArtLoader, LoadsADirectoryAcrossFilesAndSkipsTheDamagedOne) {
    rt::Library lib;
    std::string dir = std::string(ZUVOZ_FIXTURES_DIR) + "/art/loader";
    EXPECT_FALSE(lib.loadDirectory(dir));
    EXPECT_TRUE(anyContains(lib.errors(), {"c_broken.json", "not valid JSON"}));
    EXPECT_TRUE(anyContains(lib.errors(), {"a_shapes.json", "sndEscape"}));
    // The total depends on the fixture folder: another faulty document placed there raises it.
    EXPECT_EQ(lib.errors().size(), 2u) << ::testing::PrintToString(lib.errors());
    EXPECT_EQ(lib.rootSymbol(), "Main");
    EXPECT_EQ(lib.directory(), dir);
    const rt::SymbolDef* main = lib.symbol("Main");
    ASSERT_NE(main, nullptr);
    ASSERT_EQ(main->children.size(), 1u);  // "Door" comes from the other file
    EXPECT_EQ(main->children[0].symbol, "Door");
    EXPECT_EQ(main->frames, 4);
    ASSERT_NE(lib.sound("sndDoor"), nullptr);
    EXPECT_EQ(lib.sound("sndEscape")->file, "");  // the escaping path is dropped: the sound is silent

    // A second library, so that its error lines can come only from the folder that does not exist.
    rt::Library none;
    EXPECT_FALSE(none.loadDirectory(dir + "/missing"));
    EXPECT_TRUE(anyContains(none.errors(), {"missing", "not a directory"}));
}

// Entries the file system answers with an error (a link loop, a dangling link, a name too long, a file that may
// not be read) are reported with the reason and left out; a folder named like a document is named and skipped;
// nothing stops the listing.
TEST_F(ArtLoader, HostileEntriesOfTheArtFolderAreReportedAndLeftOut) {
    namespace fs = std::filesystem;
    fixtures::TempDir tmp;
    const fs::path art = fs::path(tmp.path) / "art";
    fs::create_directories(art / "carpeta.json");
    // Both links name themselves as target, so following them never ends. The one without ".json"
    // is not taken for a document and adds no error, as the total below shows.
    fs::create_symlink("bucle", art / "bucle");
    fs::create_symlink("bucle.json", art / "bucle.json");
    // The target is never created, so the link dangles.
    fs::create_symlink("falta.json.real", art / "fal\x1b[31mta.json");  // its name shown escaped
    // Common Linux file systems allow 255 bytes in one name, so asking about a file with 300
    // letters in its name fails with an error instead of a plain "not found".
    const std::string longName(300, 'a');
    // The temporary stream is destroyed at the end of the statement, which flushes and closes the
    // file before the load reads it.
    std::ofstream(art / "sonidos.json") << R"({"root": "Main", "symbols": [{"id": "Main"}],
        "sounds": [{"name": "sndLargo", "file": ")" + longName + R"(.ogg"}]})";
    // A file the user may not read (one who may read everything, such as root, reads it cleanly).
    std::ofstream(art / "cerrado.json") << R"({"symbols": [{"id": "Cerrado"}]})";
    // Done after writing, as an ordinary user could no longer open the file to fill it.
    fs::permissions(art / "cerrado.json", fs::perms::none);
    // Tries the open itself instead of asking who the user is. The result counts as 1 or 0 in the
    // totals below.
    const bool closed = !std::ifstream(art / "cerrado.json");
    rt::Library lib;
    EXPECT_FALSE(lib.loadDirectory(art.string()));
    EXPECT_TRUE(anyContains(lib.errors(), {"carpeta.json: is not a file; it is left out"}));
    EXPECT_TRUE(anyContains(lib.errors(), {"bucle.json: cannot be read: ", "symbolic links", "; it is left out"}));
    EXPECT_TRUE(anyContains(lib.errors(), {"fal\\x1b[31mta.json: cannot be read: No such file or directory; it is left out"}));
    EXPECT_FALSE(anyContains(lib.errors(), {"\x1b"}));
    EXPECT_TRUE(anyContains(lib.errors(), {"sndLargo", "cannot be reached", "too long", "silent"}));
    if (closed) {
        EXPECT_TRUE(anyContains(lib.errors(), {"cerrado.json: cannot be read: Permission denied; the file is left out"}));
    }
    // The four are the folder, the looping link, the dangling link and the sound's long path. The
    // unreadable document makes a fifth when it is closed to this user.
    EXPECT_EQ(lib.errors().size(), 4u + closed) << ::testing::PrintToString(lib.errors());
    EXPECT_EQ(lib.rootSymbol(), "Main");
    EXPECT_EQ(lib.symbol("Cerrado") != nullptr, !closed);
    // Each entry that cannot be read is left out whole (and so stops the game, app/main.cpp); a folder is not.
    EXPECT_EQ(lib.filesLeftOut().size(), 2u + closed) << ::testing::PrintToString(lib.filesLeftOut());
}

// Bitmaps are decoded from the art directory once; every fault leaves an empty bitmap and a message naming
// the file and the symbol.
TEST_F(ArtLoader, ReadsBitmapsInsideTheArtDirectory) {
    namespace fs = std::filesystem;
    fixtures::TempDir tmp;
    fs::path art = fs::path(tmp.path) / "art";
    fs::create_directories(art / "img");
    // Called with a pixel's position, which it ignores, so the whole picture has one colour.
    auto green = [](int, int) { return 0xFF00FF00u; };
    ASSERT_TRUE(rt::testing::writePng((art / "img/fondo.png").string(), 3, 2, green));
    // One pixel wider than the limit of 4096 that the message names, in a picture that is
    // otherwise sound.
    ASSERT_TRUE(rt::testing::writePng((art / "ancho.png").string(), 4097, 1, green));
    // A valid picture one level above the art folder, so its place is the only ground for refusing
    // it.
    ASSERT_TRUE(rt::testing::writePng((fs::path(tmp.path) / "fuera.png").string(), 3, 2, green));
    // A relative link target is resolved from the link's own folder, so this leads to the picture
    // just written outside.
    fs::create_symlink("../fuera.png", art / "enlace.png");
    std::ifstream good(art / "img/fondo.png", std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(good)), std::istreambuf_iterator<char>());
    // The PNG signature and header chunk take the first 33 bytes. Cut at 40, the file is still
    // recognised as a PNG but lacks its image data, so it is reported as damaged and not as
    // another format.
    std::ofstream(art / "cortado.png", std::ios::binary) << bytes.substr(0, 40);
    std::ofstream(art / "texto.png") << "no soy una imagen";
    ::mkfifo((art / "tubo.png").c_str(), 0600);  // opened, it would wait for a writer
    // Declared after `tmp`, so it is destroyed first, while the folder and the pipe in it still
    // exist. It stays alive through the load below.
    fixtures::FifoRelease release((art / "tubo.png").string());
    std::ofstream(art / "bitmaps.json") << R"({"symbols": [
        {"id": "imgFondo", "kind": "bitmap", "file": "img/fondo.png"},
        {"id": "imgAncho", "kind": "bitmap", "file": "ancho.png"},
        {"id": "imgEnlace", "kind": "bitmap", "file": "enlace.png"},
        {"id": "imgCortado", "kind": "bitmap", "file": "cortado.png"},
        {"id": "imgTexto", "kind": "bitmap", "file": "texto.png"},
        {"id": "imgTubo", "kind": "bitmap", "file": "tubo.png"},
        {"id": "imgFalta", "kind": "bitmap", "file": "falta.png"},
        {"id": "imgSube", "kind": "bitmap", "file": "img/../../fuera.png"}]})";
    rt::Library lib;
    EXPECT_FALSE(lib.loadDirectory(art.string()));

    const rt::SymbolDef* fondo = lib.symbol("imgFondo");
    ASSERT_NE(fondo, nullptr);
    EXPECT_EQ(fondo->bitmap.width, 3);
    EXPECT_EQ(fondo->bitmap.height, 2);
    EXPECT_NE(fondo->bitmap.image, nullptr);
    // Two instances of one definition. Moving and scaling the first must leave the second alone,
    // whose width is checked to be still 3.
    auto a = lib.create("imgFondo"), b = lib.create("imgFondo");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->kind(), rt::Kind::Bitmap);
    a->setX(10);
    a->setScaleX(2);
    // The bounds include the instance's own position and scale: 3 pixels wide at scale 2 from x 10
    // covers 10 to 16, with the height still 2. So x 15 hits and x 17 misses.
    rt::Rect r = a->getBounds(nullptr);
    EXPECT_EQ(r.x, 10);
    EXPECT_EQ(r.width, 6);
    EXPECT_EQ(r.height, 2);
    EXPECT_TRUE(a->hitTestPoint(15, 1));
    EXPECT_FALSE(a->hitTestPoint(17, 1));
    EXPECT_EQ(b->width(), 3);

    struct Case {
        const char* symbol;
        std::initializer_list<std::string> reported;
    };
    // "enlace.png" and "img/../../fuera.png" reach the same outside picture, one through a link
    // and one through its path, and both are refused. For the second, the first ".." leads back to
    // the art folder and the next one leaves it.
    const Case cases[] = {
        {"imgAncho", {"symbol 'imgAncho'", "\"ancho.png\"", "4097 x 1", "4096"}},
        {"imgEnlace", {"symbol 'imgEnlace'", "\"enlace.png\"", "inside the art directory"}},
        {"imgCortado", {"symbol 'imgCortado'", "\"cortado.png\"", "damaged PNG"}},
        {"imgTexto", {"symbol 'imgTexto'", "\"texto.png\"", "not a PNG"}},
        {"imgFalta", {"symbol 'imgFalta'", "\"falta.png\"", "not found"}},
        {"imgTubo", {"symbol 'imgTubo'", "\"tubo.png\" cannot be read (not a file)"}},
        {"imgSube", {"symbol 'imgSube'", "\"img/../../fuera.png\"", "inside the art directory"}},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(anyContains(lib.errors(), c.reported)) << ::testing::PrintToString(lib.errors());
        const rt::SymbolDef* def = lib.symbol(c.symbol);
        ASSERT_NE(def, nullptr) << c.symbol;  // the symbol stays, empty
        EXPECT_EQ(def->bitmap.image, nullptr) << c.symbol;
        // An instance can still be created from a symbol whose picture failed; it just has empty
        // bounds.
        EXPECT_TRUE(lib.create(c.symbol)->getBounds(nullptr).isEmpty()) << c.symbol;
    }
    // One error for each faulty symbol and none for "imgFondo". A faulty bitmap added to the
    // document needs a row in the table too, or this count fails.
    EXPECT_EQ(lib.errors().size(), std::size(cases)) << ::testing::PrintToString(lib.errors());
}

}  // namespace
