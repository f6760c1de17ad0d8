/*
 * Checks text measuring, wrapping, drawing and text fields against whatever fonts the system
 * supplies, so most expectations are ranges or comparisons between two measurements rather than
 * exact pixel sizes. Measurements made without a wrap width serve as the yardstick for wrapped
 * text and for the size of a text field. Drawing is checked by rendering into an in-memory cairo
 * image and looking for dark pixels.
 */
#include "platform/TextLayout.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>

#include "platform/Display.h"

namespace {

// Holds no line break of its own, so any line count above one comes from wrapping.
const char* kLongText =
    "Una abuela recibe una llamada: dicen que tienen a su nieto y piden dinero enseguida, sin colgar.";

rt::TextFormat format(double size = 14, bool bold = false) {
    rt::TextFormat f;
    f.size = size;
    f.bold = bold;
    return f;
}

TEST(TextLayout, MeasuresOneLineByFontSizeAndWeight) {
    // A width of 0 means no wrapping, and the last argument switches multiline off.
    rt::TextMetrics plain = rt::measureText("Hola mundo", format(), 0, false);
    EXPECT_GT(plain.width, 40);
    EXPECT_EQ(plain.lines, 1);
    EXPECT_NEAR(plain.height, plain.lineHeight, 0.01);
    EXPECT_GT(plain.height, 14);
    EXPECT_LT(plain.height, 14 * 1.6);
    EXPECT_GT(rt::measureText("Hola mundo", format(14, true), 0, false).width, plain.width);
    rt::TextMetrics big = rt::measureText("Hola mundo", format(28), 0, false);
    EXPECT_NEAR(big.width, 2 * plain.width, plain.width * 0.1);
    // The same text measures the same every time (cached layouts change nothing).
    rt::TextMetrics again = rt::measureText("Hola mundo", format(), 0, false);
    EXPECT_EQ(again.width, plain.width);
    EXPECT_EQ(again.height, plain.height);

    rt::TextMetrics empty = rt::measureText("", format(), 0, false);
    EXPECT_EQ(empty.width, 0);
    EXPECT_EQ(empty.height, 0);
    EXPECT_EQ(empty.lines, 0);
    EXPECT_NEAR(empty.lineHeight, plain.lineHeight, 0.01);  // a field still knows how tall a line is
}

// Characters no installed font draws are counted; those of the nine languages are not (the CJK font comes
// through fontconfig's fallback behind DejaVu).
TEST(TextLayout, CountsTheCharactersThatNoFontDraws) {
    // The last entry contains a line break, which must not be counted as a character without a
    // glyph.
    for (const char* shown : {"", "Hola, ¿qué tal? ñandú", "Продолжить", "继续 · 三十分钟后……", "続ける · プレイ",
                              "Línea uno\nlínea dos"}) {
        EXPECT_EQ(rt::unknownGlyphs(shown, format()), 0) << shown;
        EXPECT_EQ(rt::unknownGlyphs(shown, format(26, true)), 0) << shown;
    }
    // Two private-use characters, which no font of the system assigns.
    EXPECT_EQ(rt::unknownGlyphs("a\U000F0001b\U000F0002", format()), 2);
}

TEST(TextLayout, WrapsAtTheWidthAndTheHeightFollows) {
    rt::TextMetrics one = rt::measureText(kLongText, format(), 0, true);
    rt::TextMetrics wrapped = rt::measureText(kLongText, format(), 150, true);
    EXPECT_EQ(one.lines, 1);
    EXPECT_GE(wrapped.lines, 3);
    EXPECT_LE(wrapped.width, 150);
    // Line height comes from the unwrapped measurement, so wrapping must add whole lines without
    // extra spacing.
    EXPECT_NEAR(wrapped.height, wrapped.lines * one.lineHeight, 1);
    // A word longer than the width breaks instead of overflowing.
    EXPECT_LE(rt::measureText("Supercalifragilisticoespialidoso", format(), 60, true).width, 60);
}

TEST(TextLayout, OnlyTheFirstBytesUpToTheBoundAreLaidOut) {
    // Lines past the bound are not laid out; a character across it is left out whole.
    const std::string within = std::string(rt::kMaxTextBytes - 1, 'a') + "\n";
    // The newline is the last byte within the bound, so the text appended below starts on the
    // first byte past it.
    const rt::TextMetrics cut = rt::measureText(within, format(), 0, true);
    EXPECT_EQ(rt::measureText(within + "b\nc\nd", format(), 0, true).lines, cut.lines);
    const std::string narrow = std::string(rt::kMaxTextBytes - 1, 'a');
    // The two bytes of this character straddle the bound: the first would still fit, the second
    // would not. Equal widths show that neither half was drawn as a broken character.
    EXPECT_EQ(rt::measureText(narrow + "\xC3\xA9", format(), 0, false).width, rt::measureText(narrow, format(), 0, false).width);
}

TEST(TextLayout, LineBreaksCountOnlyInMultilineText) {
    EXPECT_EQ(rt::measureText("uno\ndos\rtres", format(), 0, true).lines, 3);
    EXPECT_EQ(rt::measureText("uno\ndos\rtres", format(), 0, false).lines, 1);
    // Bad UTF-8 is shown as far as it goes instead of dropping the text.
    EXPECT_GT(rt::measureText("caf\xE9 con leche", format(), 0, false).width, 50);
    // Absurd sizes from code neither overflow nor hang.
    EXPECT_EQ(rt::measureText("x", format(), 1e12, false).lines, 1);
    EXPECT_GT(rt::measureText("x", format(std::nan("")), 0, false).width, 0);
}

TEST(TextLayout, DrawsAlignedWithinTheBoxAndFromTheScrollLine) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 300, 100);
    // Repaints the shared surface white, runs the draw callback and returns the leftmost column,
    // rightmost column and top row holding ink, or -1 for each if nothing dark was drawn.
    auto inkColumns = [&](auto draw) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        draw(cr);
        cairo_destroy(cr);
        // Cairo requires a flush before the pixels are read directly, since drawing may still be
        // pending.
        cairo_surface_flush(surface);
        int first = -1, last = -1, top = -1;
        const unsigned char* data = cairo_image_surface_get_data(surface);
        // Stride is in bytes and may include padding, so the row offset is added before the cast
        // to 32-bit pixels.
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 300; ++x)
                if ((reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xFF) < 0x80) {
                    if (first < 0 || x < first) first = x;
                    last = std::max(last, x);
                    // Rows are scanned downwards, so the first hit is the top.
                    if (top < 0) top = y;
                }
        return std::tuple{first, last, top};
    };
    rt::TextFormat f = format(16);
    auto [l1, r1, t1] = inkColumns([&](cairo_t* cr) { rt::drawText(cr, "Hola", f, 0, 0, 300, 0, false); });
    f.align = rt::TextAlign::Right;
    auto [l2, r2, t2] = inkColumns([&](cairo_t* cr) { rt::drawText(cr, "Hola", f, 0, 0, 300, 0, false); });
    f.align = rt::TextAlign::Center;
    auto [l3, r3, t3] = inkColumns([&](cairo_t* cr) { rt::drawText(cr, "Hola", f, 0, 0, 300, 0, false); });
    EXPECT_LT(l1, 5);
    EXPECT_GT(r2, 290);
    // The middle of the ink should sit at half of the 300 wide box; the tolerance covers uneven
    // space around the glyphs.
    EXPECT_NEAR((l3 + r3) / 2.0, 150, 4);
    f.align = rt::TextAlign::Left;
    // Scroll lines count from 1, so 2 skips "A" and puts "B" on top. Both "B" and the "H" measured
    // earlier are capitals, which makes their top rows comparable.
    auto [l4, r4, topScrolled] =
        inkColumns([&](cairo_t* cr) { rt::drawText(cr, "A\nB\nC", f, 0, 0, 300, 0, true, 2); });
    EXPECT_NEAR(topScrolled, t1, 2);  // the second line is drawn where the first one would be
    cairo_surface_destroy(surface);
}

