/*
 * Implements a tree of drawable objects: shape geometry, parent links, transforms, frame timelines
 * with scripts, and text boxes. Changes travel up: markChanged stamps a fresh number on the object
 * and on the ancestors where it can show. Bounds and hit tests travel down, composing or inverting
 * matrices at each child. Playing and gotos both pass through enterFrame, which sets the frame,
 * rebuilds the timeline's children and then runs scripts at once for a goto or leaves them pending
 * for advance. The counters for names, versions and goto depth are plain globals shared by all
 * objects, so calls must come from one thread.
 */
#include "platform/Display.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Library.h"
#include "platform/Log.h"
#include "platform/Stage.h"
#include "platform/TextLayout.h"
#include "platform/VectorPath.h"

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
    return "?";
}

namespace {
int instanceCounter = 0;
// One counter serves all objects, so a later change has a higher number wherever in the tree it
// happens. markChanged increments before use, which makes 2 the first stamp.
uint64_t versionCounter = 1;
}  // namespace

// Objects that already have a name keep it and use up no number; the first unnamed one becomes
// "instance1".
void assignInstanceName(DisplayObject& object) {
    if (object.name().empty()) object.setName("instance" + std::to_string(++instanceCounter));
}

// Objects named before the reset keep their names, so new ones can repeat them; getChildByName
// then answers with the first match in child order.
void resetInstanceNames() { instanceCounter = 0; }

// ---------------------------------------------------------------------------------------------------------
// Vector primitives: bounds and hit tests

namespace {

// One subpath flattened to straight edges. The closed flag matters to stroke tests alone, where it
// adds the edge from the last point back to the first.
struct Outline {
    std::vector<Point> points;
    bool closed = false;
};

void addEllipse(std::vector<Outline>& out, double x, double y, double w, double h) {
    Outline o;
    o.closed = true;
    const int steps = 48;
    // Stops one step short of the full turn, since the closed flag joins the last point to the
    // first. With x 10 and w 20, step 0 lies at x 30 and step 24 at x 10.
    for (int i = 0; i < steps; ++i) {
        double t = 2 * M_PI * i / steps;
        o.points.push_back({x + w / 2 * (1 + std::cos(t)), y + h / 2 * (1 + std::sin(t))});
    }
    out.push_back(std::move(o));
}

std::vector<Outline> pointsOutline(const std::vector<double>& pts, bool closed) {
    Outline o;
    o.closed = closed;
    // Values are read in x, y pairs, and an odd one left at the end is dropped: 5 numbers give 2
    // points.
    for (size_t i = 0; i + 1 < pts.size(); i += 2) o.points.push_back({pts[i], pts[i + 1]});
    return {o};
}

std::vector<Outline> pathOutlines(const std::string& path) {
    std::vector<Outline> out;
    Point at{};
    // A path that draws before its first Move still gets a subpath, begun at the current point.
    auto current = [&]() -> Outline& {
        if (out.empty()) out.push_back({{at}, false});
        return out.back();
    };
    for (const PathSegment& s : cachedPathSegments(path)) {
        switch (s.op) {
            case PathSegment::Op::Move:
                at = s.p[0];
                out.push_back({{at}, false});
                break;
            case PathSegment::Op::Line:
                current().points.push_back(s.p[0]);
                at = s.p[0];
                break;
            case PathSegment::Op::Cubic: {
                Outline& o = current();
                const int steps = 12;
                // Starts at 1 because the curve's start, t = 0, is the pen position and not a new
                // point. At t = 0.5 the four weights are 0.125, 0.375, 0.375 and 0.125; at t = 1
                // the result is the end point itself.
                for (int i = 1; i <= steps; ++i) {
                    double t = double(i) / steps, u = 1 - t;
                    double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
                    o.points.push_back({a * at.x + b * s.p[0].x + c * s.p[1].x + d * s.p[2].x,
                                        a * at.y + b * s.p[0].y + c * s.p[1].y + d * s.p[2].y});
                }
                at = s.p[2];
                break;
            }
            case PathSegment::Op::Close:
                if (!out.empty()) {
                    out.back().closed = true;
                    at = out.back().points.front();
                }
                break;
        }
    }
    return out;
}

std::vector<Outline> outlines(const ShapePrimitive& p) {
    using T = ShapePrimitive::Type;
    switch (p.type) {
        case T::Rect:
        case T::RoundRect:
            // Both rectangle kinds give the same four corners, so rounding plays no part in stroke
            // tests.
            return {{{{p.x, p.y}, {p.x + p.width, p.y}, {p.x + p.width, p.y + p.height}, {p.x, p.y + p.height}},
                     true}};
        case T::Ellipse: {
            std::vector<Outline> out;
            addEllipse(out, p.x, p.y, p.width, p.height);
            return out;
        }
        case T::Polygon: return pointsOutline(p.points, true);
        case T::Line: return pointsOutline(p.points, false);
        case T::Path: return pathOutlines(p.path);
    }
    return {};
}

bool drawsAnything(const ShapePrimitive& p) { return p.fill || p.stroke; }

bool insideOutlines(const std::vector<Outline>& outs, Point q) {
    bool in = false;  // even-odd over every subpath, each closed for filling
    for (const Outline& o : outs) {
        size_t n = o.points.size();
        // j trails i by one and begins at the last point, so the closing edge is tested first.
        // With no points, n - 1 wraps round, but the loop body does not run and j is not used.
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            const Point& a = o.points[i];
            const Point& b = o.points[j];
            // Counts edges crossed by a ray going right from q. The first test also rules out
            // level edges, so the division is never by zero. In a square from 0 to 10, the point
            // 5,5 crosses one edge and is inside; -5,5 crosses two and is outside.
            if ((a.y > q.y) != (b.y > q.y) && q.x < (b.x - a.x) * (q.y - a.y) / (b.y - a.y) + a.x) in = !in;
        }
    }
    return in;
}

double segmentDistance(Point q, Point a, Point b) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double len = dx * dx + dy * dy;
    // len is the squared length, and t is how far along the segment the nearest point lies, held
    // to its ends. For 0,0 to 10,0 and q at 13,4, t is 1.3 cut to 1, and the distance is 5. A
    // segment of no length uses its start point.
    double t = len > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len, 0.0, 1.0) : 0;
    return std::hypot(q.x - (a.x + t * dx), q.y - (a.y + t * dy));
}

