#pragma once
// The display tree: every object on the display list, containers, timeline clips, shapes and text fields.
// Declared together; each class is defined in its own file (DisplayObject.cpp, Graphics.cpp, Shape.cpp,
// Container.cpp, Clip.cpp, TextField.cpp; ShapeGeometry.cpp has the bounds and hit tests they share).
// Objects are owned by their parent (shared_ptr); engine code may keep shared_ptrs to clips it addresses.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/Events.h"
#include "platform/Geometry.h"
#include "platform/Symbols.h"
#include "platform/Value.h"

namespace rt {

class Container;
class Clip;
class Stage;
class TextField;
class Library;

enum class Kind { Shape, MorphShape, Clip, Bitmap, Button, TextField, Container, StaticText, TextLine, Stage };
const char* kindName(Kind k);

struct GlowFilter {
    Color color{0xFFFF00, 1.0};
    double blurX = 6, blurY = 6, strength = 2;
    bool inner = false;
};

// Values attached to an object at run time. Not children: listing them never shows placed children.
class Properties {
public:
    Value get(const std::string& name) const;  // unset when absent
    void set(const std::string& name, Value v);
    bool has(const std::string& name) const;
    void remove(const std::string& name);
    std::vector<std::string> names() const;

private:
    std::map<std::string, Value> values_;
};

// Run-time drawing on a shape or clip (debug views, filled rectangles).
class Graphics {
public:
    void clear();
    void beginFill(uint32_t rgb, double alpha = 1.0);
    void endFill();
    void lineStyle(double width, uint32_t rgb, double alpha = 1.0);
    void drawRect(double x, double y, double w, double h);
    void drawEllipse(double x, double y, double w, double h);
    // An outline in the art's path syntax ("M x y L x y Q cx cy x y C ... Z"; see docs/art.md).
    void drawPath(const std::string& path);
    const ShapeDef& shape() const { return shape_; }
    bool isEmpty() const { return shape_.primitives.empty(); }

private:
    ShapeDef shape_;
    std::optional<Color> fill_, stroke_;
    double strokeWidth_ = 1;
    friend class DisplayObject;
    DisplayObject* owner_ = nullptr;  // told of every change (markChanged)
    void add(ShapePrimitive p);
};

class DisplayObject : public EventTarget, public std::enable_shared_from_this<DisplayObject> {
public:
    explicit DisplayObject(Kind kind);
    ~DisplayObject() override;
    DisplayObject(const DisplayObject&) = delete;
    DisplayObject& operator=(const DisplayObject&) = delete;

    Kind kind() const { return kind_; }
    const std::string& name() const { return name_; }
    void setName(std::string n) { name_ = std::move(n); }
    Container* parent() const { return parent_; }
    Stage* stage() const;     // null while not on the display list
    Clip* asClip();           // this object as a clip, or null
    Container* asContainer(); // this object as a container, or null
    TextField* asTextField(); // this object as a text field, or null
    const Clip* asClip() const;
    const Container* asContainer() const;
    const TextField* asTextField() const;
    std::shared_ptr<DisplayObject> self() { return shared_from_this(); }

