#include "platform/TextLayout.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace rt {

namespace {

// Pango units are ints: keep absurd sizes from overflowing them.
int pangoUnits(double pixels) {
    return std::isfinite(pixels) ? static_cast<int>(std::clamp(pixels, -1e6, 1e6) * PANGO_SCALE) : 0;
}

// One Pango context for the whole run, fed from the cairo font map (fontconfig) with hinting off: the
// same layout serves measuring (no canvas needed) and drawing at any scale.
class LayoutCache {
public:
    LayoutCache() {
        fontMap_ = pango_cairo_font_map_new();
        context_ = pango_font_map_create_context(fontMap_);
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(context_, options);
        cairo_font_options_destroy(options);
        pango_context_set_round_glyph_positions(context_, FALSE);
    }
    ~LayoutCache() {
        clear();
        g_object_unref(context_);
        g_object_unref(fontMap_);
    }
    LayoutCache(const LayoutCache&) = delete;
    LayoutCache& operator=(const LayoutCache&) = delete;

    // The layout of a text; owned by the cache, valid until the next call.
    PangoLayout* layout(const std::string& whole, const TextFormat& f, double wrapWidth, bool multiline) {
        // Cut at the bound, on a character's first byte.
        size_t length = std::min(whole.size(), kMaxTextBytes);
        while (length < whole.size() && length > 0 && (static_cast<unsigned char>(whole[length]) & 0xC0) == 0x80) --length;
        const std::string_view text(whole.data(), length);
        std::string key = f.font;
        key += '\x1f';
        key += std::to_string(f.size) + '\x1f' + std::to_string(f.leading) + '\x1f' + std::to_string(wrapWidth);
        key += f.bold ? 'B' : 'b';
        key += f.italic ? 'I' : 'i';
        key += multiline ? 'M' : 'm';
        key += '\x1f';
        key += text;
        if (auto it = layouts_.find(key); it != layouts_.end()) return it->second;
        if (layouts_.size() >= kMaxLayouts) clear();  // a run shows few distinct texts at a time
        PangoLayout* layout = build(text, f, wrapWidth, multiline);
        layouts_.emplace(std::move(key), layout);
        return layout;
    }

private:
    static constexpr size_t kMaxLayouts = 512;
    PangoFontMap* fontMap_ = nullptr;
    PangoContext* context_ = nullptr;
    std::unordered_map<std::string, PangoLayout*> layouts_;

    void clear() {
        for (auto& [key, layout] : layouts_) g_object_unref(layout);
        layouts_.clear();
    }

    PangoLayout* build(std::string_view text, const TextFormat& f, double wrapWidth, bool multiline) {
        PangoLayout* layout = pango_layout_new(context_);
        PangoFontDescription* desc = pango_font_description_new();
        pango_font_description_set_family(desc, f.font.empty() ? "DejaVu Sans" : f.font.c_str());
        pango_font_description_set_absolute_size(desc, pangoUnits(std::max(1.0, f.size)));
        pango_font_description_set_weight(desc, f.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_font_description_set_style(desc, f.italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_spacing(layout, pangoUnits(f.leading));
        if (wrapWidth > 0) {
            pango_layout_set_width(layout, pangoUnits(wrapWidth));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);  // words longer than the width break
        }
        std::string shown(text);
        if (!multiline) std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
        // Pango wants valid UTF-8; bad bytes would drop the whole text.
        if (!g_utf8_validate(shown.c_str(), static_cast<gssize>(shown.size()), nullptr)) {
            gchar* fixed = g_utf8_make_valid(shown.c_str(), static_cast<gssize>(shown.size()));
            shown = fixed;
            g_free(fixed);
        }
        pango_layout_set_text(layout, shown.c_str(), static_cast<int>(shown.size()));
        return layout;
    }
};

LayoutCache& cache() {
    static LayoutCache c;
    return c;
}

double units(int v) { return static_cast<double>(v) / PANGO_SCALE; }

}  // namespace

TextMetrics measureText(const std::string& text, const TextFormat& format, double wrapWidth, bool multiline) {
    // An empty text has no lines, but the field still needs the height of one to scroll and grow.
    PangoLayout* layout = cache().layout(text.empty() ? " " : text, format, wrapWidth, multiline);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    TextMetrics m;
    int lines = pango_layout_get_line_count(layout);
    m.lineHeight = lines > 0 ? units(logical.height) / lines : 0;
    if (text.empty()) return m;
    m.width = units(logical.width);
    m.height = units(logical.height);
    m.lines = lines;
    return m;
}

int unknownGlyphs(const std::string& text, const TextFormat& format) {
    if (text.empty()) return 0;
    return pango_layout_get_unknown_glyphs_count(cache().layout(text, format, 0, true));
}

void drawText(cairo_t* cr, const std::string& text, const TextFormat& format, double x, double y,
              double boxWidth, double wrapWidth, bool multiline, int firstLine) {
    if (text.empty()) return;
    PangoLayout* layout = cache().layout(text, format, wrapWidth, multiline);
    double factor = format.align == TextAlign::Center ? 0.5 : format.align == TextAlign::Right ? 1.0 : 0.0;
    cairo_save(cr);
    cairo_set_source_rgba(cr, ((format.color.rgb >> 16) & 0xFF) / 255.0, ((format.color.rgb >> 8) & 0xFF) / 255.0,
                          (format.color.rgb & 0xFF) / 255.0, std::clamp(format.color.alpha, 0.0, 1.0));
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int index = 1;
    double top = 0;  // layout y of the first line drawn
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        if (index == firstLine) top = units(logical.y);
        if (index >= firstLine) {
            double lineX = x + (boxWidth - units(logical.width)) * factor;
            double baseline = y + units(pango_layout_iter_get_baseline(iter)) - top;
            cairo_move_to(cr, lineX, baseline);
            pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        }
        ++index;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}

}  // namespace rt

// Fontconfig keeps a little of its parsed configuration unreachable until exit, which LeakSanitizer would
// report in every program that measures text. Read only by LeakSanitizer builds.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
