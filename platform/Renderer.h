#pragma once
// The Cairo renderer of the stage: draws the display tree into an image surface that the hosts present or
// save. Subtrees that stayed the same for a couple of frames are drawn from cached surfaces.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/Display.h"
#include "platform/Geometry.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace rt {

class Stage;

class Renderer {
public:
    // An opaque canvas of width x height pixels; the stage is scaled to fill it.
    explicit Renderer(int width = 800, int height = 600);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws the whole stage over the background colour.
    void render(const Stage& stage);
    // Draws any tree (a stage or a detached object) with its root at its own transform, scaled by
    // canvas width / stageWidth. When nothing in the tree changed since the last picture of the same
    // tree at the same scale, the canvas already shows it and nothing is drawn.
    void render(const DisplayObject& root, double stageWidth, double stageHeight);
    // Counts the pictures actually drawn: a host presents the canvas again only when this moved on.
    uint64_t pictures() const { return pictures_; }

    int width() const { return width_; }
    int height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }  // RGB24, valid until the renderer goes
    uint32_t pixel(int x, int y) const;                     // 0xRRGGBB of the last frame (0 outside)
    bool savePng(const std::string& path) const;            // false (and a log line) when writing fails

    uint32_t background() const { return background_; }
    void setBackground(uint32_t rgb) { background_ = rgb; }
    // Drawing still subtrees from cached surfaces (on by default); off draws everything every frame.
    bool caching() const { return caching_; }
    void setCaching(bool on);
    int cachedSubtrees() const;  // surfaces in the cache now (tests, benchmarks)

    // Draws `object` and its children into `cr` through `toDevice` (object space to the cairo device),
    // ignoring the object's own position, visibility and parents; no caching.
    static void drawObject(cairo_t* cr, const DisplayObject& object, const Matrix& toDevice);

    struct CacheEntry;

private:
    int width_, height_;
    cairo_surface_t* surface_ = nullptr;
    uint32_t background_ = 0xFFFFFF;
    bool caching_ = true;
    uint64_t frame_ = 0;
    uint64_t pictures_ = 0;
    // What the canvas shows now (the tree, its version and scale); drawn_ is false until a first picture.
    struct Shown {
        bool drawn = false;
        const DisplayObject* root = nullptr;
        uint64_t version = 0;
        double stageWidth = 0, stageHeight = 0;
        uint32_t background = 0;
        bool caching = true;
    } shown_;
    std::unordered_map<const DisplayObject*, std::unique_ptr<CacheEntry>> cache_;
};

// The precise-bounds service: draws `object` alone into an opaque canvas of width x height pixels filled
// with `background` (0xRRGGBB), through `toCanvas` (object space to canvas pixels), and answers the smallest
// rectangle (in canvas pixels) that holds every pixel differing from `background`; empty when none differs.
Rect colorBoundsRect(const DisplayObject& object, const Matrix& toCanvas, int width, int height,
                     uint32_t background);
// The same at the object's on-screen scale: the canvas covers the object's bounds in stage space, and the
// answer is in stage coordinates. Empty for an object with empty bounds.
Rect preciseBounds(const DisplayObject& object, uint32_t background = 0xFFFFFF);

}  // namespace rt
