/*
 * Styles the speech bubble through the clip's "SetStyle" operation. Single-line captions get white
 * text with a black glow and no box, while other bubbles get black text over a drawn box. The box
 * is sized in DrawBox from the mcBarFondo2 bar and drawn as a path on one of two surfaces, one for
 * rounded and one for square corners. A bubble can be restyled at will, because each style undoes
 * what the other one left behind.
 */
#include "app/shell/SpeechBubble.h"

#include <cmath>
#include <memory>
#include <sstream>

#include "engine/core/Document.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace app {
namespace {

constexpr unsigned kPaleYellow = 0xFFFFCC;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kBlack = 0x000000;

rt::Clip* ChildClip(rt::Clip& parent, const std::string& name) {
    rt::DisplayObject* child = parent.getChildByName(name);
    return child ? child->asClip() : nullptr;
}

void SetTextColour(rt::Clip& bubble, unsigned rgb) {
    rt::DisplayObject* child = bubble.getChildByName("txtPopUp");
    rt::TextField* field = child ? child->asTextField() : nullptr;
    if (!field) return;
    // The current format is changed and set back, so font, size and the rest stay as they are.
    rt::TextFormat format = field->format();
    format.color = rt::Color{rgb, 1.0};
    field->setFormat(format);
}

// Clears both surfaces, since the last style may have drawn on the other one: a bubble going from
// rounded to square would otherwise show two boxes.
void ClearSurfaces(rt::Clip& bubble) {
    for (const char* name : {"mc_globe_mcx", "mc_globe_mcx2"})
        if (rt::Clip* surface = ChildClip(bubble, name)) surface->graphics().clear();
}

// Uses the stream's default of six significant digits, so 123.45678 becomes 123.457.
std::string Number(double v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

class SpeechBubble : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override {
        rt::Clip* bubble = &clip;  // the operation lives on the clip: no ownership back to it
        clip.setOperation("SetStyle", [bubble](const rt::List& args) {
            // Missing arguments read as unset values, so a short call does not index past the end
            // of the list.
            auto arg = [&args](size_t i) { return i < args.size() ? args[i] : rt::Value(); };
            const std::string background = arg(0).isText() ? arg(0).asText() : "";
            SetStyle(*bubble, background, arg(1).asBool(), arg(2).asBool(), arg(3).asBool());
            return rt::Value();
        });
        // The layout for languages other than Spanish and English is on frame 2.
        clip.addFrameScript(1, [bubble] {
            const std::string& language = document().Language;
            if (language == "Spanish" || language == "English") bubble->stop();
            else bubble->gotoAndStop(2);
        });
    }
};

}  // namespace

void RegisterSpeechBubble() {
    rt::Library::registerBehaviour(kSpeechBubbleLinkage, [] { return std::make_unique<SpeechBubble>(); });
}

void SetStyle(rt::Clip& bubble, const std::string& background, bool rounded, bool singleLine, bool freeFlow) {
    if (singleLine) {
        // A bubble that already has a filter keeps it, so styling several captions in a row builds
        // the glow once.
        if (bubble.filters().empty()) {
            rt::GlowFilter glow;
            glow.color = rt::Color{kBlack, 1.0};
            glow.blurX = glow.blurY = 8;
            glow.strength = 20;
            glow.inner = false;
            bubble.setFilters({glow});
        }
        SetTextColour(bubble, kWhite);
        ClearSurfaces(bubble);
        return;
    }
    // Takes away the glow a previous single-line style may have set. The empty list also lets that
    // style add it again later.
    bubble.setFilters({});
    SetTextColour(bubble, kBlack);
    DrawBackground(bubble, background, rounded, freeFlow);
}

void DrawBackground(rt::Clip& bubble, const std::string& background, bool rounded, bool freeFlow) {
    const unsigned fill = background == "A" ? kPaleYellow : kWhite;
    rt::Clip* surface = ChildClip(bubble, rounded ? "mc_globe_mcx" : "mc_globe_mcx2");
    rt::Clip* reference = ChildClip(bubble, "mcBarFondo2");
    // Without the surface or the reference bar there is nothing to measure or draw on, so an older
    // box is removed instead of being left at a wrong size.
    if (!surface || !reference) {
        ClearSurfaces(bubble);
        return;
    }
    DrawBox(bubble, *surface, *reference, rounded, kBlack, fill, freeFlow);
}

void DrawBox(rt::Clip& bubble, rt::Clip& surface, const rt::Clip& reference, bool rounded, unsigned lineColour,
             unsigned fillColour, bool freeFlow) {
    const double radius = rounded ? 20 : 0;
    // The margin is a tenth of the radius, here 2. A rounded box round a 200 by 100 bar at (10,
    // 10) becomes 204 wide and (100 + 4) * 0.95 = 98.8 high, placed at (8, 7.6). A square one
    // keeps 200 by 100 and moves to (7, 5).
    const double m = rounded ? std::round(20 * 0.1) : 0;
    const double width = reference.width() + 2 * m;
    const double height = rounded ? (reference.height() + 2 * m) * 0.95 : reference.height();
    if (rounded) {
        surface.setX(reference.x() - m);
        surface.setY(reference.y() - 1.2 * m);
    } else {
        surface.setX(reference.x() - 3);
        surface.setY(reference.y() - 5);
    }
    DrawRoundRect(bubble, surface, width, height, radius, 2, lineColour, 1, fillColour, 1, freeFlow);
}

void DrawRoundRect(rt::Clip& bubble, rt::Clip& surface, double w, double h, double r, double lineThickness,
                   unsigned lineColour, double lineOpacity, unsigned fillColour, double fillOpacity, bool) {
    // Clearing comes first because drawing adds to what a surface already holds.
    ClearSurfaces(bubble);
    rt::Graphics& g = surface.graphics();
    g.beginFill(fillColour, fillOpacity);
    g.lineStyle(lineThickness, lineColour, lineOpacity);
    auto p = [](double x, double y) { return Number(x) + " " + Number(y) + " "; };
    // The outline runs clockwise from the end of the top left corner, in the surface's own
    // coordinates. Each rounded corner is a quadratic curve whose control point is the sharp
    // corner: with w 204 and r 20 the first part is "M 20 0 L 184 0 Q 204 0 204 20". With r 0 the
    // curves are left out and the lines meet in a plain rectangle.
    std::string path = "M " + p(r, 0) + "L " + p(w - r, 0);
    if (r > 0) path += "Q " + p(w, 0) + p(w, r);
    path += "L " + p(w, h - r);
    if (r > 0) path += "Q " + p(w, h) + p(w - r, h);
    path += "L " + p(r, h);
    if (r > 0) path += "Q " + p(0, h) + p(0, h - r);
    path += "L " + p(0, r);
    if (r > 0) path += "Q " + p(0, 0) + p(r, 0);
    path += "Z";
    g.drawPath(path);
    g.endFill();
}

}  // namespace app
