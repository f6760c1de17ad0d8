#pragma once
// Symbol definitions: what the art files describe. The library reads them from JSON (ArtLoader) and
// creates display objects from them. Nothing here is code: frame scripts come from behaviour classes.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;

namespace rt {

// 0xRRGGBB plus an alpha in 0..1.
struct Color {
    uint32_t rgb = 0x000000;
    double alpha = 1.0;
};

// One vector primitive of a shape, in the shape's own coordinates.
struct ShapePrimitive {
    enum class Type { Rect, RoundRect, Ellipse, Polygon, Path, Line };
    Type type = Type::Rect;
    double x = 0, y = 0, width = 0, height = 0;  // Rect, RoundRect, Ellipse (bounding box)
    double radius = 0;                           // RoundRect
    // Polygon / Line: points as x0,y0,x1,y1,...; Path: an SVG-like command list ("M 0 0 L 10 0 C ... Z").
    std::vector<double> points;
    std::string path;
    std::optional<Color> fill;
    std::optional<Color> stroke;
    double strokeWidth = 1;
};

struct ShapeDef {
    std::vector<ShapePrimitive> primitives;
};

enum class TextAlign { Left, Center, Right };
enum class AutoSize { None, Left, Center, Right };

struct TextFormat {
    std::string font = "DejaVu Sans";
    double size = 12;
    Color color;
    bool bold = false;
    bool italic = false;
    TextAlign align = TextAlign::Left;
    double leading = 0;
};

struct TextDef {
    std::string text;
    TextFormat format;
    AutoSize autoSize = AutoSize::None;
    bool wordWrap = false;
    bool multiline = false;
    bool selectable = false;
    double width = 100, height = 20;
    std::optional<Color> background;
    std::optional<Color> border;
};

// Transform of a timeline child at a keyframe.
struct Transform {
    double x = 0, y = 0, scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
};

struct Keyframe {
    int frame = 1;      // absolute frame of the parent timeline
    Transform transform;
    bool tween = false; // linear tween from this keyframe to the next one
};

// A child placed on a parent's timeline over frames [start, end], drawn at `depth` (higher over lower).
struct Placement {
    std::string name;    // instance name; empty gets "instanceN" when created
    std::string symbol;  // symbol id of the child
    int depth = 0;
    int start = 1, end = 1;
    std::vector<Keyframe> keys;  // at least one, sorted by frame; the first is at `start`
    bool visible = true;
};

struct FrameLabel {
    int frame = 1;
    std::string name;
};

// A named timeline scene (the root's): frames [start, end] of the whole timeline.
struct TimelineScene {
    std::string name;
    int start = 1, end = 1;
};

enum class SymbolKind { Clip, Button, Shape, MorphShape, Text, StaticText, Container, Bitmap, Sound };

struct SoundDef {
    std::string file;       // beside the art, may be empty (silent)
    double lengthMs = 1000; // used when there is no file or the file has no length
};

// A bitmap's PNG, decoded once when the art is read and shared by every instance.
struct BitmapDef {
    std::string file;                       // beside the art; empty when not given or refused
    int width = 0, height = 0;              // pixels; 0 when the file could not be read
    std::shared_ptr<cairo_surface_t> image; // null when the file could not be read (draws nothing)
};

struct SymbolDef {
    std::string id;       // unique within the library
    std::string linkage;  // class name for creating by name (may be empty)
    SymbolKind kind = SymbolKind::Clip;
    // Clip, Button, Container
    int frames = 1;
    std::vector<FrameLabel> labels;
    std::vector<TimelineScene> scenes;
    std::vector<Placement> children;
    // Shape, MorphShape, StaticText (their drawing)
    ShapeDef shape;
    // Text, StaticText
    TextDef text;
    // Bitmap
    BitmapDef bitmap;
    // Sound
    SoundDef sound;
    std::string sourceFile;  // the art file that defined it, for error messages
};

}  // namespace rt
