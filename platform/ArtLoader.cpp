// Reading art documents (JSON, see docs/art.md) into symbol definitions. Every fault is reported with the
// file and the symbol it is in; the faulty piece (a field, a child, a primitive, at worst a symbol or a whole
// unreadable file) is left out and the rest loads.
#include <cairo.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/Library.h"
#include "platform/LogSink.h"
#include "platform/RegularFile.h"
#include "platform/SoundFile.h"
#include "platform/TextLayout.h"
#include "platform/VectorPath.h"

namespace rt {

namespace {

using json = nlohmann::json;

// The rest of the art's range (kMaxCoordinate, kMaxScale and kMaxTextSize are in Library.h); what lies
// outside is refused with a message.
constexpr int kMaxFrames = 100000;         // frame numbers and timeline lengths: 1 to this
constexpr int kMaxNesting = 32;            // symbols inside symbols, counted from the outermost
// A bitmap's side in pixels, checked in the PNG header before decoding: a claimed giant is never allocated.
constexpr uint32_t kMaxBitmapSide = 4096;

std::string numberText(double v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// Reports faults with the place they were found ("rooms.json: symbol 'mcTaxi': child 'mcDoor': ...").
class Reader {
public:
    Reader(std::string source, std::vector<std::string>& errors) : source_(std::move(source)), errors_(errors) {}

    // The file name, the place and the fault all come from outside: the whole line is escaped, once.
    void report(const std::string& what) {
        std::string line = "art: " + source_ + ": ";
        // A symbol's id names its whole place (an inline symbol's id is its path), so the parts before
        // the innermost symbol are not repeated.
        size_t from = context_.size();
        while (from > 0 && context_[from - 1].rfind("symbol '", 0) != 0) --from;
        for (size_t k = from > 0 ? from - 1 : 0; k < context_.size(); ++k) line += context_[k] + ": ";
        line = printable(line + what);
        logLine(line);
        errors_.push_back(std::move(line));
    }

    // Adds a part to the place named in reports while it lives.
    class Scope {
    public:
        Scope(Reader& r, std::string part) : r_(r) { r_.context_.push_back(std::move(part)); }
        ~Scope() { r_.context_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        Reader& r_;
    };

    const std::string& source() const { return source_; }

    // Field readers: a missing field gives the default; a field of the wrong type is reported and gives it too.
    double number(const json& o, const char* key, double def) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_number()) return wrongType(key, "a number", def);
        return it->get<double>();
    }
    // A number from `lo` to `hi`; one outside is reported and gives nothing.
    std::optional<double> bounded(const json& o, const char* key, double def, double lo, double hi) {
        double v = number(o, key, def);
        if (v >= lo && v <= hi) return v;
        report(std::string("field '") + key + "' must lie within " + numberText(lo) + " and " + numberText(hi));
        return std::nullopt;
    }
    // A whole number from `lo` to `hi`; one outside is reported and gives the default.
    int integer(const json& o, const char* key, int def, int lo = INT_MIN, int hi = INT_MAX) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_number_integer()) return wrongType(key, "a whole number", def);
        if (!inRange(*it, lo, hi))
            return wrongType(key, ("a whole number from " + std::to_string(lo) + " to " + std::to_string(hi)).c_str(),
                             def);
        return it->get<int>();
    }
    static bool inRange(const json& v, int lo, int hi) {
        if (!v.is_number_integer()) return false;
        double d = v.get<double>();
        return d >= lo && d <= hi;
    }
    bool flag(const json& o, const char* key, bool def) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_boolean()) return wrongType(key, "true or false", def);
        return it->get<bool>();
    }
    std::string text(const json& o, const char* key, const std::string& def = "") {
        auto it = o.find(key);
        if (it == o.end()) return def;
        if (!it->is_string()) return wrongType(key, "a text", def);
        return it->get<std::string>();
    }
    // "#RRGGBB" with an optional "<key>Alpha"; "none" gives no colour.
    std::optional<Color> color(const json& o, const char* key, std::optional<Color> def) {
        auto it = o.find(key);
        std::string alphaKey = std::string(key) + "Alpha";
        if (it != o.end()) {
            std::string s = it->is_string() ? it->get<std::string>() : "";
            if (s == "none") return std::nullopt;
            if (s.size() != 7 || s[0] != '#' ||
                s.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos) {
                report(std::string("field '") + key + "' must be a colour \"#RRGGBB\" or \"none\"");
            } else {
                def = Color{static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16)), 1.0};
            }
        }
        if (def && o.contains(alphaKey)) def->alpha = std::clamp(number(o, alphaKey.c_str(), 1.0), 0.0, 1.0);
        return def;
    }
    // An enumeration written as one of `names` (index = value).
    template <class E>
    E choice(const json& o, const char* key, E def, std::initializer_list<const char*> names) {
        auto it = o.find(key);
        if (it == o.end()) return def;
        std::string s = it->is_string() ? it->get<std::string>() : "";
        int i = 0;
        std::string list;
        for (const char* n : names) {
            if (s == n) return static_cast<E>(i);
            list += (i ? ", " : "") + std::string(n);
            ++i;
        }
        report(std::string("field '") + key + "' must be one of " + list);
        return def;
    }
    // Reports fields that no reader knows (mostly misspellings that would silently give a default).
    void checkFields(const json& o, const std::set<std::string>& known) {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.count(it.key())) report("unknown field '" + it.key() + "'");
    }