bool nearOutlines(const std::vector<Outline>& outs, Point q, double halfWidth) {
    for (const Outline& o : outs) {
        size_t n = o.points.size();
        // A lone point has no segments to measure, so it is tested as a dot of the stroke's width.
        if (n == 1 && std::hypot(q.x - o.points[0].x, q.y - o.points[0].y) <= halfWidth) return true;
        for (size_t i = 1; i < n; ++i)
            if (segmentDistance(q, o.points[i - 1], o.points[i]) <= halfWidth) return true;
        // Two points are left out because their closing edge would be the segment already tested.
        if (o.closed && n > 2 && segmentDistance(q, o.points[n - 1], o.points[0]) <= halfWidth) return true;
    }
    return false;
}

// `flat` is the primitive's outlines when already made (art shapes keep them), else null.
bool primitiveHit(const ShapePrimitive& p, Point q, const std::vector<Outline>* flat) {
    using T = ShapePrimitive::Type;
    // Outlines are built on first need, since rectangle and ellipse fills are settled by
    // arithmetic alone. A fill test and a stroke test in the same call share what was made.
    std::vector<Outline> made;
    auto outlinesOf = [&]() -> const std::vector<Outline>& {
        if (flat) return *flat;
        if (made.empty()) made = outlines(p);
        return made;
    };
    if (p.fill && p.type != T::Line) {
        if (p.type == T::Rect || p.type == T::RoundRect) {
            if (q.x >= p.x && q.x <= p.x + p.width && q.y >= p.y && q.y <= p.y + p.height) return true;
        } else if (p.type == T::Ellipse) {
            double rx = p.width / 2, ry = p.height / 2;
            // Guards the divisions below. An ellipse with no width or height has no fill to hit,
            // but its stroke is still tried.
            if (rx > 0 && ry > 0) {
                double nx = (q.x - p.x - rx) / rx, ny = (q.y - p.y - ry) / ry;
                if (nx * nx + ny * ny <= 1) return true;
            }
        } else if (insideOutlines(outlinesOf(), q)) {
            return true;
        }
    }
    // A point that misses the fill can still hit the stroke. Strokes thinner than 1 are tested as
    // if 1 wide, so a line of width 0 can be hit within 0.5 of its outline.
    return p.stroke && nearOutlines(outlinesOf(), q, std::max(p.strokeWidth, 1.0) / 2);
}

Rect shapeBounds(const ShapeDef& s, bool withStroke) {
    Rect r;
    // Primitives with neither fill nor stroke are skipped, so they do not widen the box.
    for (const ShapePrimitive& p : s.primitives)
        if (drawsAnything(p)) r = r.united(primitiveBounds(p, withStroke));
    return r;
}

bool shapeHit(const ShapeDef& s, Point q) {
    return std::any_of(s.primitives.begin(), s.primitives.end(),
                       [&](const ShapePrimitive& p) { return primitiveHit(p, q, nullptr); });
}

bool insideRect(const Rect& r, Point q) { return q.x >= r.x && q.x <= r.right() && q.y >= r.y && q.y <= r.bottom(); }

}  // namespace

Rect primitiveBounds(const ShapePrimitive& p, bool withStroke) {
    using T = ShapePrimitive::Type;
    Rect r;
    if (p.type == T::Rect || p.type == T::RoundRect || p.type == T::Ellipse) {
        r = {p.x, p.y, p.width, p.height};
    } else if (p.type == T::Path) {
        r = pathBounds(cachedPathSegments(p.path));
    } else if (p.points.size() >= 2) {
        // Seeded from the first point rather than from zero, which would pull the origin into the
        // box. The points 3,4 and 10,1 give x 3, y 1, width 7 and height 3.
        double l = p.points[0], t = p.points[1], rr = l, b = t;
        for (size_t i = 0; i + 1 < p.points.size(); i += 2) {
            l = std::min(l, p.points[i]);
            rr = std::max(rr, p.points[i]);
            t = std::min(t, p.points[i + 1]);
            b = std::max(b, p.points[i + 1]);
        }
        r = {l, t, rr - l, b - t};
    }
    if (withStroke && p.stroke) {
        // The stroke is centred on the outline, so half of it lies outside on each side: width 4
        // round a rectangle 10 wide gives 14.
        double h = p.strokeWidth / 2;
        r = {r.x - h, r.y - h, r.width + 2 * h, r.height + 2 * h};
    }
    return r;
}

// ---------------------------------------------------------------------------------------------------------
// Properties and graphics

Value Properties::get(const std::string& name) const {
    // A missing name answers with a default Value and is not added to the map; has tells it apart
    // from a name that holds such a value.
    auto it = values_.find(name);
    return it == values_.end() ? Value() : it->second;
}
void Properties::set(const std::string& name, Value v) { values_[name] = std::move(v); }
bool Properties::has(const std::string& name) const { return values_.count(name) > 0; }
void Properties::remove(const std::string& name) { values_.erase(name); }
std::vector<std::string> Properties::names() const {
    std::vector<std::string> out;
    for (const auto& [k, v] : values_) out.push_back(k);
    return out;
}

void Graphics::add(ShapePrimitive p) {
    // The current styles are copied into the primitive, so a later beginFill or lineStyle affects
    // what is drawn next and leaves earlier primitives as they were.
    p.fill = fill_;
    p.stroke = stroke_;
    p.strokeWidth = strokeWidth_;
    shape_.primitives.push_back(std::move(p));
    if (owner_) owner_->markChanged();
}

