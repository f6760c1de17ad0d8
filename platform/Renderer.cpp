#include "platform/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/LogSink.h"
#include "platform/Stage.h"
#include "platform/TextLayout.h"
#include "platform/VectorPath.h"

namespace rt {

// A still subtree drawn once into a surface of its device-space box. The key says what it shows: the
// subtree's version, its transform to the canvas and the state of its mask.
struct Renderer::CacheEntry {
    std::weak_ptr<const DisplayObject> node;  // tells a new object at a reused address from the old one
    uint64_t version = 0, maskVersion = 0;
    Matrix matrix, maskMatrix;
    int stillFrames = 0;
    static constexpr int kUncounted = -2;
    int cost = kUncounted;  // drawing work of the subtree (see drawingCost)
    uint64_t lastUsed = 0;
    cairo_surface_t* surface = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // the box in canvas pixels; w == 0: nothing to draw

    ~CacheEntry() { dropSurface(); }
    void dropSurface() {
        if (surface) cairo_surface_destroy(surface);
        surface = nullptr;
        w = h = 0;
    }
};

namespace {

// Work a subtree must hold before it is worth a cached surface (one unit per vector primitive).
constexpr int kMinCacheCost = 8;
constexpr int kTextCost = 8;   // laying out and drawing a text field
constexpr int kGlowCost = 16;  // blurring for a glow
constexpr int kFramesStillBeforeCaching = 2;
// Cached surfaces may hold this many canvases' worth of pixels in all.
constexpr double kCacheBudgetCanvases = 6;

bool finite(const Matrix& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}
// A transform that collapses everything to a line or a point draws nothing (and cairo refuses it).
bool drawable(const Matrix& m) { return finite(m) && std::fabs(m.a * m.d - m.b * m.c) > 1e-12; }
// How much a transform scales lengths on average (glows and margins grow with it).
double lengthScale(const Matrix& m) { return std::sqrt(std::fabs(m.a * m.d - m.b * m.c)); }
bool sameMatrix(const Matrix& p, const Matrix& q) {
    return p.a == q.a && p.b == q.b && p.c == q.c && p.d == q.d && p.tx == q.tx && p.ty == q.ty;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

void setColor(cairo_t* cr, const Color& c, bool opaque) {
    cairo_set_source_rgba(cr, ((c.rgb >> 16) & 0xFF) / 255.0, ((c.rgb >> 8) & 0xFF) / 255.0, (c.rgb & 0xFF) / 255.0,
                          opaque ? 1.0 : std::clamp(c.alpha, 0.0, 1.0));
}

void buildPath(cairo_t* cr, const ShapePrimitive& p) {
    using T = ShapePrimitive::Type;
    switch (p.type) {
        case T::Rect: cairo_rectangle(cr, p.x, p.y, p.width, p.height); break;
        case T::RoundRect: {
            double r = std::min({p.radius, p.width / 2, p.height / 2});
            double x0 = p.x, y0 = p.y, x1 = p.x + p.width, y1 = p.y + p.height;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x1 - r, y0 + r, r, -M_PI / 2, 0);
            cairo_arc(cr, x1 - r, y1 - r, r, 0, M_PI / 2);
            cairo_arc(cr, x0 + r, y1 - r, r, M_PI / 2, M_PI);
            cairo_arc(cr, x0 + r, y0 + r, r, M_PI, 3 * M_PI / 2);
            cairo_close_path(cr);
            break;
        }
        case T::Ellipse: {
            if (p.width <= 0 || p.height <= 0) break;
            cairo_matrix_t saved;
            cairo_get_matrix(cr, &saved);
            cairo_translate(cr, p.x + p.width / 2, p.y + p.height / 2);
            cairo_scale(cr, p.width / 2, p.height / 2);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_close_path(cr);
            cairo_set_matrix(cr, &saved);
            break;
        }
        case T::Polygon:
        case T::Line:
            for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
                if (i == 0)
                    cairo_move_to(cr, p.points[0], p.points[1]);
                else
                    cairo_line_to(cr, p.points[i], p.points[i + 1]);
            }
            if (p.type == T::Polygon) cairo_close_path(cr);
            break;
        case T::Path:
            for (const auto& s : cachedPathSegments(p.path)) {
                switch (s.op) {
                    case PathSegment::Op::Move: cairo_move_to(cr, s.p[0].x, s.p[0].y); break;
                    case PathSegment::Op::Line: cairo_line_to(cr, s.p[0].x, s.p[0].y); break;
                    case PathSegment::Op::Cubic:
                        cairo_curve_to(cr, s.p[0].x, s.p[0].y, s.p[1].x, s.p[1].y, s.p[2].x, s.p[2].y);
                        break;
                    case PathSegment::Op::Close: cairo_close_path(cr); break;
                }
            }
            break;
    }
}

// A drawing larger than this on the canvas (in pixels, either way) is not drawn: cairo's coordinates end
// near here, and its arcs and curves would be cut into countless pieces.
constexpr double kMaxCanvasExtent = 1 << 22;

// Whether a box of the current user space shows on the canvas: it meets the clip and is not too large
// to draw. What the canvas cannot show costs nothing.
bool showsOnCanvas(cairo_t* cr, const Rect& local) {
    double xs[4] = {local.x, local.right(), local.x, local.right()};
    double ys[4] = {local.y, local.y, local.bottom(), local.bottom()};
    double x0 = INFINITY, y0 = INFINITY, x1 = -INFINITY, y1 = -INFINITY;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    if (!(x1 - x0 <= kMaxCanvasExtent && y1 - y0 <= kMaxCanvasExtent)) return false;
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    double cx0, cy0, cx1, cy1;
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_set_matrix(cr, &saved);
    constexpr double kMargin = 2;  // antialiasing and hairlines reach a little beyond the box
    return x1 + kMargin >= cx0 && x0 - kMargin <= cx1 && y1 + kMargin >= cy0 && y0 - kMargin <= cy1;
}

void drawPrimitives(cairo_t* cr, const ShapeDef& shape, bool asMask) {
    for (const auto& p : shape.primitives) {
        if (!p.fill && !p.stroke) continue;
        if (!showsOnCanvas(cr, primitiveBounds(p, true))) continue;
        cairo_new_path(cr);
        buildPath(cr, p);
        if (p.fill && p.type != ShapePrimitive::Type::Line) {
            setColor(cr, *p.fill, asMask);
            cairo_fill_preserve(cr);
        }
        if (p.stroke && !asMask) {
            setColor(cr, *p.stroke, false);
            if (p.strokeWidth > 0) {
                cairo_set_line_width(cr, p.strokeWidth);
                cairo_stroke_preserve(cr);
            } else {
                // Width 0 is a hairline: one canvas pixel at any scale.
                cairo_matrix_t saved;
                cairo_get_matrix(cr, &saved);
                cairo_identity_matrix(cr);
                cairo_set_line_width(cr, 1);
                cairo_stroke_preserve(cr);
                cairo_set_matrix(cr, &saved);
            }
        }
    }
    cairo_new_path(cr);
}

// A bitmap's image at its own origin, one image pixel to one unit (as a mask: its alpha is the coverage).
void drawBitmap(cairo_t* cr, const BitmapDef& bitmap) {
    Rect box{0, 0, static_cast<double>(bitmap.width), static_cast<double>(bitmap.height)};
    if (!bitmap.image || !showsOnCanvas(cr, box)) return;
    cairo_set_source_surface(cr, bitmap.image.get(), 0, 0);
    // Scaled up, the edge pixels keep their colour to the image's edge instead of fading out.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_fill(cr);
}

// Text inside a box, within the gutters, wrapped (when asked) the way TextField measures it.
void drawBoxText(cairo_t* cr, const std::string& text, const TextFormat& format, const Rect& box, bool wordWrap,
                 bool multiline, int firstLine) {
    double inner = box.width - 2 * kTextGutter;
    drawText(cr, text, format, box.x + kTextGutter, box.y + kTextGutter, inner, wordWrap ? std::max(1.0, inner) : 0,
             multiline, firstLine);
}

void drawTextField(cairo_t* cr, const TextField& tf, bool asMask) {
    Rect box = tf.localBounds(false);
    if (box.isEmpty() || !showsOnCanvas(cr, box)) return;
    if (tf.background()) {
        setColor(cr, *tf.background(), asMask);
        cairo_rectangle(cr, box.x, box.y, box.width, box.height);
        cairo_fill(cr);
    }
    if (asMask) return;
    if (tf.border()) {
        setColor(cr, *tf.border(), false);
        cairo_set_line_width(cr, 1);
        cairo_rectangle(cr, box.x + 0.5, box.y + 0.5, box.width - 1, box.height - 1);
        cairo_stroke(cr);
    }
    if (tf.text().empty()) return;
    cairo_save(cr);
    cairo_rectangle(cr, box.x, box.y, box.width, box.height);
    cairo_clip(cr);
    drawBoxText(cr, tf.text(), tf.format(), box, tf.wordWrap(), tf.multiline(), tf.scrollV());
    cairo_restore(cr);
}

// The largest reach of the glows in a subtree, in the subtree's own units.
double glowReach(const DisplayObject& o) {
    double reach = 0;
    for (const auto& g : o.filters()) reach = std::max(reach, std::max(g.blurX, g.blurY));
    if (const Container* c = o.asContainer())
        for (const auto& child : c->children()) reach = std::max(reach, glowReach(*child));
    return reach;
}

// The drawing work of a subtree, or -1 when its drawing depends on something outside it (a descendant
// masked by an object elsewhere), which its version would not show.
int drawingCost(const DisplayObject& o, const DisplayObject& top) {
    if (&o != &top && o.mask() && !top.asContainer()->contains(o.mask())) return -1;
    int cost = static_cast<int>(o.filters().size()) * kGlowCost;
    if (const Graphics* g = o.graphicsIfAny()) cost += static_cast<int>(g->shape().primitives.size());
    if (const auto* shape = dynamic_cast<const Shape*>(&o); shape && shape->def()) {
        cost += static_cast<int>(shape->def()->shape.primitives.size());
        if (!shape->def()->text.text.empty()) cost += kTextCost;
        if (shape->def()->bitmap.image) ++cost;
    }
    if (const TextField* tf = o.asTextField(); tf && !tf->text().empty()) cost += kTextCost;
    if (const Container* c = o.asContainer()) {
        for (const auto& child : c->children()) {
            int childCost = drawingCost(*child, top);
            if (childCost < 0) return -1;
            cost += childCost;
        }
    }
    return cost;
}

// Canvas-pixel box of a subtree drawn through `m`, with room for antialiasing and glows; empty when
// nothing of it lands inside `clip`.
struct PixelBox {
    int x = 0, y = 0, w = 0, h = 0;
};
PixelBox deviceBox(const DisplayObject& o, const Matrix& m, const PixelBox& clip) {
    Rect r = o.boundsIn(m, true, true);
    if (r.isEmpty()) return {};
    double margin = 2 + glowReach(o) * lengthScale(m);
    // Clamped to the clip before the cast: a box far beyond the canvas has no int of its own.
    auto edge = [](double v, int lo, int hi) { return v >= hi ? hi : v > lo ? static_cast<int>(v) : lo; };
    int x0 = edge(std::floor(r.x - margin), clip.x, clip.x + clip.w);
    int y0 = edge(std::floor(r.y - margin), clip.y, clip.y + clip.h);
    int x1 = edge(std::ceil(r.right() + margin), clip.x, clip.x + clip.w);
    int y1 = edge(std::ceil(r.bottom() + margin), clip.y, clip.y + clip.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Blurs an 8-bit alpha plane with two passes of a box of radius r in each direction.
void boxBlur(std::vector<uint8_t>& a, int w, int h, int rx, int ry) {
    std::vector<uint8_t> tmp(a.size());
    auto pass = [&](std::vector<uint8_t>& src, std::vector<uint8_t>& dst, int r, bool horizontal) {
        int n = horizontal ? w : h, lines = horizontal ? h : w;
        size_t step = horizontal ? 1 : static_cast<size_t>(w);
        for (int line = 0; line < lines; ++line) {
            size_t base = horizontal ? static_cast<size_t>(line) * w : static_cast<size_t>(line);
            int sum = 0;
            for (int i = -r; i <= r; ++i) sum += src[base + std::clamp(i, 0, n - 1) * step];
            for (int i = 0; i < n; ++i) {
                dst[base + i * step] = static_cast<uint8_t>(sum / (2 * r + 1));
                sum += src[base + std::clamp(i + r + 1, 0, n - 1) * step];
                sum -= src[base + std::clamp(i - r, 0, n - 1) * step];
            }
        }
    };
    for (int k = 0; k < 2; ++k) {
        if (rx > 0) {
            pass(a, tmp, rx, true);
            a.swap(tmp);
        }
        if (ry > 0) {
            pass(a, tmp, ry, false);
            a.swap(tmp);
        }
    }
}

// Glows of a popped group's content. Outer glows are painted at once, under the content that the caller
// paints next; inner glows are kept for painting over it.
struct GlowLayers {
    std::vector<std::pair<Color, cairo_surface_t*>> inner;
    GlowLayers() = default;
    GlowLayers(const GlowLayers&) = delete;
    GlowLayers& operator=(const GlowLayers&) = delete;
    ~GlowLayers() {
        for (auto& [color, mask] : inner) cairo_surface_destroy(mask);
    }
};

void paintGlows(cairo_t* cr, cairo_pattern_t* content, const std::vector<GlowFilter>& filters, double scale,
                GlowLayers& layers) {
    cairo_surface_t* group = nullptr;
    if (cairo_pattern_get_surface(content, &group) != CAIRO_STATUS_SUCCESS ||
        cairo_surface_get_type(group) != CAIRO_SURFACE_TYPE_IMAGE)
        return;  // glows are drawn on image canvases only
    cairo_surface_flush(group);
    int w = cairo_image_surface_get_width(group), h = cairo_image_surface_get_height(group);
    int stride = cairo_image_surface_get_stride(group);
    const unsigned char* data = cairo_image_surface_get_data(group);
    if (!data || w <= 0 || h <= 0) return;
    double dx = 0, dy = 0;
    cairo_surface_get_device_offset(group, &dx, &dy);
    std::vector<uint8_t> alpha(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            alpha[static_cast<size_t>(y) * w + x] =
                static_cast<uint8_t>(reinterpret_cast<const uint32_t*>(data + y * stride)[x] >> 24);
    for (const auto& g : filters) {
        std::vector<uint8_t> blurred = alpha;
        boxBlur(blurred, w, h, static_cast<int>(std::lround(g.blurX * scale / 2)),
                static_cast<int>(std::lround(g.blurY * scale / 2)));
        cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_surface_flush(mask);
        unsigned char* m = cairo_image_surface_get_data(mask);
        int ms = cairo_image_surface_get_stride(mask);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                size_t i = static_cast<size_t>(y) * w + x;
                double v = g.inner ? (255 - blurred[i]) * alpha[i] / 255.0 : blurred[i];
                m[y * ms + x] = static_cast<unsigned char>(std::min(255.0, v * std::max(0.0, g.strength)));
            }
        }
        cairo_surface_mark_dirty(mask);
        cairo_surface_set_device_offset(mask, dx, dy);
        if (g.inner) {
            layers.inner.emplace_back(g.color, mask);
            continue;
        }
        cairo_save(cr);
        cairo_identity_matrix(cr);
        setColor(cr, g.color, false);
        cairo_mask_surface(cr, mask, 0, 0);
        cairo_restore(cr);
        cairo_surface_destroy(mask);
    }
}

// Draws display objects into one cairo context. The renderer's cache is used when one is given.
class Painter {
public:
    using Cache = std::unordered_map<const DisplayObject*, std::unique_ptr<Renderer::CacheEntry>>;
    struct CacheState {
        Cache* entries = nullptr;
        uint64_t frame = 0;
        PixelBox canvas;
        double budgetPixels = 0;
        double usedPixels = 0;
        bool building = false;  // drawing into a new cached surface
    };

    Painter(cairo_t* cr, CacheState* cache, bool asMask = false) : cr_(cr), cache_(cache), asMask_(asMask) {
        cairo_set_line_join(cr_, CAIRO_LINE_JOIN_ROUND);
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
        cairo_set_fill_rule(cr_, CAIRO_FILL_RULE_EVEN_ODD);
    }

    // An object on the display list: its visibility and transform apply.
    void drawNode(const DisplayObject& o, const Matrix& parent) {
        if (!o.visible() || o.isMask()) return;
        Matrix m = parent * o.matrix();
        if (!drawable(m)) return;
        if (cache_ && drawCached(o, m)) return;
        drawEffects(o, m, true);
    }

    // Alpha, mask and glows around the object's drawing (the root of an off-screen drawing leaves them out).
    void drawEffects(const DisplayObject& o, const Matrix& m, bool effects) {
        const DisplayObject* mask = effects ? o.mask() : nullptr;
        double alpha = effects && !asMask_ ? std::clamp(o.alpha(), 0.0, 1.0) : 1.0;
        bool glow = effects && !asMask_ && !o.filters().empty();
        if (alpha <= 0) return;
        if (alpha >= 1 && !mask && !glow) {
            drawContent(o, m);
            return;
        }
        // A group the size of the object only, not of the canvas.
        double cx0, cy0, cx1, cy1;
        cairo_identity_matrix(cr_);
        cairo_clip_extents(cr_, &cx0, &cy0, &cx1, &cy1);
        PixelBox clip{static_cast<int>(std::floor(cx0)), static_cast<int>(std::floor(cy0)),
                      static_cast<int>(std::ceil(cx1 - std::floor(cx0))), static_cast<int>(std::ceil(cy1 - std::floor(cy0)))};
        PixelBox box = deviceBox(o, m, clip);
        if (box.w == 0) return;
        cairo_save(cr_);
        cairo_rectangle(cr_, box.x, box.y, box.w, box.h);
        cairo_clip(cr_);
        cairo_push_group(cr_);
        drawContent(o, m);
        cairo_pattern_t* content = cairo_pop_group(cr_);
        cairo_pattern_t* maskPattern = mask ? maskGroup(o, *mask, m) : nullptr;
        if (mask && !maskPattern) {
            // The mask covers nothing, so nothing shows.
            cairo_pattern_destroy(content);
            cairo_restore(cr_);
            return;
        }
        if (maskPattern || alpha < 1) cairo_push_group(cr_);
        GlowLayers inner;
        if (glow) paintGlows(cr_, content, o.filters(), lengthScale(m), inner);
        cairo_identity_matrix(cr_);
        cairo_set_source(cr_, content);
        cairo_paint(cr_);
        for (const auto& [color, layer] : inner.inner) {
            setColor(cr_, color, false);
            cairo_mask_surface(cr_, layer, 0, 0);
        }
        if (maskPattern || alpha < 1) {
            cairo_pop_group_to_source(cr_);
            if (maskPattern) {
                cairo_push_group(cr_);
                cairo_mask(cr_, maskPattern);
                cairo_pop_group_to_source(cr_);
            }
            cairo_paint_with_alpha(cr_, alpha);
        }
        if (maskPattern) cairo_pattern_destroy(maskPattern);
        cairo_pattern_destroy(content);
        cairo_restore(cr_);
    }

private:
    cairo_t* cr_;
    CacheState* cache_;
    bool asMask_;

    // What the object draws itself (under its children), then its children.
    void drawContent(const DisplayObject& o, const Matrix& m) {
        setMatrix(cr_, m);
        if (const auto* shape = dynamic_cast<const Shape*>(&o); shape && shape->def()) {
            const SymbolDef& def = *shape->def();
            drawPrimitives(cr_, def.shape, asMask_);
            if (o.kind() == Kind::Bitmap) drawBitmap(cr_, def.bitmap);
            Rect box{0, 0, def.text.width, def.text.height};
            if (o.kind() == Kind::StaticText && !asMask_ && !def.text.text.empty() && showsOnCanvas(cr_, box)) {
                cairo_save(cr_);
                cairo_rectangle(cr_, box.x, box.y, box.width, box.height);
                cairo_clip(cr_);
                drawBoxText(cr_, def.text.text, def.text.format, box, def.text.wordWrap, def.text.multiline, 1);
                cairo_restore(cr_);
            }
        }
        if (const Graphics* g = o.graphicsIfAny(); g && !g->isEmpty()) {
            setMatrix(cr_, m);
            drawPrimitives(cr_, g->shape(), asMask_);
        }
        if (const TextField* tf = o.asTextField()) {
            setMatrix(cr_, m);
            drawTextField(cr_, *tf, asMask_);
        }
        if (const Container* c = o.asContainer())
            for (const auto& child : c->children()) drawNode(*child, m);
    }

    // The mask's drawing as an alpha group, or null when it draws nothing. The mask keeps its own place on
    // the display list: its transform to the canvas goes through the masked object's.
    cairo_pattern_t* maskGroup(const DisplayObject& o, const DisplayObject& mask, const Matrix& m) {
        Matrix own = o.concatenatedMatrix();
        if (!drawable(own)) return nullptr;
        Matrix toCanvas = m * own.inverted() * mask.concatenatedMatrix();
        if (!drawable(toCanvas)) return nullptr;
        cairo_push_group(cr_);
        Painter maskPainter(cr_, nullptr, true);
        maskPainter.drawEffects(mask, toCanvas, false);
        return cairo_pop_group(cr_);
    }

    // Draws a still subtree from its cached surface (making it when it has been still long enough);
    // false when the caller must draw it itself.
    bool drawCached(const DisplayObject& o, const Matrix& m) {
        if (!o.asContainer() && !o.asTextField()) return false;
        auto weak = o.weak_from_this();
        if (weak.expired()) return false;  // not owned by a shared_ptr: identity cannot be checked
        auto& slot = (*cache_->entries)[&o];
        if (!slot || slot->node.lock().get() != &o) {
            slot = std::make_unique<Renderer::CacheEntry>();
            slot->node = weak;
        }
        Renderer::CacheEntry& e = *slot;
        e.lastUsed = cache_->frame;
        const DisplayObject* mask = o.mask();
        uint64_t maskVersion = mask ? mask->subtreeVersion() : 0;
        Matrix maskMatrix = mask ? mask->concatenatedMatrix() : Matrix{};
        bool same = e.version == o.subtreeVersion() && sameMatrix(e.matrix, m) && e.maskVersion == maskVersion &&
                    sameMatrix(e.maskMatrix, maskMatrix);
        if (!same) {
            e.version = o.subtreeVersion();
            e.matrix = m;
            e.maskVersion = maskVersion;
            e.maskMatrix = maskMatrix;
            e.stillFrames = 0;
            e.cost = Renderer::CacheEntry::kUncounted;
            e.dropSurface();
            return false;
        }
        if (!e.surface) {
            if (++e.stillFrames < kFramesStillBeforeCaching) return false;
            // While a parent's surface is being made, its children are drawn, not cached on their own.
            if (cache_->building) return false;
            if (e.cost == Renderer::CacheEntry::kUncounted) e.cost = drawingCost(o, o);
            if (e.cost < kMinCacheCost) return false;
            PixelBox box = deviceBox(o, m, cache_->canvas);
            if (box.w == 0) return true;  // nothing of it is on the canvas
            double pixels = static_cast<double>(box.w) * box.h;
            if (cache_->usedPixels + pixels > cache_->budgetPixels) return false;
            e.surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, box.w, box.h);
            if (cairo_surface_status(e.surface) != CAIRO_STATUS_SUCCESS) {
                e.dropSurface();
                return false;
            }
            e.x = box.x;
            e.y = box.y;
            e.w = box.w;
            e.h = box.h;
            cache_->usedPixels += pixels;
            cairo_surface_set_device_offset(e.surface, -box.x, -box.y);
            cairo_t* cr = cairo_create(e.surface);
            cache_->building = true;
            Painter(cr, cache_).drawEffects(o, m, true);
            cache_->building = false;
            cairo_destroy(cr);
            cairo_surface_set_device_offset(e.surface, 0, 0);
        }
        cairo_identity_matrix(cr_);
        cairo_set_source_surface(cr_, e.surface, e.x, e.y);
        cairo_paint(cr_);
        return true;
    }
};

}  // namespace