private:
    std::string source_;
    std::vector<std::string>& errors_;
    std::vector<std::string> context_;

    template <class T>
    T wrongType(const char* key, const char* what, T def) {
        report(std::string("field '") + key + "' must be " + what);
        return def;
    }
};

const std::set<std::string> kTransformFields = {"x", "y", "scaleX", "scaleY", "scale", "rotation", "alpha"};

// Reads the transform fields of `o` over `t` (values not given, or refused, stay as they are).
void readTransform(Reader& r, const json& o, Transform& t) {
    auto read = [&](const char* key, double& field, double limit) {
        if (auto v = r.bounded(o, key, field, -limit, limit)) field = *v;
    };
    if (o.contains("scale"))
        if (auto scale = r.bounded(o, "scale", 1, -kMaxScale, kMaxScale)) t.scaleX = t.scaleY = *scale;
    read("x", t.x, kMaxCoordinate);
    read("y", t.y, kMaxCoordinate);
    read("scaleX", t.scaleX, kMaxScale);
    read("scaleY", t.scaleY, kMaxScale);
    read("rotation", t.rotation, kMaxCoordinate);
    t.alpha = std::clamp(r.number(o, "alpha", t.alpha), 0.0, 1.0);
}

bool coordinate(double v) { return v >= -kMaxCoordinate && v <= kMaxCoordinate; }

bool readNumbers(Reader& r, const json& o, const char* key, std::vector<double>& out) {
    auto it = o.find(key);
    if (it == o.end()) return true;
    if (!it->is_array()) {
        r.report(std::string("field '") + key + "' must be a list of numbers");
        return false;
    }
    for (const auto& v : *it) {
        if (!v.is_number() || !coordinate(v.get<double>())) {
            r.report(std::string("field '") + key + "' must be a list of numbers within " +
                     numberText(-kMaxCoordinate) + " and " + numberText(kMaxCoordinate));
            return false;
        }
        out.push_back(v.get<double>());
    }
    return true;
}

std::optional<ShapePrimitive> readPrimitive(Reader& r, const json& o) {
    if (!o.is_object()) {
        r.report("a shape must be an object");
        return std::nullopt;
    }
    r.checkFields(o, {"type", "x", "y", "width", "height", "radius", "points", "path", "fill", "fillAlpha",
                      "stroke", "strokeAlpha", "strokeWidth"});
    ShapePrimitive p;
    p.type = r.choice(o, "type", ShapePrimitive::Type::Rect,
                      {"rect", "roundRect", "ellipse", "polygon", "path", "line"});
    auto x = r.bounded(o, "x", 0, -kMaxCoordinate, kMaxCoordinate);
    auto y = r.bounded(o, "y", 0, -kMaxCoordinate, kMaxCoordinate);
    auto width = r.bounded(o, "width", 0, 0, kMaxCoordinate);
    auto height = r.bounded(o, "height", 0, 0, kMaxCoordinate);
    auto radius = r.bounded(o, "radius", 0, 0, kMaxCoordinate);
    auto strokeWidth = r.bounded(o, "strokeWidth", 1, 0, kMaxCoordinate);
    if (!x || !y || !width || !height || !radius || !strokeWidth) return std::nullopt;
    p.x = *x;
    p.y = *y;
    p.width = *width;
    p.height = *height;
    p.radius = *radius;
    p.strokeWidth = *strokeWidth;
    if (!readNumbers(r, o, "points", p.points)) return std::nullopt;
    p.path = r.text(o, "path");
    using T = ShapePrimitive::Type;
    if (p.type == T::Polygon && (p.points.size() < 6 || p.points.size() % 2)) {
        r.report("a polygon needs at least three points (x, y pairs) in 'points'");
        return std::nullopt;
    }
    if (p.type == T::Line && (p.points.size() < 4 || p.points.size() % 2)) {
        r.report("a line needs at least two points (x, y pairs) in 'points'");
        return std::nullopt;
    }
    if (p.type == T::Path) {
        ParsedPath parsed = parsePath(p.path);
        if (!parsed.ok() || parsed.segments.empty()) {
            r.report("bad path \"" + p.path + "\": " + (parsed.ok() ? "no commands" : parsed.error));
            return std::nullopt;
        }
        auto inside = [](const PathSegment& s) {
            return std::all_of(std::begin(s.p), std::end(s.p),
                               [](const Point& q) { return coordinate(q.x) && coordinate(q.y); });
        };
        if (!std::all_of(parsed.segments.begin(), parsed.segments.end(), inside)) {
            r.report("path \"" + p.path + "\" reaches beyond " + numberText(kMaxCoordinate));
            return std::nullopt;
        }
    }
    // Unpainted primitives default to black: a line is stroked, anything else filled.
    bool painted = o.contains("fill") || o.contains("stroke");
    p.fill = r.color(o, "fill", painted || p.type == T::Line ? std::nullopt : std::optional<Color>(Color{}));
    p.stroke = r.color(o, "stroke", !painted && p.type == T::Line ? std::optional<Color>(Color{}) : std::nullopt);
    return p;
}

