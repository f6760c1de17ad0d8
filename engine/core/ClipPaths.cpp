/*
 * Turns a textual path into a display object by walking child names one level at a time. eval and
 * EvalClip share Resolve, which picks the starting point from the first names and may start once
 * more from the current scene's clip. getURL stands apart and passes an address to the web
 * service, if there is one.
 */
#include "engine/core/ClipPaths.h"

#include <vector>

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Services.h"
#include "platform/Web.h"

namespace {

// A slash wins over a dot: "a/b.c" gives "a" and "b.c", while "a.b" has no slash and is split at
// the dot.
std::vector<std::string> PathParts(const std::string& path) {
    auto parts = Split(path, '/');
    return parts.size() == 1 ? Split(path, '.') : parts;
}

rt::DisplayObject* CurrentSceneClip() {
    objScene* scene = engine().curScene;
    return scene ? scene->Movie.get() : nullptr;
}

rt::DisplayObject* Resolve(rt::DisplayObject* context, const std::string& path, bool showLog) {
    auto parts = PathParts(path);
    rt::DisplayObject* root = document().Root.get();
    rt::DisplayObject* current = nullptr;
    size_t first = 0;
    if (parts[0] == "_root") {
        current = root;
        first = 1;
    } else if (parts.size() >= 2 && parts[0] == "Main" && parts[1] == "Root") {
        current = root;
        first = 2;
    } else {
        if (!context || !context->asContainer()) return nullptr;
        // The first name is only tested here and is looked up again in the loop; when the context
        // has no such child, the walk starts at the root.
        current = ChildOf(context, parts[0]) ? context : root;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        if (!current || !current->asContainer()) {
            rt::DisplayObject* sceneClip = CurrentSceneClip();
            // The retry passes the scene clip as the context, so this name test ends it the second
            // time. A missing last name does not get here: the loop is over and null is returned
            // without a retry.
            if (!sceneClip || (context && context->name() == sceneClip->name())) return nullptr;
            if (showLog) WriteLog("eval: se reintenta " + path + " desde la escena actual");
            return Resolve(sceneClip, path, showLog);
        }
        current = ChildOf(current, parts[i]);
    }
    return current;
}

}  // namespace

rt::Value eval(const rt::Value& context, const rt::Value& path, bool showLog) {
    if (!path.isText()) return path;
    auto ctx = context.asDisplay();
    rt::DisplayObject* found = Resolve(ctx.get(), path.asText(), showLog);
    return found ? rt::Value(found->self()) : rt::Value();
}

rt::DisplayObject* EvalClip(rt::DisplayObject* context, const std::string& path) {
    return Resolve(context, path, false);
}

namespace Web {
void getURL(const std::string& address, const std::string& window) {
    auto& web = rt::services().web;
    if (!web) return;
    web->open(address, window);  // the opener refuses anything but http and https with its own log line
}
}  // namespace Web