void Graphics::clear() {
    shape_.primitives.clear();
    // Clearing also drops the fill and line style; what is drawn next has neither until they are
    // set again.
    fill_.reset();
    stroke_.reset();
    strokeWidth_ = 1;
    if (owner_) owner_->markChanged();
}
// Style calls do not mark the owner changed, as nothing looks different until the next primitive
// is added.
void Graphics::beginFill(uint32_t rgb, double alpha) { fill_ = Color{rgb, alpha}; }
void Graphics::endFill() { fill_.reset(); }
void Graphics::lineStyle(double width, uint32_t rgb, double alpha) {
    if (!(width >= 0)) {  // NaN (or a negative width) ends stroking
        stroke_.reset();
        return;
    }
    stroke_ = Color{rgb, alpha};
    strokeWidth_ = width;
}
void Graphics::drawRect(double x, double y, double w, double h) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Rect;
    p.x = x, p.y = y, p.width = w, p.height = h;
    add(std::move(p));
}
void Graphics::drawEllipse(double x, double y, double w, double h) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Ellipse;
    p.x = x, p.y = y, p.width = w, p.height = h;
    add(std::move(p));
}
void Graphics::drawPath(const std::string& path) {
    ShapePrimitive p;
    p.type = ShapePrimitive::Type::Path;
    p.path = path;
    add(std::move(p));
}

// ---------------------------------------------------------------------------------------------------------
// DisplayObject

DisplayObject::DisplayObject(Kind kind) : kind_(kind) {}

DisplayObject::~DisplayObject() {
    // Gives back the count taken in setMask. The body runs before the members are destroyed, so
    // mask_ still holds the mask here.
    if (mask_) --mask_->maskUsers_;
}

Stage* DisplayObject::stage() const {
    // The topmost ancestor decides: an object in a tree that does not hang under a stage gets
    // null.
    const DisplayObject* o = this;
    while (o->parent_) o = o->parent_;
    return o->kind_ == Kind::Stage ? static_cast<Stage*>(const_cast<DisplayObject*>(o)) : nullptr;
}

Clip* DisplayObject::asClip() {
    // The casts here and below rest on kind_ alone, with no check at run time, so a constructor
    // must be given a kind that fits its class. A button counts as a clip and as a container.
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
    // version_ says this object itself changed, subtreeVersion_ that something in or under it did.
    // Ancestors get only the second, so the two numbers show which part has to be looked at again.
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
    // Set before the comparison, so writing the value a field already has also takes the object
    // off the timeline. One flag covers position, scale, rotation and alpha: setting x alone stops
    // the timeline from changing the others too.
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
    // fmod keeps the sign and leaves a value between -360 and 360. So 270 becomes -90, 540 becomes
    // 180, and -180 becomes 180.
    if (r > 180) r -= 360;
    if (r <= -180) r += 360;
    setByCode(*this, rotation_, r, transformByCode_);
}
void DisplayObject::setAlpha(double v) { setByCode(*this, alpha_, v, transformByCode_); }

// Leaves transformByCode_ alone, so the timeline goes on moving an object that code has hidden or
// shown.
void DisplayObject::setVisible(bool v) {
    if (visible_ == v) return;
    visible_ = true;  // appearing and disappearing both show above
    markChanged();
    visible_ = v;
}

// Writes the fields directly, because the setters would mark the object as taken over by code.
// When nothing differs no new version is stamped, so a child that stands still causes no change
// above it.
void DisplayObject::applyTimelineTransform(const Transform& t) {
    if (x_ == t.x && y_ == t.y && scaleX_ == t.scaleX && scaleY_ == t.scaleY && rotation_ == t.rotation &&
        alpha_ == t.alpha)
        return;
    x_ = t.x, y_ = t.y, scaleX_ = t.scaleX, scaleY_ = t.scaleY, rotation_ = t.rotation, alpha_ = t.alpha;
    markChanged();
}

// Measured in the parent's coordinates with strokes and children included, so scale and rotation
// both count.
double DisplayObject::width() const { return boundsIn(matrix(), true).width; }
double DisplayObject::height() const { return boundsIn(matrix(), true).height; }

namespace {
bool axisAligned(double rotation) { return std::fmod(std::fabs(rotation), 180.0) == 0; }
}  // namespace

