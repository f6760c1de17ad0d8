/*
 * Feeds scripted input to the stage before a tick and writes the requested pictures and tree dumps
 * after it. The host calls beforeTick and then afterTick with the same rising frame number, as the
 * taps noted in the first call go into the dump written by the second. Input reaches the stage
 * only through its event queue. Dumps and tap lookups walk the display tree recursively and build
 * the same slash-separated paths, so a tap's path can be matched with an entry of the dump.
 */
#include "platform/HostScript.h"

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/LogSink.h"
#include "platform/Renderer.h"
#include "platform/Stage.h"

namespace rt {

namespace {

void queuePointer(Stage& stage, InputEvent::Type type, double x, double y) {
    InputEvent e;
    e.type = type;
    e.x = x;
    e.y = y;
    stage.queueInput(e);
}

// The ctrl mark is set only on the press of Control itself, not on its release or on other keys.
void queueKey(Stage& stage, InputEvent::Type type, int code) {
    InputEvent e;
    e.type = type;
    e.keyCode = code;
    e.ctrl = code == keys::Control && type == InputEvent::Type::KeyDown;
    stage.queueInput(e);
}

// Adds the object before its children, so a parent stands ahead of its subtree in the flat list.
// The path is kept apart from the entry because the entry is moved away before the recursion needs
// it.
void dumpObject(const DisplayObject& object, const std::string& parentPath, nlohmann::json& out) {
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + object.name();
    Rect b = object.getBounds(nullptr);
    nlohmann::json entry = {
        {"path", path},
        {"kind", kindName(object.kind())},
        {"visible", object.visible()},
        {"alpha", object.alpha()},
        {"x", object.x()},
        {"y", object.y()},
        {"scaleX", object.scaleX()},
        {"scaleY", object.scaleY()},
        {"bounds", {{"x", b.x}, {"y", b.y}, {"width", b.width}, {"height", b.height}}},
    };
    if (const Clip* clip = object.asClip()) {
        entry["frame"] = clip->currentFrame();
        entry["totalFrames"] = clip->totalFrames();
        entry["label"] = clip->currentLabel();
        entry["playing"] = clip->isPlaying();
    }
    if (const TextField* text = object.asTextField()) entry["text"] = text->text();
    out.push_back(std::move(entry));
    if (const Container* container = object.asContainer())
        for (const auto& child : container->children()) dumpObject(*child, path, out);
}

// The path of the topmost object drawn under a stage point, as the player sees it: hidden and transparent
// objects, masks and what a mask leaves out are not seen; pointer switches play no part. "" when nothing is.
std::string shownAt(const DisplayObject& o, Point parentPoint, Point stagePoint, const std::string& parentPath) {
    // Returning here drops the whole subtree, so a visible child of a hidden parent is not
    // reported either.
    if (!o.visible() || o.isMask() || o.alpha() <= 0) return "";
    if (o.mask() && !o.mask()->hitTestPoint(stagePoint.x, stagePoint.y, true)) return "";
    const std::string path = (parentPath.empty() ? "" : parentPath + "/") + o.name();
    // Takes the point from the parent's coordinates into the object's own: under a matrix that
    // only shifts x by 100, x 130 becomes 30. The stage point is passed down unchanged because the
    // mask test above needs it.
    const Point p = o.matrix().inverted().apply(parentPoint);
    if (const Container* c = o.asContainer()) {
        const auto& kids = c->children();
        // Later children are drawn over earlier ones, so the search runs from the back and the
        // first hit is the topmost. The object's own shape lies under its children and is tried
        // last.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
            std::string hit = shownAt(**it, p, stagePoint, path);
            if (!hit.empty()) return hit;
        }
    }
    return o.hitsOwnShape(p) ? path : "";
}

// For the stage's direct children the parent point and the stage point are the same, so both start
// as `at`.
std::string shownAt(const Stage& stage, Point at) {
    const auto& kids = stage.children();
    for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
        std::string hit = shownAt(**it, at, at, "");
        if (!hit.empty()) return hit;
    }
    return "";
}

// The writer names the file and the reason of a failure.
bool writeOutput(const FrameOutput& out, const std::function<bool(const std::string&)>& write) {
    // An error in making the folders is not looked at here, because the write that follows then
    // fails and gives the result.
    std::error_code ec;
    auto dir = std::filesystem::path(out.file).parent_path();
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    return write(out.file);
}

}  // namespace

