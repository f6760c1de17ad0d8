#pragma once
// Clip paths and web links. A clip path is names of nested clips joined by "/" (or by "." when it holds
// no "/"), resolved from a context clip, from the root ("_root") or from the document ("Main.Root").
// Resolution only walks display children by name; it never calls anything.
#include <string>

#include "platform/Value.h"

namespace rt {
class DisplayObject;
}

// The object a path names, or unset. A path that is not a text comes back unchanged. When a step in the
// middle fails, the path is resolved once more from the current scene's clip (unless the context is it).
rt::Value eval(const rt::Value& context, const rt::Value& path, bool showLog = false);
// The same for a text path; null when nothing is found.
rt::DisplayObject* EvalClip(rt::DisplayObject* context, const std::string& path);

// Opens an address in the named browser window through the runtime's safe opener; failures are ignored.
namespace Web {
void getURL(const std::string& address, const std::string& window = "_blank");
}