// Unrotated objects scale exactly from their own bounds (so a zero scale can be undone); rotated ones
// scale their axis by the ratio of the wanted to the current size.
void DisplayObject::setWidth(double w) {
    Rect local = localBounds(true);
    // With no width of its own there is nothing to scale from, and the call does nothing.
    if (local.width <= 0) return;
    if (axisAligned(rotation_)) {
        // Divides by the unscaled width and keeps a mirrored object mirrored: 50 wide and set to
        // 100 gives scale 2, or -2 if the scale was negative.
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

void DisplayObject::setMask(std::shared_ptr<DisplayObject> m) {
    // An object that held itself as its mask would own itself and stay alive for good.
    if (m.get() == this) return;
    if (mask_ == m) return;
    // The count drops before the assignment, which may release the last reference to the old mask.
    // It is a count and not a flag because one mask can serve several objects.
    if (mask_) --mask_->maskUsers_;
    mask_ = std::move(m);
    if (mask_) ++mask_->maskUsers_;
    markChanged();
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
    // An operation stored as an empty callable is treated as missing here, although hasOperation
    // answers true for it.
    if (it == operations_.end() || !it->second) {
        logLine("No operation '" + name + "' on '" + name_ + "'");
        return Value();
    }
    Callable fn = it->second;  // the operation may replace itself
    // The operation may drop the last outside reference to this object, and name_ is still read in
    // the handler below. Locking the weak pointer gives null, where shared_from_this would throw,
    // for an object no shared pointer owns.
    auto keep = weak_from_this().lock();
    try {
        return fn(args);
    } catch (const std::exception& e) {
        logLine("Operation '" + name + "' on '" + name_ + "' failed: " + e.what());
        // Written only when the operation throws; a missing operation leaves it untouched. Callers
        // that reuse one string must clear it first.
        if (error) *error = e.what();
        return Value();
    }
}

Matrix DisplayObject::matrix() const { return Matrix::fromTransform(x_, y_, scaleX_, scaleY_, rotation_); }

Matrix DisplayObject::concatenatedMatrix() const {
    Matrix m = matrix();
    // Each parent goes on the left, so a point passes through the object's own matrix first and
    // then outward to the root. A child at x 5 in an unscaled parent at x 10 takes local x 1 to
    // 16.
    for (const DisplayObject* p = parent_; p; p = p->parent_) m = p->matrix() * m;
    return m;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix().apply(p); }
Point DisplayObject::globalToLocal(Point p) const { return concatenatedMatrix().inverted().apply(p); }

namespace {
Matrix toSpaceOf(const DisplayObject& o, const DisplayObject* space) {
    Matrix m = o.concatenatedMatrix();
    // Goes up to the root and back down into the other object's space. A null space stops at the
    // root's coordinates.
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
    // Tested at each level of the recursion, so a hidden container leaves out its whole subtree.
    if (visibleOnly && !visible_) return {};
    Rect r;
    Rect own = ownBounds(withStroke);
    // Each object's own box is mapped straight into the target space and then united. Mapping one
    // combined local box instead would grow too large under rotation.
    if (!own.isEmpty()) r = toSpace.mapRect(own);
    if (const Container* box = asContainer())
        for (const auto& c : box->children()) r = r.united(c->boundsIn(toSpace * c->matrix(), withStroke, visibleOnly));
    return r;
}

bool DisplayObject::hitsOwnShape(Point local) const { return graphics_ && shapeHit(graphics_->shape(), local); }

bool DisplayObject::hitsShapeTree(Point local) const {
    // A button answers through its hit area, which can differ from what it shows, so neither its
    // shapes nor its children are tried here.
    if (kind_ == Kind::Button) return static_cast<const Clip*>(this)->hitsButtonArea(local);
    if (hitsOwnShape(local)) return true;
    if (const Container* box = asContainer()) {  // not a button: that one answered above
        const auto& kids = box->children();
        // Goes from the last child to the first and takes the point into each child's space with
        // its inverse matrix. Visibility is not looked at, so hidden children can be hit as well.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            if ((*it)->hitsShapeTree((*it)->matrix().inverted().apply(local))) return true;
    }
    return false;
}

bool DisplayObject::hitTestPoint(double stageX, double stageY, bool shapeFlag) const {
    if (!shapeFlag) {
        Rect b = getBounds(nullptr);
        // insideRect counts the edges, so without the empty check an object with no extent could
        // be hit at the position of its empty box.
        return !b.isEmpty() && insideRect(b, {stageX, stageY});
    }
    return hitsShapeTree(globalToLocal({stageX, stageY}));
}

bool DisplayObject::hitTestObject(const DisplayObject& other) const {
    return getBounds(nullptr).intersects(other.getBounds(nullptr));
}

Graphics& DisplayObject::graphics() {
    // Made on first use, so objects that are not drawn on carry none; bounds and hit tests read a
    // null pointer as nothing drawn. The owner link lets later drawing mark this object changed.
    if (!graphics_) {
        graphics_ = std::make_unique<Graphics>();
        graphics_->owner_ = this;
    }
    return *graphics_;
}

// ---------------------------------------------------------------------------------------------------------
// Shape

Shape::Shape(Kind kind, std::shared_ptr<const SymbolDef> def) : DisplayObject(kind), def_(std::move(def)) {
    // A shape made by code has no definition and shows only what is drawn through graphics(). With
    // one, the boxes are computed once here, as the definition is const.
    if (!def_) return;
    bounds_ = shapeBounds(def_->shape, false);
    boundsWithStroke_ = shapeBounds(def_->shape, true);
    // A static text's box counts even where nothing is drawn; a bitmap covers its image.
    if (kind == Kind::StaticText || kind == Kind::Bitmap) {
        Rect box = kind == Kind::Bitmap ? Rect{0, 0, static_cast<double>(def_->bitmap.width),
                                               static_cast<double>(def_->bitmap.height)}
                                        : Rect{0, 0, def_->text.width, def_->text.height};
        bounds_ = bounds_.united(box);
        boundsWithStroke_ = boundsWithStroke_.united(box);
    }
}

Rect Shape::ownBounds(bool withStroke) const {
    return (withStroke ? boundsWithStroke_ : bounds_).united(DisplayObject::ownBounds(withStroke));
}

// Flattened outlines of the definition's primitives, in the same order, so one index serves both
// lists.
struct Shape::Outlines {
    std::vector<std::vector<Outline>> perPrimitive;
};

bool Shape::hitsOwnShape(Point local) const {
    // The box is a cheap first test that spares most misses the work on outlines.
    if (def_ && insideRect(boundsWithStroke_, local)) {
        if (kind_ == Kind::StaticText || kind_ == Kind::Bitmap) return true;
        const auto& prims = def_->shape.primitives;
        // Built at the first hit test that gets this far and kept from then on. It is not rebuilt,
        // which relies on the definition staying as it is.
        if (!outlines_) {
            auto made = std::make_shared<Outlines>();
            for (const ShapePrimitive& p : prims) made->perPrimitive.push_back(outlines(p));
            outlines_ = std::move(made);
        }
        for (size_t i = 0; i < prims.size(); ++i)
            if (primitiveHit(prims[i], local, &outlines_->perPrimitive[i])) return true;
    }
    // Reached also when the definition's art was missed, since code may have drawn on top of it or
    // outside its box.
    return DisplayObject::hitsOwnShape(local);
}

// ---------------------------------------------------------------------------------------------------------
// Container

Container::Container(Kind kind) : DisplayObject(kind) {}

Container::~Container() {
    for (auto& c : children_) c->parent_ = nullptr;
}

DisplayObject* Container::addChild(std::shared_ptr<DisplayObject> child) {
    return addChildAt(std::move(child), numChildren());
}

DisplayObject* Container::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) return nullptr;
    DisplayObject* raw = child.get();
    if (raw->parent_ == this) {
        setChildIndex(raw, std::clamp(index, 0, numChildren() - 1));
        return raw;
    }
    // Refusing this keeps the tree free of loops; with one, walks up the parents such as stage()
    // and contains would not end.
    if (raw == this || (raw->asContainer() && raw->asContainer()->contains(this))) {
        logLine("Cannot add '" + raw->name() + "' inside itself ('" + name() + "')");
        return nullptr;
    }
    if (raw->parent_) raw->parent_->removeChild(raw);
    assignInstanceName(*raw);
    raw->parent_ = this;
    // Marks the child as added by code. rebuildChildren writes the real placement number after the
    // insertion, so a child that code takes out and adds again no longer follows the timeline.
    raw->placement_ = -1;
    index = std::clamp(index, 0, numChildren());
    children_.insert(children_.begin() + index, std::move(child));
    markChanged();
    return raw;
}

std::shared_ptr<DisplayObject> Container::removeChild(DisplayObject* child) {
    return removeChildAt(getChildIndex(child));
}

std::shared_ptr<DisplayObject> Container::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) return nullptr;
    // This copy keeps the child alive past the erase and hands the caller a share in it.
    std::shared_ptr<DisplayObject> c = children_[index];
    children_.erase(children_.begin() + index);
    c->parent_ = nullptr;
    markChanged();
    return c;
}

