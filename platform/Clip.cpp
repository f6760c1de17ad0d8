#include "platform/Display.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/Library.h"
#include "platform/LogSink.h"

namespace rt {

Behaviour::~Behaviour() = default;

namespace {
// Nested gotos (a frame script that sends a clip elsewhere, whose script does the same...) stop here.
constexpr int kMaxGotoDepth = 32;
int gotoDepth = 0;

struct GotoGuard {
    GotoGuard() { ++gotoDepth; }
    ~GotoGuard() { --gotoDepth; }
};

std::shared_ptr<const SymbolDef> emptyClipDef(int frames) {
    auto d = std::make_shared<SymbolDef>();
    d->kind = SymbolKind::Clip;
    d->frames = std::max(1, frames);
    return d;
}

double lerp(double a, double b, double t) { return a + (b - a) * t; }

// The placement's transform at an absolute frame: its last keyframe at or before the frame, tweened
// linearly toward the next keyframe when that keyframe asks for it (rotation the short way round).
Transform transformAt(const Placement& p, int frame) {
    if (p.keys.empty()) return {};
    size_t k = 0;
    while (k + 1 < p.keys.size() && p.keys[k + 1].frame <= frame) ++k;
    const Keyframe& a = p.keys[k];
    if (!a.tween || k + 1 >= p.keys.size() || frame <= a.frame) return a.transform;
    const Keyframe& b = p.keys[k + 1];
    double t = double(frame - a.frame) / double(b.frame - a.frame);
    double dr = std::fmod(b.transform.rotation - a.transform.rotation, 360.0);
    if (dr > 180) dr -= 360;
    if (dr < -180) dr += 360;
    return {lerp(a.transform.x, b.transform.x, t),           lerp(a.transform.y, b.transform.y, t),
            lerp(a.transform.scaleX, b.transform.scaleX, t), lerp(a.transform.scaleY, b.transform.scaleY, t),
            a.transform.rotation + dr * t,                   lerp(a.transform.alpha, b.transform.alpha, t)};
}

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
    placed_.resize(def_->children.size());
    if (kind == Kind::Button) {
        playing_ = false;
        scriptPending_ = false;
        buildHitArea();
    }
    rebuildChildren(nullptr);
}

Clip::~Clip() = default;

const std::string& Clip::linkageName() const { return def_->linkage; }

const TimelineScene* Clip::currentScene() const {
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
int Clip::currentFrame() const { return frame_ - sceneStart() + 1; }

std::string Clip::currentLabel() const {
    const FrameLabel* best = nullptr;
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
    playing_ = false;
    return frame_ < sceneEnd() && gotoFrame(frame_ + 1, false);
}

bool Clip::prevFrame() {
    playing_ = false;
    return frame_ > sceneStart() && gotoFrame(frame_ - 1, false);
}

void Clip::addFrameScript(int frame, std::function<void()> fn) {
    if (frame < 1 || frame > def_->frames) {
        logLine("Frame script for frame " + std::to_string(frame) + " of '" + linkageName() + "' ignored: it has " +
                std::to_string(def_->frames) + " frames");
        return;
    }
    if (scripts_.size() < size_t(frame)) scripts_.resize(frame);
    scripts_[frame - 1] = std::move(fn);
}

void Clip::setBehaviour(std::unique_ptr<Behaviour> b) {
    behaviour_ = std::move(b);
    if (behaviour_) behaviour_->bind(*this);
}

void Clip::enterFrame(int absoluteFrame, bool runScriptNow) {
    frame_ = absoluteFrame;
    fresh_ = false;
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
    return scriptPending_ && size_t(frame_) <= scripts_.size() && scripts_[frame_ - 1];
}

bool Clip::takeFresh() {
    bool was = fresh_;
    fresh_ = false;
    return was;
}

void Clip::runPendingScript() {
    if (!scriptPending_) return;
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
    int next = frame_ + 1 > sceneEnd() ? sceneStart() : frame_ + 1;
    if (next == frame_) return false;  // a one-frame timeline stands still
    enterFrame(next, false);
    return true;
}

// Timeline children are inserted among the other timeline children by depth: each before the first one
// deeper than it, or after the last; children added by code stay above the timeline's unless code moved
// them. Those leaving are taken out first, and all that enter are placed in one pass (sorted, with the
// place found by binary search), so that a clip of many placements is built in O(n log n).
void Clip::placeByDepth(std::vector<std::pair<int, std::shared_ptr<DisplayObject>>>& entering) {
    if (entering.empty()) return;
    // The largest depth among the timeline children up to each of them, in child order.
    std::vector<int> timeline, deepest;
    for (int i = 0; i < numChildren(); ++i) {
        const DisplayObject* c = children_[i].get();
        if (c->placement_ < 0) continue;
        timeline.push_back(i);
        deepest.push_back(deepest.empty() ? c->timelineDepth_ : std::max(deepest.back(), c->timelineDepth_));
    }
    const int afterTimeline = timeline.empty() ? 0 : timeline.back() + 1;
    // The child index each entering child goes before, then one merge.
    std::vector<std::pair<int, size_t>> order;  // (index, entering position)
    order.reserve(entering.size());
    for (size_t k = 0; k < entering.size(); ++k) {
        auto deeper = std::upper_bound(deepest.begin(), deepest.end(), entering[k].first);
        order.emplace_back(deeper == deepest.end() ? afterTimeline : timeline[deeper - deepest.begin()], k);
    }
    std::stable_sort(order.begin(), order.end(), [&](const auto& a, const auto& b) {
        return a.first != b.first ? a.first < b.first : entering[a.second].first < entering[b.second].first;
    });
    std::vector<std::shared_ptr<DisplayObject>> merged;
    merged.reserve(children_.size() + entering.size());
    size_t next = 0;
    for (int i = 0; i <= numChildren(); ++i) {
        for (; next < order.size() && order[next].first == i; ++next) merged.push_back(std::move(entering[order[next].second].second));
        if (i < numChildren()) merged.push_back(std::move(children_[i]));
    }
    children_ = std::move(merged);
    markChanged();
}

void Clip::rebuildChildren(std::vector<std::shared_ptr<DisplayObject>>* created) {
    const auto& placements = def_->children;
    bool left = false;
    std::vector<std::pair<int, std::shared_ptr<DisplayObject>>> entering;  // (depth, child)
    for (size_t i = 0; i < placements.size(); ++i) {
        const Placement& p = placements[i];
        Placed& slot = placed_[i];
        bool inside = frame_ >= p.start && frame_ <= p.end;
        if (!inside) {
            if (slot.alive) {
                if (auto o = slot.object.lock(); o && o->parent_ == this) {
                    o->parent_ = nullptr;  // taken out of the list below, all at once
                    left = true;
                }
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
        assignInstanceName(*child);
        child->parent_ = this;
        child->placement_ = int(i);
        child->timelineDepth_ = p.depth;
        entering.emplace_back(p.depth, std::move(child));
    }
    if (left) {
        std::erase_if(children_, [this](const std::shared_ptr<DisplayObject>& c) { return c->parent_ != this; });
        markChanged();
    }
    placeByDepth(entering);
}

void Clip::buildHitArea() {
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
    if (parts.empty()) return;
    std::stable_sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    hitArea_ = makeContainer();
    for (auto& [depth, child] : parts) hitArea_->addChild(child);
}

void Clip::setEnabled(bool v) {
    enabled_ = v;
    if (!v) setButtonState(1);
}

void Clip::setButtonState(int state) {
    if (!isButton()) return;
    int frame = std::clamp(state, 1, std::min(3, std::max(1, def_->frames)));
    if (frame == frame_) return;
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

std::shared_ptr<Clip> makeClip(int frames) {
    auto c = std::make_shared<Clip>(emptyClipDef(frames), nullptr);
    assignInstanceName(*c);
    return c;
}

}  // namespace rt