// A file name given by the art: relative to the art directory and inside it.
bool safeArtFile(Reader& r, const std::string& file) {
    std::filesystem::path p(file);
    bool inside = !p.is_absolute() && std::none_of(p.begin(), p.end(), [](const auto& c) { return c == ".."; });
    if (!inside) r.report("file \"" + file + "\" must be a path inside the art directory");
    return inside;
}

cairo_status_t readStream(void* in, unsigned char* data, unsigned int length) {
    return std::fread(data, 1, length, static_cast<std::FILE*>(in)) == length ? CAIRO_STATUS_SUCCESS
                                                                              : CAIRO_STATUS_READ_ERROR;
}

// Decodes a bitmap's PNG from the art directory; a fault is reported and leaves the bitmap without an
// image (it then draws nothing and has no size).
void readBitmap(Reader& r, const std::string& dir, BitmapDef& bitmap) {
    namespace fs = std::filesystem;
    const std::string name = "file \"" + bitmap.file + "\"";
    std::error_code ec;
    fs::path root = fs::canonical(dir, ec);
    fs::path path = ec ? fs::path() : fs::weakly_canonical(root / bitmap.file, ec);
    // Links inside the art directory may still lead out of it.
    if (ec || std::mismatch(root.begin(), root.end(), path.begin(), path.end()).first != root.end()) {
        r.report(name + " must be a path inside the art directory");
        return;
    }
    std::string why;
    FilePtr in = openRegularFile(path.string(), why);
    if (!in) {
        r.report(name + (errno == ENOENT ? " not found" : " cannot be read (" + why + ")") +
                 "; the bitmap draws nothing");
        return;
    }
    unsigned char head[24] = {};
    const bool whole = std::fread(head, 1, sizeof head, in.get()) == sizeof head;
    // The signature, then the IHDR chunk with the width and height (big-endian).
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!whole || std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        r.report(name + " is not a PNG image; the bitmap draws nothing");
        return;
    }
    auto bigEndian = [](const unsigned char* b) {
        return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | uint32_t{b[3]};
    };
    uint32_t width = bigEndian(head + 16), height = bigEndian(head + 20);
    if (width > kMaxBitmapSide || height > kMaxBitmapSide) {
        r.report(name + " is " + std::to_string(width) + " x " + std::to_string(height) + " pixels, more than " +
                 std::to_string(kMaxBitmapSide) + " either way; the bitmap draws nothing");
        return;
    }
    std::rewind(in.get());
    cairo_surface_t* image = cairo_image_surface_create_from_png_stream(readStream, in.get());
    if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
        r.report(name + " is a damaged PNG (" + cairo_status_to_string(cairo_surface_status(image)) +
                 "); the bitmap draws nothing");
        cairo_surface_destroy(image);
        return;
    }
    bitmap.width = cairo_image_surface_get_width(image);
    bitmap.height = cairo_image_surface_get_height(image);
    bitmap.image.reset(image, cairo_surface_destroy);
}

const std::set<std::string> kCommonFields = {"id", "linkage", "kind"};
const std::set<std::string> kTimelineFields = {"frames", "labels", "scenes", "children", "shapes"};
const std::set<std::string> kShapeFields = {"shapes"};
const std::set<std::string> kTextFields = {"text",     "font",      "size",       "color",      "colorAlpha",
                                           "bold",     "italic",    "align",      "leading",    "autoSize",
                                           "wordWrap", "multiline", "selectable", "width",      "height",
                                           "background", "backgroundAlpha", "border", "borderAlpha"};

