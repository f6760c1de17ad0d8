/*
 * Implements the common behaviour of every node in the display tree: checked downcasts, placement,
 * bounds, hit tests, masking and named operations. Setters store a field and call markChanged,
 * which stamps the object and its ancestors with a fresh number, so a changed subtree can be told
 * from an unchanged one by comparing versions. Geometry goes through matrices: matrix() leads from
 * an object's own space to its parent's, and concatenatedMatrix() chains these up to the root.
 * Bounds and shape tests recurse through Container children using the same matrices.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/LogSink.h"
#include "platform/ShapeGeometry.h"
#include "platform/Stage.h"

namespace rt {

// ---------------------------------------------------------------------------------------------------------
// Kinds, names, versions

const char* kindName(Kind k) {
    switch (k) {
        case Kind::Shape: return "Shape";
        case Kind::MorphShape: return "MorphShape";
        case Kind::Clip: return "Clip";
        case Kind::Bitmap: return "Bitmap";
        case Kind::Button: return "Button";
        case Kind::TextField: return "TextField";
        case Kind::Container: return "Container";
        case Kind::StaticText: return "StaticText";
        case Kind::TextLine: return "TextLine";
        case Kind::Stage: return "Stage";
    }
    // Reached only when k holds none of the listed kinds.
    return "?";
}

namespace {
int instanceCounter = 0;
// One counter serves all objects, so a later change gets a higher number wherever in the tree it
// happens.
uint64_t versionCounter = 1;
}  // namespace

// A name already set is kept and uses up no number; the first nameless object becomes "instance1".
void assignInstanceName(DisplayObject& object) {
    if (object.name().empty()) object.setName("instance" + std::to_string(++instanceCounter));
}

// Names already given stay, so an object named after the reset can repeat the name of an older
// one.
void resetInstanceNames() { instanceCounter = 0; }

// ---------------------------------------------------------------------------------------------------------
// Properties

Value Properties::get(const std::string& name) const {
    auto it = values_.find(name);
    // A missing name and a stored empty Value look the same here; has() tells them apart.
    return it == values_.end() ? Value() : it->second;
}
void Properties::set(const std::string& name, Value v) { values_[name] = std::move(v); }
bool Properties::has(const std::string& name) const { return values_.count(name) > 0; }
void Properties::remove(const std::string& name) { values_.erase(name); }
// The names are copied out, so a caller may set or remove properties while going through them.
std::vector<std::string> Properties::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// DisplayObject

DisplayObject::DisplayObject(Kind kind) : kind_(kind) {}

DisplayObject::~DisplayObject() {
    // mask_ shares ownership of the mask, so it is still alive here and its user count can be
    // lowered.
    if (mask_) --mask_->maskUsers_;
}

Stage* DisplayObject::stage() const {
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    // A detached tree ends at a root of another kind and gives null, so callers must expect null
    // for objects not on the stage.
    return o->kind_ == Kind::Stage ? static_cast<Stage*>(const_cast<DisplayObject*>(o)) : nullptr;
}

Clip* DisplayObject::asClip() {
    // The cast is unchecked and trusts kind_: an object constructed as Clip or Button must really
    // derive from Clip.
    return (kind_ == Kind::Clip || kind_ == Kind::Button) ? static_cast<Clip*>(this) : nullptr;
}

Container* DisplayObject::asContainer() {
    return (kind_ == Kind::Clip || kind_ == Kind::Button || kind_ == Kind::Container || kind_ == Kind::Stage)
               ? static_cast<Container*>(this)
               : nullptr;
}

TextField* DisplayObject::asTextField() {
    return kind_ == Kind::TextField ? static_cast<TextField*>(this) : nullptr;
}

const Clip* DisplayObject::asClip() const { return const_cast<DisplayObject*>(this)->asClip(); }
const Container* DisplayObject::asContainer() const { return const_cast<DisplayObject*>(this)->asContainer(); }
const TextField* DisplayObject::asTextField() const { return const_cast<DisplayObject*>(this)->asTextField(); }

void DisplayObject::markChanged() {
    uint64_t v = ++versionCounter;
    // Both numbers match when the object itself changed last; ancestors get only subtreeVersion_,
    // which then runs ahead of their own version_.
    version_ = subtreeVersion_ = v;
    // What changes in or under a hidden object does not show above it: the walk ends there (showing it
    // again stamps a new number that goes all the way up). A mask draws while hidden, so the walk goes
    // on past one.
    for (DisplayObject* p = this; p->parent_ && (p->visible_ || p->isMask()); p = p->parent_)
        p->parent_->subtreeVersion_ = v;
}

namespace {
// Sets a field from code: the timeline leaves the object alone from now on.
template <class T>
void setByCode(DisplayObject& o, T& field, T v, bool& byCode) {
    // Set before the comparison: assigning x = 5 to an object already at 5 still takes it from the
    // timeline, though nothing is stamped. The placement setters share one flag, so setting alpha
    // alone claims position, scale and rotation too.
    byCode = true;
    if (field == v) return;
    field = v;
    o.markChanged();
}
}  // namespace

void DisplayObject::setX(double v) { setByCode(*this, x_, v, transformByCode_); }
void DisplayObject::setY(double v) { setByCode(*this, y_, v, transformByCode_); }
void DisplayObject::setScaleX(double v) { setByCode(*this, scaleX_, v, transformByCode_); }
void DisplayObject::setScaleY(double v) { setByCode(*this, scaleY_, v, transformByCode_); }
void DisplayObject::setRotation(double degrees) {
    // Kept in (-180, 180] as the art tools show it.
    double r = std::fmod(degrees, 360.0);
    // fmod keeps the sign and leaves a value strictly between -360 and 360, so one correction is
    // enough: 270 becomes -90, and -540 becomes -180 and then 180.
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    setByCode(*this, rotation_, r, transformByCode_);
}
void DisplayObject::setAlpha(double v) { setByCode(*this, alpha_, v, transformByCode_); }

void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    // markChanged stops its walk at a hidden object, so the flag has to be true while it runs; the
    // wanted value is stored afterwards.
    visible_ = true;  // appearing and disappearing both show above
    markChanged();
    visible_ = v;
}

// Neither reads nor sets transformByCode_: a caller that wants to respect placement set by code
// has to check that first. An unchanged transform returns early, so replaying the same values
// stamps nothing.
void DisplayObject::applyTimelineTransform(const Transform& t) {
    if (x_ == t.x && y_ == t.y && scaleX_ == t.scaleX && scaleY_ == t.scaleY && rotation_ == t.rotation &&
        alpha_ == t.alpha)
        return;
    x_ = t.x, y_ = t.y, scaleX_ = t.scaleX, scaleY_ = t.scaleY, rotation_ = t.rotation, alpha_ = t.alpha;
    markChanged();
}

// Measured in the parent's space, so the object's own scale and rotation count, as do strokes and
// children.
double DisplayObject::width() const { return boundsIn(matrix(), true).width; }
double DisplayObject::height() const { return boundsIn(matrix(), true).height; }

namespace {
// True for 0 and 180 degrees either way, where the object's x axis still lies along the parent's.
bool axisAligned(double rotation) { return std::fmod(std::fabs(rotation), 180.0) == 0; }
}  // namespace

// Unrotated objects scale exactly from their own bounds (so a zero scale can be undone); rotated ones
// scale their axis by the ratio of the wanted to the current size.
void DisplayObject::setWidth(double w) {
    Rect local = localBounds(true);
    // With no width of its own there is nothing to scale, and the division below would be by zero.
    if (local.width <= 0) return;
    if (axisAligned(rotation_)) {
        // Keeps a mirrored object mirrored: with a local width of 50 and scaleX -2, asking for 200
        // gives -4. A scale of 0 counts as positive, so asking for 100 gives 2.
        setScaleX((scaleX_ < 0 ? -1 : 1) * w / local.width);
    } else if (double cur = width(); cur > 0) {
        setScaleX(scaleX_ * w / cur);
    }
}

void DisplayObject::setHeight(double h) {
    Rect local = localBounds(true);
    if (local.height <= 0) return;
    if (axisAligned(rotation_)) {
        setScaleY((scaleY_ < 0 ? -1 : 1) * h / local.height);
    } else if (double cur = height(); cur > 0) {
        setScaleY(scaleY_ * h / cur);
    }
}

bool DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    // Walks from this object up to the root and refuses a mask that is the object itself or one of
    // its ancestors. A null m skips the loop and clears the mask below.
    for (const DisplayObject* d = this; m && d; d = d->parent()) {
        if (d != m.get()) continue;
        if (d != this) logLine("mask refused: '" + m->name() + "' holds the clip '" + name_ + "' it would mask");
        return false;
    }
    // Setting the same mask again must not touch the user count or stamp a change.
    if (mask_ == m) return true;
    // maskUsers_ counts the objects masked by it, so the old mask gives up its user before the new
    // one gains one.
    if (mask_) --mask_->maskUsers_;
    mask_ = std::move(m);
    if (mask_) ++mask_->maskUsers_;
    markChanged();
    return true;
}

void DisplayObject::setFilters(std::vector<GlowFilter> f) {
    filters_ = std::move(f);
    markChanged();
}

void DisplayObject::setOperation(const std::string& name, Callable fn) { operations_[name] = std::move(fn); }

bool DisplayObject::hasOperation(const std::string& name) const { return operations_.count(name) > 0; }

Value DisplayObject::callOperation(const std::string& name, const List& args) {
    return callOperation(name, args, nullptr);
}

Value DisplayObject::callOperation(const std::string& name, const List& args, std::string* error) {
    auto it = operations_.find(name);
    // An empty Callable counts as missing. In this case *error is left as it was; it is written
    // only when the operation throws.
    if (it == operations_.end() || !it->second) {
        logLine("No operation '" + name + "' on '" + name_ + "'");
        return Value();
    }
    Callable fn = it->second;  // the operation may replace itself
    // Holds the object alive if the operation drops the last other reference to it, since name_ is
    // still needed in the handler. lock() gives null, where shared_from_this() would throw, for an
    // object not owned by a shared_ptr.
    auto keep = weak_from_this().lock();
    try {
        return fn(args);
    } catch (const std::exception& e) {
        logLine("Operation '" + name + "' on '" + name_ + "' failed: " + e.what());
        if (error) *error = e.what();
        return Value();
    }
}

Matrix DisplayObject::matrix() const { return Matrix::fromTransform(x_, y_, scaleX_, scaleY_, rotation_); }

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // The parent goes on the left because the right-hand matrix acts first: x = 10 inside a parent
    // at x = 100 with scale 2 ends at 120.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
// If the chain has a determinant of 0, the inverse is all zeros and every point comes out as (0,
// 0).
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

namespace {
Matrix toSpaceOf(const DisplayObject& o, const DisplayObject* space) {
    Matrix m = o.concatenatedMatrix();
    // Goes up to the root and down again into space, so the two objects need no direct relation,
    // only a common root. A null space means the root's coordinates.
    return space ? space->concatenatedMatrix().inverted() * m : m;
}
}  // namespace

Rect DisplayObject::getBounds(const DisplayObject* space) const { return boundsIn(toSpaceOf(*this, space), true); }
Rect DisplayObject::getRect(const DisplayObject* space) const { return boundsIn(toSpaceOf(*this, space), false); }
Rect DisplayObject::localBounds(bool withStroke) const { return boundsIn(Matrix{}, withStroke); }

Rect DisplayObject::ownBounds(bool withStroke) const {
    return graphics_ ? shapeBounds(graphics_->shape(), withStroke) : Rect{};
}

Rect DisplayObject::boundsIn(const Matrix& toSpace, bool withStroke, bool visibleOnly) const {
    if (visibleOnly && !visible_) return {};
    Rect r;
    Rect own = ownBounds(withStroke);
    // An empty own box is left out, so an object that draws nothing adds no stray point at its
    // origin.
    if (!own.isEmpty()) r = toSpace.mapRect(own);
    // Children receive the whole matrix instead of having their finished boxes mapped again;
    // boxing a box would grow it at each rotated level.
    if (const Container* box = asContainer())
        for (const auto& c : box->children()) r = r.united(c->boundsIn(toSpace * c->matrix(), withStroke, visibleOnly));
    return r;
}

bool DisplayObject::hitsOwnShape(Point local) const { return graphics_ && shapeHit(graphics_->shape(), local); }

bool DisplayObject::hitsShapeTree(Point local) const {
    // A button answers with its button area alone; its children are not asked.
    if (kind_ == Kind::Button) return static_cast<const Clip*>(this)->hitsButtonArea(local);
    if (hitsOwnShape(local)) return true;
    if (const Container* box = asContainer()) {  // not a button: that one answered above
        const auto& kids = box->children();
        // Takes the point into each child's space with the inverse of the child's matrix and stops
        // at the first hit. visible_ plays no part in this walk.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->hitsShapeTree((*it)->matrix().inverted().apply(local))) return true;
    }
    return false;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) {
        Rect b = getBounds(nullptr);
        // Without shapeFlag the whole bounding box counts, including gaps between the shapes.
        return !b.isEmpty() && insideRect(b, {stageX, stageY});
    }
    return hitsShapeTree(globalToLocal({stageX, stageY}));
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    // Compares upright boxes in root space, not shapes, so two objects can hit while their
    // drawings do not touch.
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

Graphics& DisplayObject::graphics() {
    if (!graphics_) {
        graphics_ = std::make_unique<Graphics>();
        // The back pointer lets drawing calls stamp this object. It stays valid because the object
        // owns its Graphics.
        graphics_->owner_ = this;
    }
    return *graphics_;
}

}  // namespace rt