DisplayObject* Container::getChildByName(const std::string& name) const {
    for (const auto& c : children_)
        if (c->name() == name) return c.get();
    return nullptr;
}

DisplayObject* Container::getChildAt(int index) const {
    return (index >= 0 && index < numChildren()) ? children_[index].get() : nullptr;
}

int Container::getChildIndex(const DisplayObject* child) const {
    for (int i = 0; i < numChildren(); ++i)
        if (children_[i].get() == child) return i;
    return -1;
}

bool Container::setChildIndex(DisplayObject* child, int index) {
    int from = getChildIndex(child);
    // An index out of range is refused here, whereas addChildAt pulls it in.
    if (from < 0 || index < 0 || index >= numChildren()) return false;
    if (from == index) return true;
    auto keep = children_[from];
    children_.erase(children_.begin() + from);
    // The index is the final position, counted after the erase: moving A to 2 in A, B, C leaves B,
    // C and then gives B, C, A.
    children_.insert(children_.begin() + index, std::move(keep));
    markChanged();
    return true;
}

bool Container::swapChildren(DisplayObject* a, DisplayObject* b) {
    return swapChildrenAt(getChildIndex(a), getChildIndex(b));
}

bool Container::swapChildrenAt(int i, int j) {
    // getChildIndex answers -1 for an object that is not a child, so swapChildren with a stranger
    // ends here.
    if (i < 0 || j < 0 || i >= numChildren() || j >= numChildren()) return false;
    if (i == j) return true;
    std::swap(children_[i], children_[j]);
    markChanged();
    return true;
}

bool Container::contains(const DisplayObject* descendant) const {
    // The walk starts at the object itself, so a container contains itself, and null is contained
    // in nothing.
    for (const DisplayObject* o = descendant; o; o = o->parent_)
        if (o == this) return true;
    return false;
}

// ---------------------------------------------------------------------------------------------------------
// Clip: timelines

Behaviour::~Behaviour() = default;