std::set<std::string> fieldsOf(SymbolKind kind) {
    std::set<std::string> known = kCommonFields;
    auto add = [&](const std::set<std::string>& s) { known.insert(s.begin(), s.end()); };
    switch (kind) {
        case SymbolKind::Clip:
        case SymbolKind::Button:
        case SymbolKind::Container: add(kTimelineFields); break;
        case SymbolKind::Shape:
        case SymbolKind::MorphShape: add(kShapeFields); break;
        case SymbolKind::Text: add(kTextFields); break;
        case SymbolKind::StaticText: add(kShapeFields); add(kTextFields); break;
        case SymbolKind::Bitmap: known.insert("file"); break;
        case SymbolKind::Sound: break;
    }
    return known;
}

// Reads one document's symbols; inline child symbols are added to `out` after their parent.
class DocumentReader {
public:
    // `dir` is the art directory that bitmap files are read from (empty: none, bitmaps stay unread).
    DocumentReader(Reader& r, std::vector<SymbolDef>& out, std::string dir)
        : r_(r), out_(out), dir_(std::move(dir)) {}

    void symbol(const json& o, const std::string& defaultId) {
        ++nesting_;
        readSymbol(o, defaultId);
        --nesting_;
    }

private:
    Reader& r_;
    std::vector<SymbolDef>& out_;
    std::string dir_;
    int nesting_ = 0;  // the symbols being read, one inside the other

    void readSymbol(const json& o, const std::string& defaultId) {
        if (!o.is_object()) {
            r_.report("symbol " + defaultId + " must be an object");
            return;
        }
        SymbolDef def;
        def.id = r_.text(o, "id", defaultId);
        if (def.id.empty() || def.id[0] == '#') {
            r_.report("symbol " + defaultId + " has no 'id'; it is left out");
            return;
        }
        Reader::Scope scope(r_, "symbol '" + def.id + "'");
        def.sourceFile = r_.source();
        def.linkage = r_.text(o, "linkage");
        def.kind = r_.choice(o, "kind", SymbolKind::Clip,
                             {"clip", "button", "shape", "morphShape", "text", "staticText", "container", "bitmap"});
        r_.checkFields(o, fieldsOf(def.kind));
        size_t at = out_.size();
        out_.push_back({});  // keeps the parent before its inline children
        switch (def.kind) {
            case SymbolKind::Clip:
            case SymbolKind::Button:
            case SymbolKind::Container: timeline(o, def); break;
            case SymbolKind::Shape:
            case SymbolKind::MorphShape: shapes(o, def.shape); break;
            case SymbolKind::Text: text(o, def.text); break;
            case SymbolKind::StaticText:
                shapes(o, def.shape);
                text(o, def.text);
                break;
            case SymbolKind::Bitmap:
                def.bitmap.file = r_.text(o, "file");
                if (!def.bitmap.file.empty() && !safeArtFile(r_, def.bitmap.file)) def.bitmap.file.clear();
                if (!def.bitmap.file.empty() && !dir_.empty()) readBitmap(r_, dir_, def.bitmap);
                break;
            case SymbolKind::Sound: break;
        }
        out_[at] = std::move(def);
    }

    void shapes(const json& o, ShapeDef& shape) {
        auto it = o.find("shapes");
        if (it == o.end()) return;
        if (!it->is_array()) {
            r_.report("'shapes' must be a list");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            Reader::Scope scope(r_, "shape " + std::to_string(i + 1));
            if (auto p = readPrimitive(r_, (*it)[i])) shape.primitives.push_back(std::move(*p));
        }
    }

    void text(const json& o, TextDef& t) {
        t.text = r_.text(o, "text");
        if (t.text.size() > kMaxTextBytes) {
            r_.report("field 'text' holds " + std::to_string(t.text.size()) + " bytes, more than " +
                      std::to_string(kMaxTextBytes) + "; the text is left empty");
            t.text.clear();
        }
        TextFormat& f = t.format;
        f.font = r_.text(o, "font", f.font);
        f.size = r_.number(o, "size", f.size);
        if (!(f.size > 0 && f.size <= kMaxTextSize)) {
            r_.report("field 'size' must lie above 0 and at most " + numberText(kMaxTextSize));
            f.size = TextFormat{}.size;
        }
        f.color = r_.color(o, "color", f.color).value_or(Color{});
        f.bold = r_.flag(o, "bold", f.bold);
        f.italic = r_.flag(o, "italic", f.italic);
        f.align = r_.choice(o, "align", f.align, {"left", "center", "right"});
        f.leading = r_.bounded(o, "leading", f.leading, -kMaxCoordinate, kMaxCoordinate).value_or(f.leading);
        t.autoSize = r_.choice(o, "autoSize", t.autoSize, {"none", "left", "center", "right"});
        t.wordWrap = r_.flag(o, "wordWrap", t.wordWrap);
        t.multiline = r_.flag(o, "multiline", t.multiline);
        t.selectable = r_.flag(o, "selectable", t.selectable);
        t.width = r_.bounded(o, "width", t.width, 0, kMaxCoordinate).value_or(t.width);
        t.height = r_.bounded(o, "height", t.height, 0, kMaxCoordinate).value_or(t.height);
        t.background = r_.color(o, "background", std::nullopt);
        t.border = r_.color(o, "border", std::nullopt);
    }

