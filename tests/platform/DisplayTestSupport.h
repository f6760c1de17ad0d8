#pragma once
// Small art built in code for the display runtime's tests: rectangles, ellipses, clips with placements,
// a library that is the run's current one, a stage, and a recorder of what happened in which order
// (log lines are caught with ServicesTestSupport.h's LogCapture).
#include <memory>
#include <string>
#include <vector>

#include "platform/Display.h"
#include "platform/Library.h"
#include "platform/Stage.h"
#include "tests/platform/ServicesTestSupport.h"

namespace rt::testing {

inline ShapePrimitive rectPrim(double x, double y, double w, double h) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Rect;
    p.x = x, p.y = y, p.width = w, p.height = h;
    p.fill = Color{0x808080, 1};
    return p;
}

inline ShapePrimitive ellipsePrim(double x, double y, double w, double h) {
    ShapePrimitive p = rectPrim(x, y, w, h);
    p.type = ShapePrimitive::Type::Ellipse;
    return p;
}

inline SymbolDef shapeSymbol(const std::string& id, std::vector<ShapePrimitive> prims,
                             SymbolKind kind = SymbolKind::Shape) {
    SymbolDef d;
    d.id = id;
    d.kind = kind;
    d.shape.primitives = std::move(prims);
    return d;
}

inline Placement place(const std::string& name, const std::string& symbol, int start, int end,
                       Transform t = {}, int depth = 0) {
    Placement p;
    p.name = name;
    p.symbol = symbol;
    p.start = start;
    p.end = end;
    p.depth = depth;
    p.keys.push_back({start, t, false});
    return p;
}

inline SymbolDef clipSymbol(const std::string& id, int frames, std::vector<Placement> children = {},
                            std::vector<FrameLabel> labels = {}, const std::string& linkage = "") {
    SymbolDef d;
    d.id = id;
    d.linkage = linkage;
    d.kind = SymbolKind::Clip;
    d.frames = frames;
    d.children = std::move(children);
    d.labels = std::move(labels);
    return d;
}

// The steps that ran, in order.
struct Recorder {
    std::vector<std::string> events;
    void operator()(const std::string& e) { events.push_back(e); }
    std::string joined() const {
        std::string s;
        for (const auto& e : events) s += (s.empty() ? "" : " ") + e;
        return s;
    }
    void clear() { events.clear(); }
};

// A library that is the run's current one, a 800 x 600 stage, and a fresh instance counter.
struct World {
    Library lib;
    std::shared_ptr<Stage> stage = std::make_shared<Stage>(800, 600, 20);
    World() {
        Library::setCurrent(&lib);
        resetInstanceNames();
        lib.addSymbol(shapeSymbol("box", {rectPrim(0, 0, 100, 100)}));
    }
    ~World() { Library::setCurrent(nullptr); }
    std::shared_ptr<Clip> clip(const std::string& id) { return lib.createClip(id); }
    // A clip drawing a rectangle of its own, added to `parent`.
    static Clip* boxClip(Container& parent, const std::string& name, double x, double y, double w, double h) {
        auto c = makeClip();
        c->setName(name);
        c->graphics().beginFill(0xFF0000);
        c->graphics().drawRect(0, 0, w, h);
        c->setX(x);
        c->setY(y);
        return static_cast<Clip*>(parent.addChild(c));
    }
};

}  // namespace rt::testing