Renderer::Renderer(int width, int height) : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width_, height_);
}

Renderer::~Renderer() {
    cache_.clear();
    cairo_surface_destroy(surface_);
}

void Renderer::setCaching(bool on) {
    caching_ = on;
    if (!on) cache_.clear();
}

int Renderer::cachedSubtrees() const {
    return static_cast<int>(std::count_if(cache_.begin(), cache_.end(), [](const auto& e) { return e.second->surface; }));
}

void Renderer::render(const Stage& stage) { render(stage, stage.stageWidth(), stage.stageHeight()); }

void Renderer::render(const DisplayObject& root, double stageWidth, double stageHeight) {
    const Shown now{true, &root, root.subtreeVersion(), stageWidth, stageHeight, background_, caching_};
    // Versions come from one run-wide counter, so an equal number means the same unchanged tree; only
    // the first number (a tree never changed) could belong to another object at the same address.
    if (shown_.drawn && now.version > 1 && shown_.root == now.root && shown_.version == now.version &&
        shown_.stageWidth == now.stageWidth && shown_.stageHeight == now.stageHeight &&
        shown_.background == now.background && shown_.caching == now.caching)
        return;  // a still picture: the canvas holds it already
    shown_ = now;
    ++pictures_;
    ++frame_;
    cairo_t* cr = cairo_create(surface_);
    setColor(cr, Color{background_, 1.0}, true);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    Matrix base;
    base.a = stageWidth > 0 ? width_ / stageWidth : 1;
    base.d = stageHeight > 0 ? height_ / stageHeight : 1;
    Painter::CacheState state;
    state.entries = &cache_;
    state.frame = frame_;
    state.canvas = {0, 0, width_, height_};
    state.budgetPixels = kCacheBudgetCanvases * width_ * height_;
    for (const auto& [node, entry] : cache_)
        if (entry->surface) state.usedPixels += static_cast<double>(entry->w) * entry->h;
    Painter(cr, caching_ ? &state : nullptr).drawNode(root, base);
    cairo_destroy(cr);
    cairo_surface_flush(surface_);
    // Objects not drawn this frame (removed, hidden, inside a cached parent) give their surfaces back.
    std::erase_if(cache_, [&](const auto& e) { return e.second->lastUsed != frame_; });
}