    void timeline(const json& o, SymbolDef& def) {
        def.frames = r_.integer(o, "frames", 0, 1, kMaxFrames);
        bool framesGiven = def.frames >= 1;
        labels(o, def);
        bool lastSceneOpen = scenes(o, def);
        static const json kNoChildren = json::array();
        const json* children = &kNoChildren;  // read in place: inline symbols may hold large trees
        if (auto it = o.find("children"); it != o.end()) {
            if (it->is_array())
                children = &*it;
            else
                r_.report("'children' must be a list");
        }
        if (!framesGiven) {
            // The timeline is as long as what it holds (frames outside the range are reported later).
            int frames = 1;
            auto extend = [&](const json& o, const char* key) {
                if (auto e = o.find(key); e != o.end() && Reader::inRange(*e, 1, kMaxFrames))
                    frames = std::max(frames, e->get<int>());
            };
            for (const auto& l : def.labels) frames = std::max(frames, l.frame);
            for (const auto& s : def.scenes) frames = std::max(frames, s.end);
            for (const auto& c : *children) {
                if (!c.is_object()) continue;
                extend(c, "start");
                extend(c, "end");
                if (auto k = c.find("keys"); k != c.end() && k->is_array())
                    for (const auto& key : *k)
                        if (key.is_object()) extend(key, "frame");
            }
            def.frames = frames;
        }
        // Labels and scenes beyond an explicit length.
        std::erase_if(def.labels, [&](const FrameLabel& l) {
            if (l.frame <= def.frames) return false;
            r_.report("label '" + l.name + "' is on frame " + std::to_string(l.frame) + " of " +
                      std::to_string(def.frames));
            return true;
        });
        if (!def.scenes.empty()) {
            if (lastSceneOpen) def.scenes.back().end = std::max(def.scenes.back().start, def.frames);
            std::erase_if(def.scenes, [&](const TimelineScene& s) {
                if (s.end <= def.frames) return false;
                r_.report("scene '" + s.name + "' ends after frame " + std::to_string(def.frames));
                return true;
            });
        }
        int depth = 0;
        if (o.contains("shapes")) {
            // A clip's own drawing: an unnamed shape under its children, on every frame.
            SymbolDef drawing;
            drawing.id = def.id + "/shapes";
            drawing.kind = SymbolKind::Shape;
            drawing.sourceFile = r_.source();
            shapes(o, drawing.shape);
            Placement p;
            p.symbol = drawing.id;
            p.start = 1;
            p.end = def.frames;
            p.depth = depth++;
            p.keys.push_back({1, {}, false});
            out_.push_back(std::move(drawing));
            def.children.push_back(std::move(p));
        }
        for (size_t i = 0; i < children->size(); ++i) {
            const json& child = (*children)[i];
            std::string name = child.is_object() ? r_.text(child, "name") : "";
            Reader::Scope scope(r_, name.empty() ? "child " + std::to_string(i + 1) : "child '" + name + "'");
            if (auto p = placement(child, def, name, depth)) {
                def.children.push_back(std::move(*p));
                ++depth;
            }
        }
    }

    void labels(const json& o, SymbolDef& def) {
        auto it = o.find("labels");
        if (it == o.end()) return;
        if (!it->is_object()) {
            r_.report("'labels' must map label names to frames: {\"Stand_Front\": 1}");
            return;
        }
        for (auto l = it->begin(); l != it->end(); ++l) {
            if (!Reader::inRange(*l, 1, kMaxFrames)) {
                r_.report("label '" + l.key() + "' must name a frame from 1 to " + std::to_string(kMaxFrames));
                continue;
            }
            def.labels.push_back({l->get<int>(), l.key()});
        }
        std::stable_sort(def.labels.begin(), def.labels.end(),
                         [](const FrameLabel& a, const FrameLabel& b) { return a.frame < b.frame; });
    }