namespace {
// Nested gotos (a frame script that sends a clip elsewhere, whose script does the same...) stop here.
constexpr int kMaxGotoDepth = 32;
// Shared by all clips, because the nesting may pass from one clip to another.
int gotoDepth = 0;

// Tied to scope, so the depth also falls again when an exception leaves the goto.
struct GotoGuard {
    GotoGuard() { ++gotoDepth; }
    ~GotoGuard() { --gotoDepth; }
};

std::shared_ptr<const SymbolDef> emptyClipDef(int frames) {
    auto d = std::make_shared<SymbolDef>();
    d->kind = SymbolKind::Clip;
    // A timeline has at least one frame: 0 or a negative count becomes 1.
    d->frames = std::max(1, frames);
    return d;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The placement's transform at an absolute frame: its last keyframe at or before the frame, tweened
// linearly toward the next keyframe when that keyframe asks for it (rotation the short way round).
Transform transformAt(const Placement& p, int frame) {
    if (p.keys.empty()) return {};
    // Stays at the first keyframe when the frame comes before it, and the early return below then
    // gives that keyframe's transform unchanged.
    size_t k = 0;
    while (k + 1 < p.keys.size() && p.keys[k + 1].frame <= frame) ++k;
    const Keyframe& a = p.keys[k];
    if (!a.tween || k + 1 >= p.keys.size() || frame <= a.frame) return a.transform;
    const Keyframe& b = p.keys[k + 1];
    // Here a.frame < frame < b.frame, so the divisor is above zero. Between keys at 1 and 11,
    // frame 6 gives t = 0.5.
    double t = double(frame - a.frame) / double(b.frame - a.frame);
    // From 170 to -170 the raw difference is -340, which becomes +20; halfway the rotation is 180
    // and not 0.
    double dr = std::fmod(b.transform.rotation - a.transform.rotation, 360.0);
    if (dr > 180) dr -= 360;
    if (dr < -180) dr += 360;
    return {lerp(a.transform.x, b.transform.x, t),           lerp(a.transform.y, b.transform.y, t),
            lerp(a.transform.scaleX, b.transform.scaleX, t), lerp(a.transform.scaleY, b.transform.scaleY, t),
            a.transform.rotation + dr * t,                   lerp(a.transform.alpha, b.transform.alpha, t)};
}

// The result is still null when there is no current library either, so callers have to check it.
Library* libraryOr(Library* lib) { return lib ? lib : Library::current(); }

// Runs the frame-1 scripts of children that a goto created, parent before children.
void runCreationScripts(DisplayObject& o) {
    if (Clip* c = o.asClip()) {
        c->takeFresh();
        c->runPendingScript();
    }
    if (Container* k = o.asContainer()) {
        auto kids = k->children();  // a script may change the list
        for (auto& child : kids) runCreationScripts(*child);
    }
}
}  // namespace

Clip::Clip(std::shared_ptr<const SymbolDef> def, Library* library, Kind kind)
    : Container(kind), def_(def ? std::move(def) : emptyClipDef(1)), library_(library) {
    // One slot for each placement, matched by index; rebuildChildren needs them in place before it
    // runs.
    placed_.resize(def_->children.size());
    if (kind == Kind::Button) {
        playing_ = false;
        scriptPending_ = false;
        buildHitArea();
    }
    // Children of the initial frame exist as soon as the clip is built, but no script runs from
    // the constructor.
    rebuildChildren(nullptr);
}

Clip::~Clip() = default;

const std::string& Clip::linkageName() const { return def_->linkage; }

const TimelineScene* Clip::currentScene() const {
    // Scene bounds are inclusive and absolute. A frame in no scene gives null, and the callers
    // then treat the whole timeline as one scene.
    for (const TimelineScene& s : def_->scenes)
        if (frame_ >= s.start && frame_ <= s.end) return &s;
    return nullptr;
}

int Clip::sceneStart() const {
    const TimelineScene* s = currentScene();
    return s ? s->start : 1;
}

int Clip::sceneEnd() const {
    const TimelineScene* s = currentScene();
    return s ? std::min(s->end, std::max(1, def_->frames)) : std::max(1, def_->frames);
}

int Clip::totalFrames() const { return sceneEnd() - sceneStart() + 1; }
// Numbers given out count from 1 within the scene: in a scene from 11 to 20, absolute frame 13 is
// frame 3 of 10.
int Clip::currentFrame() const { return frame_ - sceneStart() + 1; }

std::string Clip::currentLabel() const {
    const FrameLabel* best = nullptr;
    // Finds the nearest label at or before the frame without leaving the scene. Of two on the same
    // frame the later in the list wins, while currentFrameLabel takes the first.
    for (const FrameLabel& l : def_->labels)
        if (l.frame <= frame_ && l.frame >= sceneStart() && (!best || l.frame >= best->frame)) best = &l;
    return best ? best->name : "";
}

std::string Clip::currentFrameLabel() const {
    for (const FrameLabel& l : def_->labels)
        if (l.frame == frame_) return l.name;
    return "";
}

std::vector<FrameLabel> Clip::labels() const {
    std::vector<FrameLabel> out;
    int start = sceneStart(), end = sceneEnd();
    for (const FrameLabel& l : def_->labels)
        if (l.frame >= start && l.frame <= end) out.push_back({l.frame - start + 1, l.name});
    return out;
}

bool Clip::hasLabel(const std::string& label) const {
    return std::any_of(def_->labels.begin(), def_->labels.end(), [&](const FrameLabel& l) { return l.name == label; });
}

std::string Clip::currentSceneName() const {
    const TimelineScene* s = currentScene();
    return s ? s->name : "";
}

// A label is looked up in the named scene, else in the current scene first and then the whole timeline.
int Clip::resolveLabel(const std::string& label, const std::string& scene) const {
    // Answers 0 for an unknown label or scene, which cannot be mistaken for a frame because frames
    // count from 1.
    int lo = 1, hi = std::max(1, def_->frames);
    if (!scene.empty()) {
        auto s = std::find_if(def_->scenes.begin(), def_->scenes.end(),
                              [&](const TimelineScene& t) { return t.name == scene; });
        if (s == def_->scenes.end()) return 0;
        lo = s->start, hi = s->end;
    } else {
        for (const FrameLabel& l : def_->labels)
            if (l.name == label && l.frame >= sceneStart() && l.frame <= sceneEnd()) return l.frame;
    }
    for (const FrameLabel& l : def_->labels)
        if (l.name == label && l.frame >= lo && l.frame <= hi && l.frame <= def_->frames) return l.frame;
    return 0;
}

// A frame number counts within the named scene, else within the current one.
int Clip::resolveFrame(int frame, const std::string& scene) const {
    int start = sceneStart(), end = sceneEnd();
    if (!scene.empty()) {
        auto s = std::find_if(def_->scenes.begin(), def_->scenes.end(),
                              [&](const TimelineScene& t) { return t.name == scene; });
        if (s == def_->scenes.end()) return 0;
        start = s->start, end = std::min(s->end, def_->frames);
    }
    // Frame 3 of a scene that starts at 11 is absolute frame 13. Past the scene's end the answer
    // is 0, which gotoFrame refuses.
    int abs = start + frame - 1;
    return (frame >= 1 && abs <= end) ? abs : 0;
}

bool Clip::gotoFrame(int absoluteFrame, bool play) {
    if (absoluteFrame <= 0) return false;
    if (gotoDepth >= kMaxGotoDepth) {
        logLine("Goto on '" + name() + "' refused: gotos nested more than " + std::to_string(kMaxGotoDepth) +
                " deep");
        return false;
    }
    // Set before the same-frame return, so gotoAndPlay to the current frame still starts playback.
    // It also comes before enterFrame, so a stop() in the target frame's script has the last word.
    if (!isButton()) playing_ = play;
    if (absoluteFrame == frame_) return true;  // the same frame: no rebuild, no script
    auto keep = weak_from_this().lock();       // a script may remove this clip from the tree
    GotoGuard guard;
    enterFrame(absoluteFrame, true);
    return true;
}

bool Clip::gotoAndStop(int frame, const std::string& scene) { return gotoFrame(resolveFrame(frame, scene), false); }
// A goto to a label the clip lacks answers false and is logged; code that only probes asks hasLabel first.
bool Clip::gotoLabel(const std::string& label, const std::string& scene, bool play) {
    int frame = resolveLabel(label, scene);
    if (frame == 0) {
        logLine("Goto on '" + name() + "' (" + def_->id + ") failed: no label '" + label + "'" +
                (scene.empty() ? "" : " in scene '" + scene + "'"));
        return false;
    }
    return gotoFrame(frame, play);
}
bool Clip::gotoAndStop(const std::string& label, const std::string& scene) { return gotoLabel(label, scene, false); }
bool Clip::gotoAndPlay(int frame, const std::string& scene) { return gotoFrame(resolveFrame(frame, scene), true); }
bool Clip::gotoAndPlay(const std::string& label, const std::string& scene) { return gotoLabel(label, scene, true); }

void Clip::play() {
    if (!isButton()) playing_ = true;
}
void Clip::stop() { playing_ = false; }

bool Clip::nextFrame() {
    // Playback stops even when the clip is already on the last frame of its scene and the call
    // answers false.
    playing_ = false;
    return frame_ < sceneEnd() && gotoFrame(frame_ + 1, false);
}

bool Clip::prevFrame() {
    playing_ = false;
    return frame_ > sceneStart() && gotoFrame(frame_ - 1, false);
}

void Clip::addFrameScript(int frame, std::function<void()> fn) {
    // The frame is absolute here and does not count within a scene, unlike the numbers given to
    // gotos.
    if (frame < 1 || frame > def_->frames) {
        logLine("Frame script for frame " + std::to_string(frame) + " of '" + linkageName() + "' ignored: it has " +
                std::to_string(def_->frames) + " frames");
        return;
    }
    // The list reaches only as far as the highest frame given a script, and gaps hold empty
    // functions; readers must check both the size and the entry. A second script for a frame
    // replaces the first.
    if (scripts_.size() < size_t(frame)) scripts_.resize(frame);
    scripts_[frame - 1] = std::move(fn);
}

void Clip::setBehaviour(std::unique_ptr<Behaviour> b) {
    behaviour_ = std::move(b);
    if (behaviour_) behaviour_->bind(*this);
}

void Clip::enterFrame(int absoluteFrame, bool runScriptNow) {
    // Comes first because rebuildChildren reads frame_ to choose and place the children.
    frame_ = absoluteFrame;
    fresh_ = false;
    // Holds the new children by shared pointer, so one that a script removes lives until the loop
    // below is done.
    std::vector<std::shared_ptr<DisplayObject>> created;
    rebuildChildren(runScriptNow ? &created : nullptr);
    markChanged();
    scriptPending_ = true;
    if (!runScriptNow) return;
    // A goto creates children completely, their frame-1 scripts included, before this frame's script.
    for (auto& c : created) runCreationScripts(*c);
    runPendingScript();
}

bool Clip::scriptDue() const {
    // scriptPending_ is set on entering any frame, so it takes a real function at this frame for a
    // script to be due.
    return scriptPending_ && size_t(frame_) <= scripts_.size() && scripts_[frame_ - 1];
}

bool Clip::takeFresh() {
    bool was = fresh_;
    fresh_ = false;
    return was;
}

void Clip::runPendingScript() {
    if (!scriptPending_) return;
    // Cleared before the call, so a script that leads back here does not run a second time. If it
    // goes to another frame, enterFrame sets the flag again for that one.
    scriptPending_ = false;
    if (size_t(frame_) > scripts_.size() || !scripts_[frame_ - 1]) return;
    std::function<void()> fn = scripts_[frame_ - 1];  // the script may replace itself
    try {
        fn();
    } catch (const std::exception& e) {
        logLine("Frame script " + std::to_string(frame_) + " of '" + name() + "' failed: " + e.what());
    }
}

bool Clip::advance() {
    if (!playing_ || isButton()) return false;
    // Loops within the current scene: after frame 20 of a scene from 11 to 20 comes 11.
    int next = frame_ + 1 > sceneEnd() ? sceneStart() : frame_ + 1;
    if (next == frame_) return false;  // a one-frame timeline stands still
    enterFrame(next, false);
    return true;
}

// Timeline children are inserted among the other timeline children by depth; children added by code stay
// above the timeline's unless code moved them.
void Clip::insertByDepth(std::shared_ptr<DisplayObject> child, int depth) {
    int index = 0;
    for (int i = 0; i < numChildren(); ++i) {
        const DisplayObject* c = children_[i].get();
        // Children added by code have no depth to compare, so they are passed over. Depth 3 goes
        // to index 1 among timeline depths 1 and 5, an equal depth goes after those present, and
        // with no timeline children it goes to index 0.
        if (c->placement_ < 0) continue;
        if (c->timelineDepth_ > depth) {
            index = i;
            break;
        }
        index = i + 1;
    }
    DisplayObject* raw = child.get();
    addChildAt(std::move(child), index);
    raw->timelineDepth_ = depth;
}

void Clip::rebuildChildren(std::vector<std::shared_ptr<DisplayObject>>* created) {
    const auto& placements = def_->children;
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        // An alive slot means this placement's span has been entered and dealt with, not that its
        // object still exists.
        Placed& slot = placed_[i];
        bool inside = frame_ >= p.start && frame_ <= p.end;
        if (!inside) {
            if (slot.alive) {
                // Code may have removed the object or moved it to another parent; then it is left
                // where it is and only the slot is reset.
                if (auto o = slot.object.lock(); o && o->parent_ == this) removeChild(o.get());
                slot = {};
            }
            continue;
        }
        if (slot.alive) {
            // Still in its span: same object. One that code removed stays away until the span is left.
            auto o = slot.object.lock();
            if (o && o->parent_ == this && o->placement_ == int(i) && !o->transformByCode_)
                o->applyTimelineTransform(transformAt(p, frame_));
            continue;
        }
        // Set before the attempt, so a placement that cannot be made is not tried and logged again
        // on each frame of its span.
        slot.alive = true;
        Library* lib = libraryOr(library_);
        if (!lib) {
            logLine("Clip '" + linkageName() + "' places '" + p.symbol + "' but there is no library");
            continue;
        }
        auto child = lib->instantiate(p, transformAt(p, frame_), "Clip '" + linkageName() + "'");
        if (!child) continue;
        slot.object = child;
        if (created) created->push_back(child);
        insertByDepth(child, p.depth);
        // Must follow the insertion, because addChildAt resets the number to -1.
        child->placement_ = int(i);
    }
}