    // Transform and appearance. Setting any transform value detaches the object from its timeline's tweens.
    double x() const { return x_; }
    double y() const { return y_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    double rotation() const { return rotation_; }
    double alpha() const { return alpha_; }
    bool visible() const { return visible_; }
    void setX(double v);
    void setY(double v);
    void setScaleX(double v);
    void setScaleY(double v);
    void setRotation(double degrees);
    void setAlpha(double v);
    void setVisible(bool v);
    // Width and height of the bounds in the parent's space; setting them rescales.
    virtual double width() const;
    virtual double height() const;
    virtual void setWidth(double w);
    virtual void setHeight(double h);

    DisplayObject* mask() const { return mask_.get(); }
    // A clip cannot be masked by itself or by one of its ancestors (the mask would hold what it masks): such a
    // mask is refused (an ancestor with a log line) and the clip keeps the mask it had. False when refused.
    bool setMask(std::shared_ptr<DisplayObject> m);
    const std::vector<GlowFilter>& filters() const { return filters_; }
    void setFilters(std::vector<GlowFilter> f);
    bool mouseEnabled() const { return mouseEnabled_; }
    void setMouseEnabled(bool v) { mouseEnabled_ = v; }
    bool useHandCursor() const { return handCursor_; }
    void setUseHandCursor(bool v) { handCursor_ = v; }

    Properties& props() { return props_; }
    const Properties& props() const { return props_; }

    // Named operations (an `Init` of a screen, `SetStyle` of the speech bubble). Calling a missing one
    // logs a line and answers unset.
    void setOperation(const std::string& name, Callable fn);
    bool hasOperation(const std::string& name) const;
    Value callOperation(const std::string& name, const List& args = {});
    // The same, and a failure's message in `error` (left alone when the call succeeds).
    Value callOperation(const std::string& name, const List& args, std::string* error);

    // Geometry. Stage coordinates are the root's.
    Matrix matrix() const;             // own transform in the parent's space
    Matrix concatenatedMatrix() const; // own space to stage space
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;
    // Bounds in the space of `space` (null: stage); getRect leaves out stroke widths.
    Rect getBounds(const DisplayObject* space) const;
    Rect getRect(const DisplayObject* space) const;
    // Bounds of what this object itself draws plus its children, in its own space.
    Rect localBounds(bool withStroke) const;
    // Bounds of this object and its children mapped through `toSpace` (own space to the wanted space);
    // each object's own drawing is mapped separately, so rotated children give tight boxes.
    // `visibleOnly` leaves out hidden objects (the stage's content size).
    Rect boundsIn(const Matrix& toSpace, bool withStroke, bool visibleOnly = false) const;
    // Hit tests ignore visibility. A point is in stage coordinates.
    bool hitTestPoint(double stageX, double stageY, bool shapeFlag = true) const;
    bool hitTestObject(const DisplayObject& other) const;
    // Does this object's own drawing (not children) cover the local point?
    virtual bool hitsOwnShape(Point local) const;

    Graphics& graphics();                   // run-time drawing, drawn under children
    const Graphics* graphicsIfAny() const { return graphics_.get(); }

    // Render bookkeeping. version() changes whenever something alters what this object itself draws
    // (transform, alpha, visibility, mask, filters, frame, child list, text, graphics). subtreeVersion()
    // also changes when anything below it does that can show: markChanged() stamps one new number from a
    // run-wide counter on the object and on its ancestors up to the first hidden one (masks excepted), so
    // comparing one number tells whether a subtree's picture changed (cost: one walk up per change).
    uint64_t version() const { return version_; }
    uint64_t subtreeVersion() const { return subtreeVersion_; }
    void markChanged();
    // Is this object some other object's mask? (Masks take no pointer hits.)
    bool isMask() const { return maskUsers_ > 0; }
    // Set once code wrote a transform value; the timeline then leaves this object alone.
    bool transformByCode() const { return transformByCode_; }

protected:
    Kind kind_;
    friend class Container;
    friend class Clip;
    friend class Stage;
    // What this object itself draws, in its own space (children excluded).
    virtual Rect ownBounds(bool withStroke) const;
    bool hitsShapeTree(Point local) const;  // own drawing or any descendant's, visibility ignored

private:
    std::string name_;
    Container* parent_ = nullptr;
    double x_ = 0, y_ = 0, scaleX_ = 1, scaleY_ = 1, rotation_ = 0, alpha_ = 1;
    bool visible_ = true;
    bool mouseEnabled_ = true;
    bool handCursor_ = false;
    bool transformByCode_ = false;
    std::shared_ptr<DisplayObject> mask_;
    std::vector<GlowFilter> filters_;
    Properties props_;
    std::map<std::string, Callable> operations_;
    std::unique_ptr<Graphics> graphics_;
    uint64_t version_ = 1;
    uint64_t subtreeVersion_ = 1;
    int maskUsers_ = 0;
    // Timeline bookkeeping: the placement this object was created for on its parent's timeline
    // (-1: added by code) and that placement's depth.
    int placement_ = -1;
    int timelineDepth_ = 0;

public:
    // Used by the timeline when it applies a keyframe (does not set transformByCode).
    void applyTimelineTransform(const Transform& t);
};

// A vector shape (also morph shapes, static texts drawn as shapes, bitmaps).
class Shape : public DisplayObject {
public:
    explicit Shape(Kind kind = Kind::Shape, std::shared_ptr<const SymbolDef> def = nullptr);
    const SymbolDef* def() const { return def_.get(); }
    bool hitsOwnShape(Point local) const override;

protected:
    Rect ownBounds(bool withStroke) const override;

private:
    std::shared_ptr<const SymbolDef> def_;
    Rect bounds_, boundsWithStroke_;  // of the symbol's drawing, computed once
    struct Outlines;                  // the primitives flattened for hit tests, made at the first test
    mutable std::shared_ptr<const Outlines> outlines_;
};

class Container : public DisplayObject {
public:
    explicit Container(Kind kind = Kind::Container);
    ~Container() override;