    // Scenes follow each other; answers whether the last one runs to the end of the timeline (no 'frames').
    bool scenes(const json& o, SymbolDef& def) {
        auto it = o.find("scenes");
        if (it == o.end()) return false;
        if (!it->is_array()) {
            r_.report("'scenes' must be a list");
            return false;
        }
        bool open = false;
        int start = 1;
        for (const auto& s : *it) {
            if (!s.is_object() || !s.contains("name")) {
                r_.report("a scene must be an object with a 'name'");
                continue;
            }
            Reader::Scope scope(r_, "scene '" + r_.text(s, "name") + "'");
            r_.checkFields(s, {"name", "frames"});
            int frames = r_.integer(s, "frames", 1, 1, kMaxFrames);
            if (frames > kMaxFrames - start + 1) {
                r_.report("ends after frame " + std::to_string(kMaxFrames) +
                          "; it and the scenes after it are left out");
                break;
            }
            open = !s.contains("frames");
            def.scenes.push_back({r_.text(s, "name"), start, start + frames - 1});
            start += frames;
        }
        return open;
    }

    std::optional<Placement> placement(const json& o, const SymbolDef& parent, const std::string& name, int depth) {
        if (!o.is_object()) {
            r_.report("a child must be an object");
            return std::nullopt;
        }
        std::set<std::string> known = {"name", "symbol", "depth", "start", "end", "visible", "keys", "tween"};
        known.insert(kTransformFields.begin(), kTransformFields.end());
        r_.checkFields(o, known);
        Placement p;
        p.name = name;
        auto sym = o.find("symbol");
        if (sym != o.end() && sym->is_string()) {
            p.symbol = sym->get<std::string>();
        } else if (sym != o.end() && sym->is_object()) {
            if (nesting_ >= kMaxNesting) {
                r_.report("symbols nest deeper than " + std::to_string(kMaxNesting) + " levels; the child is left out");
                return std::nullopt;
            }
            // An inline symbol, named after its place unless it has an id.
            std::string id = parent.id + "/" + (name.empty() ? std::to_string(depth + 1) : name);
            p.symbol = r_.text(*sym, "id", id);
            symbol(*sym, id);
        }
        if (p.symbol.empty()) {
            r_.report("a child needs a 'symbol' (an id or an inline symbol)");
            return std::nullopt;
        }
        p.depth = r_.integer(o, "depth", depth);
        p.visible = r_.flag(o, "visible", true);
        p.start = r_.integer(o, "start", 1);
        p.end = r_.integer(o, "end", parent.frames);
        if (p.start < 1 || p.end < p.start || p.end > parent.frames) {
            r_.report("frames " + std::to_string(p.start) + "-" + std::to_string(p.end) + " lie outside 1-" +
                      std::to_string(parent.frames));
            p.start = std::clamp(p.start, 1, parent.frames);
            p.end = std::clamp(p.end, p.start, parent.frames);
        }
        Keyframe first;
        first.frame = p.start;
        readTransform(r_, o, first.transform);
        first.tween = r_.flag(o, "tween", false);
        p.keys.push_back(first);
        keys(o, p);
        return p;
    }

    // Keyframes after the first; values not given carry over from the keyframe before.
    void keys(const json& o, Placement& p) {
        auto it = o.find("keys");
        if (it == o.end()) return;
        if (!it->is_array()) {
            r_.report("'keys' must be a list");
            return;
        }
        std::set<std::string> known = {"frame", "tween"};
        known.insert(kTransformFields.begin(), kTransformFields.end());
        for (const auto& k : *it) {
            if (!k.is_object() || !k.contains("frame")) {
                r_.report("a keyframe must be an object with a 'frame'");
                continue;
            }
            r_.checkFields(k, known);
            Keyframe key;
            key.frame = r_.integer(k, "frame", 0);
            key.transform = p.keys.back().transform;
            readTransform(r_, k, key.transform);
            key.tween = r_.flag(k, "tween", false);
            if (key.frame == p.keys.back().frame && p.keys.size() == 1) {
                p.keys.back() = key;  // a keyframe on the first frame replaces the inline values
            } else if (key.frame <= p.keys.back().frame || key.frame > p.end) {
                r_.report("keyframe on frame " + std::to_string(key.frame) + " is out of order or outside frames " +
                          std::to_string(p.start) + "-" + std::to_string(p.end));
            } else {
                p.keys.push_back(key);
            }
        }
    }
};

struct Document {
    std::vector<SymbolDef> symbols;
    std::string root;
    std::string source;
};