void Clip::buildHitArea() {
    // Frame 4 of a button describes where it can be hit; setButtonState keeps to frames 1 to 3, so
    // it is not shown as a state.
    if (def_->frames < 4) return;
    std::vector<std::pair<int, std::shared_ptr<DisplayObject>>> parts;
    Library* lib = libraryOr(library_);
    for (const Placement& p : def_->children) {
        if (p.start > 4 || p.end < 4) continue;
        auto def = lib ? lib->symbolShared(p.symbol) : nullptr;
        auto child = def ? lib->instantiate(def) : nullptr;
        if (!child) continue;
        child->applyTimelineTransform(transformAt(p, 4));
        parts.emplace_back(p.depth, std::move(child));
    }
    // hitArea_ then stays null, and hitsButtonArea falls back to the children shown at the time.
    if (parts.empty()) return;
    // The children are added in this order, lowest depth first; the stable sort keeps equal depths
    // as listed.
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    hitArea_ = makeContainer();
    for (auto& [depth, child] : parts) hitArea_->addChild(child);
}

void Clip::setEnabled(bool v) {
    enabled_ = v;
    // A disabled button goes back to its first frame; on other clips this call does nothing and
    // only the flag changes.
    if (!v) setButtonState(1);
}

void Clip::setButtonState(int state) {
    if (!isButton()) return;
    // State 3 on a button with two frames shows frame 2, and a one-frame button stays on 1.
    int frame = std::clamp(state, 1, std::min(3, std::max(1, def_->frames)));
    if (frame == frame_) return;
    // Sets the frame without enterFrame, so a change of button state leaves no script pending.
    frame_ = frame;
    rebuildChildren(nullptr);
    markChanged();
}