void HostScript::beforeTick(Stage& stage, uint64_t frame) {
    // Releases go out before this frame's input: with the same key scripted at frames 3 and 4,
    // frame 4 queues the release and then the new press.
    for (int code : releaseKeys_) queueKey(stage, InputEvent::Type::KeyUp, code);
    releaseKeys_.clear();

    taps_.clear();
    const auto& input = options_.input;
    // nextInput_ only moves forward, so each event is handled once and frames must be passed in
    // rising order.
    for (; nextInput_ < input.size() && input[nextInput_].frame <= frame; ++nextInput_) {
        const ScriptedInput& e = input[nextInput_];
        if (e.frame < frame) continue;  // a frame that was never run (cannot happen with sorted input)
        switch (e.type) {
        case ScriptedInput::Type::Tap:
            // The path is looked up before the tick, since handling the tap may change what is on
            // screen.
            taps_.push_back({e.x, e.y, shownAt(stage, {e.x, e.y})});
            queuePointer(stage, InputEvent::Type::PointerDown, e.x, e.y);
            queuePointer(stage, InputEvent::Type::PointerUp, e.x, e.y);
            break;
        case ScriptedInput::Type::Down: queuePointer(stage, InputEvent::Type::PointerDown, e.x, e.y); break;
        case ScriptedInput::Type::Up: queuePointer(stage, InputEvent::Type::PointerUp, e.x, e.y); break;
        case ScriptedInput::Type::Key:
            queueKey(stage, InputEvent::Type::KeyDown, e.keyCode);
            // Kept for the next call, which queues the release.
            releaseKeys_.push_back(e.keyCode);
            break;
        case ScriptedInput::Type::Back:
        case ScriptedInput::Type::Deactivate:
        case ScriptedInput::Type::Activate: {
            InputEvent event;
            event.type = e.type == ScriptedInput::Type::Back         ? InputEvent::Type::Back
                       : e.type == ScriptedInput::Type::Deactivate ? InputEvent::Type::Deactivate
                                                                    : InputEvent::Type::Activate;
            stage.queueInput(event);
            break;
        }
        }
    }
}

bool HostScript::needsPicture(uint64_t frame) const {
    for (const auto& s : options_.screenshots)
        if (s.frame == frame) return true;
    return false;
}

bool HostScript::afterTick(const Stage& stage, uint64_t frame, const Renderer* picture) {
    // Below, each write comes before "&& ok", so an earlier failure does not skip the outputs that
    // remain.
    bool ok = true;
    for (const auto& s : options_.screenshots)
        if (s.frame == frame)
            ok = writeOutput(s, [&](const std::string& file) {
                     if (picture) return picture->savePng(file);
                     logWriteFailure("host", file, "no picture to write");  // a window minimised from the start
                     return false;
                 }) && ok;
    for (const auto& d : options_.treeDumps)
        if (d.frame == frame) {
            std::string json;
            ok = writeOutput(d, [&](const std::string& file) {
                     if (json.empty()) json = dumpDisplayTree(stage, taps_);
                     return writeFileReported("host", file, json);
                 }) && ok;
        }
    return ok;
}

// The stage itself gets no entry; paths begin at its direct children. nlohmann::json sorts object
// keys by default, so the file lists frame, objects, stage and taps in that order, not as written
// here.
std::string dumpDisplayTree(const Stage& stage, const std::vector<TapSeen>& taps) {
    nlohmann::json objects = nlohmann::json::array();
    for (const auto& child : stage.children()) dumpObject(*child, "", objects);
    nlohmann::json tapped = nlohmann::json::array();
    for (const TapSeen& t : taps) tapped.push_back({{"x", t.x}, {"y", t.y}, {"shown", t.shown}});
    nlohmann::json doc = {
        {"frame", stage.frameCount()},
        {"stage", {{"width", stage.stageWidth()}, {"height", stage.stageHeight()}, {"frameRate", stage.frameRate()}}},
        {"taps", std::move(tapped)},
        {"objects", std::move(objects)},
    };
    // Texts come from the art and the game; a broken byte must not stop the dump.
    return doc.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

}  // namespace rt