    // Children: depth is the index; a higher index is drawn over a lower one.
    DisplayObject* addChild(std::shared_ptr<DisplayObject> child);
    DisplayObject* addChildAt(std::shared_ptr<DisplayObject> child, int index);
    std::shared_ptr<DisplayObject> removeChild(DisplayObject* child);
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    DisplayObject* getChildByName(const std::string& name) const;  // first match, or null
    DisplayObject* getChildAt(int index) const;                     // null when out of range
    int getChildIndex(const DisplayObject* child) const;            // -1 when not a child
    bool setChildIndex(DisplayObject* child, int index);
    bool swapChildren(DisplayObject* a, DisplayObject* b);
    bool swapChildrenAt(int i, int j);
    int numChildren() const { return static_cast<int>(children_.size()); }
    bool contains(const DisplayObject* descendant) const;
    const std::vector<std::shared_ptr<DisplayObject>>& children() const { return children_; }

    bool mouseChildren() const { return mouseChildren_; }
    void setMouseChildren(bool v) { mouseChildren_ = v; }

protected:
    std::vector<std::shared_ptr<DisplayObject>> children_;
    bool mouseChildren_ = true;
};

// Attached to a clip by the library when its symbol's linkage name has a registered behaviour class:
// adds frame scripts and named operations, and keeps the behaviour's own state with the clip.
class Behaviour {
public:
    virtual ~Behaviour();
    virtual void bind(Clip& clip) = 0;
};

// A clip with a timeline: frames 1..n, labels, optional named scenes (the root's).
// Frame 1's script of a new clip: a clip that a goto creates as a timeline child runs it at once, before
// the script of the frame the goto went to (children first, like constructors); any other new clip (made by
// the library or by code, or a timeline child created while a tick advances its parent) runs it in step 4
// of the first tick that finds it on the display list, after its parent's script. A goto away from frame 1
// before that drops it.
class Clip : public Container {
public:
    Clip(std::shared_ptr<const SymbolDef> def, Library* library, Kind kind = Kind::Clip);
    ~Clip() override;

    const SymbolDef* def() const { return def_.get(); }
    const std::string& linkageName() const;  // the library class name of the symbol ("" when none)
    int totalFrames() const;                 // of the current scene when the clip has scenes
    int currentFrame() const;                // 1-based, within the current scene
    std::string currentLabel() const;        // the last label at or before the playhead ("" if none)
    std::string currentFrameLabel() const;   // the label on the current frame exactly ("" if none)
    std::vector<FrameLabel> labels() const;
    bool hasLabel(const std::string& label) const;
    std::string currentSceneName() const;
    bool isPlaying() const { return playing_; }
    // The volume (0..1) of the sounds the clip's own timeline plays (the scenes' sound-effects switch).
    double soundVolume() const { return soundVolume_; }
    void setSoundVolume(double v) { soundVolume_ = v < 0 ? 0 : (v > 1 ? 1 : v); }

    // Gotos answer false and change nothing when the label (or scene) does not exist or the frame is out of
    // range; a missing label is logged. A goto to another frame rebuilds the timeline children at once and
    // runs that frame's script before it returns; a goto to the current frame changes nothing and runs no
    // script.
    bool gotoAndStop(int frame, const std::string& scene = "");
    bool gotoAndStop(const std::string& label, const std::string& scene = "");
    bool gotoAndPlay(int frame, const std::string& scene = "");
    bool gotoAndPlay(const std::string& label, const std::string& scene = "");
    void play();
    void stop();
    bool nextFrame();
    bool prevFrame();

    // Frame scripts (frame 1-based over the whole timeline). One per frame; a new one replaces the old.
    void addFrameScript(int frame, std::function<void()> fn);
    void setBehaviour(std::unique_ptr<Behaviour> b);
    Behaviour* behaviour() const { return behaviour_.get(); }
    template <class T>
    T* behaviourAs() const { return dynamic_cast<T*>(behaviour_.get()); }

    // Button clips (Kind::Button): frames 1..4 are up, over, down and hit. A button does not play; the
    // stage shows the state that follows the pointer. A disabled button stays up and takes no pointer
    // events (the pointer reaches what lies below it).
    bool enabled() const { return enabled_; }
    void setEnabled(bool v);
    bool isButton() const { return kind_ == Kind::Button; }
    void setButtonState(int state);  // 1 up, 2 over, 3 down
    // Does the button's hit frame (frame 4; what it shows when frame 4 is empty) cover the local point?
    bool hitsButtonArea(Point local) const;