bool Clip::hitsButtonArea(Point local) const {
    if (hitArea_) return hitArea_->hitsShapeTree(local);
    for (auto it = children_.rbegin(); it != children_.rend(); ++it)
        if ((*it)->hitsShapeTree((*it)->matrix().inverted().apply(local))) return true;
    return hitsOwnShape(local);
}

// ---------------------------------------------------------------------------------------------------------
// TextField

TextField::TextField(const TextDef& def, Kind kind)
    : DisplayObject(kind),
      text_(def.text),
      format_(def.format),
      autoSize_(def.autoSize),
      wordWrap_(def.wordWrap),
      multiline_(def.multiline),
      selectable_(def.selectable),
      boxWidth_(def.width),
      boxHeight_(def.height),
      background_(def.background),
      border_(def.border) {
    relayout();
}

const TextField::Layout& TextField::layout() const {
    // Measured on first use and kept until changed() clears the flag, so whatever alters the text,
    // the format or the wrapping has to call it.
    if (!layout_.valid) {
        double wrap = wordWrap_ ? std::max(1.0, boxWidth_ - 2 * kTextGutter) : 0;
        TextMetrics m = measureText(text_, format_, wrap, multiline_);
        layout_ = {true, m.width, m.height, m.lineHeight, m.lines};
    }
    return layout_;
}

// Auto-size grows the box to the text: with word wrap only the height follows (the width is the wrap
// width); without it both follow, and the box keeps its left edge, centre or right edge.
void TextField::relayout() {
    if (autoSize_ == AutoSize::None) return;
    const Layout& l = layout();
    double h = l.height + 2 * kTextGutter;
    if (wordWrap_) {
        boxHeight_ = h;
        return;
    }
    double w = l.width + 2 * kTextGutter;
    // Uses the old width, so it must come before boxWidth_ is replaced. When a box 100 wide
    // shrinks to 60, a centred one moves right by 20 and a right-aligned one by 40.
    if (autoSize_ == AutoSize::Center) boxX_ += (boxWidth_ - w) / 2;
    if (autoSize_ == AutoSize::Right) boxX_ += boxWidth_ - w;
    boxWidth_ = w;
    boxHeight_ = h;
}

void TextField::changed() {
    // The order matters: relayout needs a fresh measurement, and the scroll limit depends on the
    // box height relayout may set.
    layout_.valid = false;
    relayout();
    scrollV_ = std::clamp(scrollV_, 1, maxScrollV());
    markChanged();
}

void TextField::setText(const std::string& t) {
    if (t == text_) return;
    text_ = t;
    changed();
}

void TextField::setFormat(const TextFormat& f) {
    format_ = f;
    changed();
}

void TextField::setAutoSize(AutoSize a) {
    if (a == autoSize_) return;
    autoSize_ = a;
    changed();
}

void TextField::setWordWrap(bool v) {
    if (v == wordWrap_) return;
    wordWrap_ = v;
    changed();
}

void TextField::setMultiline(bool v) {
    if (v == multiline_) return;
    multiline_ = v;
    changed();
}

void TextField::setScrollV(int v) {
    v = std::clamp(v, 1, maxScrollV());
    if (v == scrollV_) return;
    scrollV_ = v;
    markChanged();
}

int TextField::numLines() const { return std::max(1, layout().lines); }

int TextField::maxScrollV() const {
    const Layout& l = layout();
    // Part of a line does not count as shown. With no line height, all lines count as shown, which
    // avoids dividing by zero and leaves no scrolling.
    int shown = l.lineHeight > 0 ? int((boxHeight_ - 2 * kTextGutter) / l.lineHeight) : numLines();
    // The highest first line that still fills the box: 10 lines with 4 shown give 7. At least one
    // line counts as shown however low the box is.
    return std::max(1, numLines() - std::max(1, shown) + 1);
}

double TextField::textWidth() const { return layout().width; }
double TextField::textHeight() const { return layout().height; }

double TextField::width() const { return DisplayObject::width(); }
double TextField::height() const { return DisplayObject::height(); }

void TextField::setWidth(double w) {
    if (scaleX() == 0) return;
    // Resizes the box and not the scale, so the letters are not stretched: 100 at scale 2 makes a
    // box 50 wide. With auto-size on and no word wrap, changed() at once sets the width back to
    // fit the text.
    boxWidth_ = std::max(0.0, w / std::fabs(scaleX()));
    changed();
}

void TextField::setHeight(double h) {
    if (scaleY() == 0) return;
    boxHeight_ = std::max(0.0, h / std::fabs(scaleY()));
    changed();
}

Rect TextField::ownBounds(bool withStroke) const {
    // The box counts even when the text is empty. Its left edge may differ from 0, since auto-size
    // shifts it.
    return Rect{boxX_, 0, boxWidth_, boxHeight_}.united(DisplayObject::ownBounds(withStroke));
}

bool TextField::hitsOwnShape(Point local) const {
    return insideRect({boxX_, 0, boxWidth_, boxHeight_}, local) || DisplayObject::hitsOwnShape(local);
}

// ---------------------------------------------------------------------------------------------------------
// Code-made objects

std::shared_ptr<Clip> makeClip(int frames) {
    auto c = std::make_shared<Clip>(emptyClipDef(frames), nullptr);
    // Named at once, so addChildAt later finds a name and keeps it.
    assignInstanceName(*c);
    return c;
}

std::shared_ptr<Container> makeContainer() {
    auto c = std::make_shared<Container>();
    assignInstanceName(*c);
    return c;
}

std::shared_ptr<Shape> makeShape() {
    auto s = std::make_shared<Shape>();
    assignInstanceName(*s);
    return s;
}

std::shared_ptr<TextField> makeTextField(const TextDef& def) {
    auto t = std::make_shared<TextField>(def);
    assignInstanceName(*t);
    return t;
}

}  // namespace rt
