#pragma once
// Small helpers shared by the performers of the animation, scene, event, sound, character and outside
// families: clip look-ups by path and the depth-sort request.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>

#include "engine/core/ClipUtils.h"
#include "engine/core/Values.h"
#include "platform/Display.h"
#include "platform/Value.h"

class objTask;

namespace tasks {

// The shared clip behind a display object that is a clip, else null.
inline std::shared_ptr<rt::Clip> ClipPtrOf(rt::DisplayObject* obj) {
    if (!obj || !obj->asClip()) return nullptr;
    return std::static_pointer_cast<rt::Clip>(obj->self());
}

// A task field with its variables expanded, as text; "" for an unset field or one that expands to nothing.
std::string ExpandedText(const rt::Value& v);

// The clip at a path from the root clip, else from the current scene's clip; null when neither has it.
rt::DisplayObject* FindMovie(const std::string& path);
// The same, from the root clip, else from the given scene clip.
rt::DisplayObject* FindMovieFrom(const std::string& path, rt::DisplayObject* sceneClip);

// Sets CheckVisibilityEnterFrame when the task asks for a depth sort.
void RequestDepthSort(const objTask& task);

}  // namespace tasks