// Parses a document; false when it could not be read at all.
bool readDocument(const std::string& text, const std::string& source, const std::string& dir,
                  std::vector<std::string>& errors, Document& doc) {
    Reader r(source, errors);
    doc.source = source;
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {  // a syntax error, or a number no double holds
        r.report(std::string("not valid JSON (") + e.what() + "); the file is left out");
        return false;
    }
    if (!j.is_object()) {
        r.report("an art file must hold an object with \"symbols\"; the file is left out");
        return false;
    }
    r.checkFields(j, {"root", "symbols", "sounds"});
    doc.root = r.text(j, "root");
    DocumentReader reader(r, doc.symbols, dir);
    if (auto it = j.find("symbols"); it != j.end()) {
        if (it->is_array())
            for (size_t i = 0; i < it->size(); ++i) reader.symbol((*it)[i], "#" + std::to_string(i + 1));
        else
            r.report("'symbols' must be a list");
    }
    if (auto it = j.find("sounds"); it != j.end()) {
        if (!it->is_array()) {
            r.report("'sounds' must be a list");
            return true;
        }
        for (const auto& s : *it) {
            std::string name = s.is_object() ? r.text(s, "name") : "";
            if (name.empty()) {
                r.report("a sound must be an object with a 'name'");
                continue;
            }
            Reader::Scope scope(r, "sound '" + name + "'");
            r.checkFields(s, {"name", "file", "lengthMs"});
            SymbolDef def;
            def.id = def.linkage = name;
            def.kind = SymbolKind::Sound;
            def.sourceFile = source;
            def.sound.file = r.text(s, "file");
            // A sound lasts at most as long as a sound file may (longer is refused, and the default holds).
            if (auto length = r.number(s, "lengthMs", def.sound.lengthMs); length <= sound::MostLengthMs)
                def.sound.lengthMs = std::max(0.0, length);
            else
                r.report("field 'lengthMs' must be at most " + numberText(sound::MostLengthMs) +
                         " (10 minutes); the sound lasts " + numberText(def.sound.lengthMs) + " ms");
            if (!def.sound.file.empty() && !safeArtFile(r, def.sound.file)) def.sound.file.clear();
            // A missing file is named when its sound first plays; a name the file system cannot take is a
            // fault of the art.
            std::error_code ec;
            if (!def.sound.file.empty() && !dir.empty())
                (void)std::filesystem::status(std::filesystem::path(dir) / def.sound.file, ec);
            if (ec && ec != std::errc::no_such_file_or_directory) {
                r.report("file \"" + def.sound.file + "\" cannot be reached: " + ec.message() + "; the sound is silent");
                def.sound.file.clear();
            }
            doc.symbols.push_back(std::move(def));
        }
    }
    return true;
}