TEST(TextLayout, TextFieldGrowsToItsTextOrWrapsWithItsHeightFollowing) {
    rt::TextDef def;
    def.format = format(14);
    def.autoSize = rt::AutoSize::Left;
    // Narrower than the text, so the width check below passes only if the field grows.
    def.width = 10;
    auto single = rt::makeTextField(def);
    single->setText("Cuidado con el taxi");
    rt::TextMetrics m = rt::measureText("Cuidado con el taxi", def.format, 0, false);
    EXPECT_NEAR(single->width(), m.width + 2 * rt::kTextGutter, 0.01);
    EXPECT_NEAR(single->height(), m.height + 2 * rt::kTextGutter, 0.01);
    EXPECT_EQ(single->numLines(), 1);

    // Auto-sizing stays on from above, but with word wrap the width holds at 150 and only the
    // height follows the text.
    def.wordWrap = def.multiline = true;
    def.width = 150;
    auto wrapped = rt::makeTextField(def);
    wrapped->setText("Corto");
    // Read before the next setText, which resizes the same field.
    double shortHeight = wrapped->height();
    wrapped->setText(kLongText);
    EXPECT_NEAR(wrapped->width(), 150, 0.01);
    EXPECT_GE(wrapped->numLines(), 3);
    EXPECT_NEAR(wrapped->height(), wrapped->textHeight() + 2 * rt::kTextGutter, 0.01);
    // Three lines are less than three times the one-line height, because the gutter is added once
    // per field and not per line; the lower factor and the 10 subtracted allow for that.
    EXPECT_GT(wrapped->height(), 2.5 * shortHeight - 10);
}

}  // namespace