    // --- used by the frame cycle ---
    // Advance one frame when playing (wrapping); returns true when a new frame was entered.
    bool advance();
    // Run the script of the current frame if it has not run since the frame was entered.
    void runPendingScript();
    // Is a script due for the frame entered last (there is one and it has not run)?
    bool scriptDue() const;
    // A clip that no tick has visited yet: its first visit enters frame 1 instead of advancing.
    bool takeFresh();

private:
    struct Placed {
        std::weak_ptr<DisplayObject> object;
        bool alive = false;  // the playhead is inside the placement's span and the child was created
    };
    std::shared_ptr<const SymbolDef> def_;
    Library* library_;
    int frame_ = 1;   // absolute frame of the whole timeline
    bool playing_ = true;
    double soundVolume_ = 1;
    bool enabled_ = true;
    bool scriptPending_ = true;  // frame 1's script is due until it runs or a goto leaves frame 1
    bool fresh_ = true;
    std::vector<std::function<void()>> scripts_;  // by frame - 1
    std::unique_ptr<Behaviour> behaviour_;
    std::vector<Placed> placed_;          // by placement index in the def
    std::shared_ptr<Container> hitArea_;  // buttons: the children of frame 4
    bool gotoFrame(int absoluteFrame, bool play);
    bool gotoLabel(const std::string& label, const std::string& scene, bool play);
    void enterFrame(int absoluteFrame, bool runScriptNow);
    void rebuildChildren(std::vector<std::shared_ptr<DisplayObject>>* created);
    void placeByDepth(std::vector<std::pair<int, std::shared_ptr<DisplayObject>>>& entering);
    void buildHitArea();
    const TimelineScene* currentScene() const;
    int sceneStart() const;
    int sceneEnd() const;
    int resolveLabel(const std::string& label, const std::string& scene) const;  // absolute frame or 0
    int resolveFrame(int frame, const std::string& scene) const;
};

// A text field. Measuring uses Pango and needs no display.
class TextField : public DisplayObject {
public:
    explicit TextField(const TextDef& def = {}, Kind kind = Kind::TextField);

    const std::string& text() const { return text_; }
    void setText(const std::string& t);
    const TextFormat& format() const { return format_; }
    void setFormat(const TextFormat& f);
    AutoSize autoSize() const { return autoSize_; }
    void setAutoSize(AutoSize a);
    bool wordWrap() const { return wordWrap_; }
    void setWordWrap(bool v);
    bool multiline() const { return multiline_; }
    void setMultiline(bool v);
    bool selectable() const { return selectable_; }
    void setSelectable(bool v) { selectable_ = v; }
    int scrollV() const { return scrollV_; }
    void setScrollV(int v);
    int maxScrollV() const;
    int numLines() const;
    // Size of the laid-out text (without the 2-pixel gutters).
    double textWidth() const;
    double textHeight() const;
    // A text field's width and height are its box; setting them resizes the box, not the scale.
    double width() const override;
    double height() const override;
    void setWidth(double w) override;
    void setHeight(double h) override;
    const std::optional<Color>& background() const { return background_; }
    const std::optional<Color>& border() const { return border_; }

    bool hitsOwnShape(Point local) const override;

protected:
    Rect ownBounds(bool withStroke) const override;

private:
    std::string text_;
    TextFormat format_;
    AutoSize autoSize_ = AutoSize::None;
    bool wordWrap_ = false, multiline_ = false, selectable_ = false;
    // The box in the field's own space; auto-size centre and right move its left edge, not x.
    double boxX_ = 0, boxWidth_ = 100, boxHeight_ = 20;
    int scrollV_ = 1;
    std::optional<Color> background_, border_;
    struct Layout {
        bool valid = false;
        double width = 0, height = 0, lineHeight = 0;
        int lines = 0;
    };
    mutable Layout layout_;  // measured text, until text, format, wrapping or width change
    const Layout& layout() const;
    void relayout();  // applies auto-size after a change
    void changed();   // drops the measurement, re-applies auto-size, marks the field changed
};

// Creates an object of the given kind without a symbol (code-made clips, containers).
std::shared_ptr<Clip> makeClip(int frames = 1);
std::shared_ptr<Container> makeContainer();
std::shared_ptr<Shape> makeShape();
std::shared_ptr<TextField> makeTextField(const TextDef& def = {});

// The box a primitive covers in its shape's coordinates (with half its stroke when asked).
Rect primitiveBounds(const ShapePrimitive& p, bool withStroke);

// Gives an unnamed object the next "instanceN" name (one counter per run, in creation order).
void assignInstanceName(DisplayObject& object);
// Restarts the counter at 1 (tests).
void resetInstanceNames();

}  // namespace rt