// Adds the documents' symbols to the library after the checks that need all of them: duplicate ids and
// linkage names, children of unknown symbols, symbols that contain themselves, and the root.
void addDocuments(Library& lib, std::vector<Document>& docs, std::vector<std::string>& errors,
                  std::string& rootSymbol) {
    std::map<std::string, SymbolDef*> added;
    std::set<std::string> linkages;
    for (auto& doc : docs) {
        Reader r(doc.source, errors);
        std::erase_if(doc.symbols, [&](SymbolDef& def) {
            const SymbolDef* old = lib.symbol(def.id);
            auto same = added.find(def.id);
            if (old || same != added.end()) {
                r.report("symbol '" + def.id + "' is already defined in " +
                         (old ? old->sourceFile : same->second->sourceFile) + "; this one is left out");
                return true;
            }
            added[def.id] = &def;
            return false;
        });
        for (auto& def : doc.symbols) {
            if (def.linkage.empty()) continue;
            if (lib.symbolByLinkage(def.linkage) || !linkages.insert(def.linkage).second) {
                r.report("symbol '" + def.id + "': linkage name '" + def.linkage + "' is already taken; dropped");
                def.linkage.clear();
            }
        }
    }
    // Pointers into the documents stay valid: nothing is added to them from here on.
    added.clear();
    for (auto& doc : docs)
        for (auto& def : doc.symbols) added[def.id] = &def;
    auto childrenOf = [&](const std::string& id) -> const std::vector<Placement>* {
        if (auto it = added.find(id); it != added.end()) return &it->second->children;
        const SymbolDef* old = lib.symbol(id);
        return old ? &old->children : nullptr;
    };
    for (auto& doc : docs) {
        Reader r(doc.source, errors);
        for (auto& def : doc.symbols) {
            std::erase_if(def.children, [&](const Placement& p) {
                if (childrenOf(p.symbol)) return false;
                r.report("symbol '" + def.id + "': child '" + (p.name.empty() ? "(unnamed)" : p.name) +
                         "' refers to unknown symbol '" + p.symbol + "'; it is left out");
                return true;
            });
        }
    }
    // A symbol that holds itself would be built forever, and one nested too deep would exhaust the stack of
    // whatever builds or walks it: cut the placement that closes the loop or goes too deep. Each symbol's
    // height (levels of symbols from it down, itself included) is known once it is done; the walk never goes
    // deeper than the nesting allows, so it cannot exhaust the stack itself.
    std::map<std::string, int> state;   // 1 on the path, 2 done
    std::map<std::string, int> height;  // of the symbols done
    auto visit = [&](auto& self, SymbolDef& def, std::vector<std::string>& path) -> int {
        state[def.id] = 1;
        path.push_back(def.id);
        int levels = 1;
        std::erase_if(def.children, [&](const Placement& p) {
            Reader r(def.sourceFile, errors);
            int s = state[p.symbol];
            if (s == 1) {
                std::string loop;
                for (auto i = std::find(path.begin(), path.end(), p.symbol); i != path.end(); ++i) loop += *i + " > ";
                r.report("symbol '" + def.id + "' contains itself (" + loop + p.symbol + "); child '" + p.name +
                         "' is left out");
                return true;
            }
            int below = 1;  // a symbol of an earlier load was checked then
            auto it = added.find(p.symbol);
            if (s == 2) below = height[p.symbol];
            else if (it != added.end())
                below = static_cast<int>(path.size()) < kMaxNesting ? self(self, *it->second, path) : kMaxNesting;
            if (static_cast<int>(path.size()) + below > kMaxNesting) {
                r.report("symbol '" + def.id + "': child '" + p.name + "' nests symbols deeper than " +
                         std::to_string(kMaxNesting) + " levels; it is left out");
                return true;
            }
            levels = std::max(levels, below + 1);
            return false;
        });
        path.pop_back();
        state[def.id] = 2;
        height[def.id] = levels;
        return levels;
    };
    for (auto& [id, def] : added) {
        std::vector<std::string> path;
        if (state[id] == 0) visit(visit, *def, path);
    }
    for (auto& doc : docs) {
        if (doc.root.empty()) continue;
        Reader r(doc.source, errors);
        if (!childrenOf(doc.root))
            r.report("root symbol '" + doc.root + "' is not defined");
        else if (!rootSymbol.empty() && rootSymbol != doc.root)
            r.report("root symbol '" + doc.root + "' conflicts with '" + rootSymbol + "'; the first one stays");
        else
            rootSymbol = doc.root;
    }
    for (auto& doc : docs)
        for (auto& def : doc.symbols) lib.addSymbol(std::move(def));
}

}  // namespace

bool Library::loadText(const std::string& json, const std::string& source) {
    size_t before = errors_.size();
    std::vector<Document> docs(1);
    readDocument(json, source, dir_, errors_, docs[0]);
    addDocuments(*this, docs, errors_, rootSymbol_);
    return errors_.size() == before;
}

bool Library::loadDirectory(const std::string& dir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        std::string line = "art: " + printable(dir) + ": not a directory; no art loaded";
        logLine(line);
        errors_.push_back(line);
        return false;
    }
    size_t before = errors_.size();
    dir_ = dir;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().extension() != ".json") continue;
        std::error_code entryError;
        const bool file = it->is_regular_file(entryError);
        if (file) {
            files.push_back(it->path());
            continue;
        }
        // An entry that cannot be read (a link loop, a dangling link) is left out whole as a damaged file is,
        // so the program stops on it (app/main.cpp); a folder is no document and is only named.
        Reader(it->path().string(), errors_)
            .report((entryError ? "cannot be read: " + entryError.message() : std::string("is not a file")) +
                    "; it is left out");
        if (entryError) filesLeftOut_.push_back(it->path().string());
    }
    std::sort(files.begin(), files.end());  // the same order in every run
    std::vector<Document> docs;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        const int openError = in ? 0 : errno;
        std::stringstream text;
        text << in.rdbuf();
        Document doc;
        if (!in)
            Reader(file.string(), errors_)
                .report(std::string("cannot be read") + (openError ? ": " + std::string(std::strerror(openError)) : "") +
                        "; the file is left out");
        else if (readDocument(text.str(), file.string(), dir_, errors_, doc))
            docs.push_back(std::move(doc));
        if (!in || docs.empty() || docs.back().source != file.string()) filesLeftOut_.push_back(file.string());
    }
    if (ec) Reader(dir, errors_).report("listing failed: " + ec.message());
    addDocuments(*this, docs, errors_, rootSymbol_);
    return errors_.size() == before;
}

}  // namespace rt