uint32_t Renderer::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    const unsigned char* data = cairo_image_surface_get_data(surface_);
    uint32_t v = *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(surface_) + x * 4);
    return v & 0xFFFFFF;
}

bool Renderer::savePng(const std::string& path) const {
    std::string png;
    auto append = [](void* out, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    if (cairo_status_t status = cairo_surface_write_to_png_stream(surface_, append, &png); status != CAIRO_STATUS_SUCCESS) {
        logWriteFailure("renderer", path, cairo_status_to_string(status));
        return false;
    }
    return writeFileReported("renderer", path, png);
}

void Renderer::drawObject(cairo_t* cr, const DisplayObject& object, const Matrix& toDevice) {
    if (!drawable(toDevice)) return;
    cairo_save(cr);
    Painter(cr, nullptr).drawEffects(object, toDevice, false);
    cairo_restore(cr);
}

namespace {
constexpr int kMaxBoundsSide = 8192;  // the largest canvas made to find drawn pixels
}  // namespace

Rect colorBoundsRect(const DisplayObject& object, const Matrix& toCanvas, int width, int height,
                     uint32_t background) {
    constexpr int kMaxSide = kMaxBoundsSide;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return {};
    cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(canvas) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(canvas);
        return {};
    }
    cairo_t* cr = cairo_create(canvas);
    setColor(cr, Color{background, 1.0}, true);
    cairo_paint(cr);
    Renderer::drawObject(cr, object, toCanvas);
    cairo_destroy(cr);
    cairo_surface_flush(canvas);
    const unsigned char* data = cairo_image_surface_get_data(canvas);
    int stride = cairo_image_surface_get_stride(canvas);
    int x0 = width, y0 = height, x1 = -1, y1 = -1;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            if ((row[x] & 0xFFFFFF) == (background & 0xFFFFFF)) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    cairo_surface_destroy(canvas);
    if (x1 < 0) return {};
    return Rect{static_cast<double>(x0), static_cast<double>(y0), static_cast<double>(x1 - x0 + 1),
                static_cast<double>(y1 - y0 + 1)};
}

Rect preciseBounds(const DisplayObject& object, uint32_t background) {
    Rect bounds = object.getBounds(nullptr);
    if (bounds.isEmpty() || !(bounds.width <= kMaxBoundsSide && bounds.height <= kMaxBoundsSide)) return {};
    Matrix shift;
    shift.tx = -bounds.x;
    shift.ty = -bounds.y;
    Rect r = colorBoundsRect(object, shift * object.concatenatedMatrix(), static_cast<int>(std::ceil(bounds.width)),
                             static_cast<int>(std::ceil(bounds.height)), background);
    if (r.isEmpty()) return {};
    return Rect{bounds.x + r.x, bounds.y + r.y, r.width, r.height};
}

}  // namespace rt
