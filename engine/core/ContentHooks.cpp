/*
 * Calls content code by name: a function registered in a table is tried first, then an operation
 * of the same name on the root clip. Hooks and room builders have separate tables, so one name can
 * stand in both. SceneBuilderName turns a scene's name into the one its builder is looked up by.
 */
#include "engine/core/ContentHooks.h"

#include <unordered_map>

#include "engine/core/Document.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "platform/Display.h"

namespace {

struct Hooks {
    std::unordered_map<std::string, ContentHook> hooks;
    std::unordered_map<std::string, ContentHook> builders;
};

Hooks& registry() {
    static Hooks h;
    return h;
}

// The root clip's operation of that name, when the document carries one.
bool CallRootOperation(const std::string& name) {
    rt::Clip* root = document().Root.get();
    if (!root || !root->hasOperation(name)) return false;
    root->callOperation(name);
    return true;
}

bool CallFrom(const std::unordered_map<std::string, ContentHook>& table, const std::string& name) {
    auto it = table.find(name);
    // An empty function counts as not registered and falls through to the root clip.
    if (it != table.end() && it->second) {
        it->second();
        return true;
    }
    return CallRootOperation(name);
}

}  // namespace

void RegisterContentHook(const std::string& name, ContentHook hook) { registry().hooks[name] = std::move(hook); }

void RegisterRoomBuilder(const std::string& name, ContentHook builder) {
    registry().builders[name] = std::move(builder);
}

void ClearContentHooks() {
    registry().hooks.clear();
    registry().builders.clear();
}

bool CallContentHook(const std::string& name) { return CallFrom(registry().hooks, name); }

bool RunRoomBuilder(const std::string& name) { return CallFrom(registry().builders, name); }

std::string SceneBuilderName(const std::string& sceneName) {
    std::string middle;
    // Searching from 1 requires something before "_ROOM". This test comes before the "CUARTO_"
    // one, so "CUARTO_A_ROOM" gives "SF_Cuarto_a_roomTasks"; an empty name gives "SF_Tasks".
    if (sceneName.find("_ROOM", 1) != std::string::npos) {
        middle = sceneName.substr(0, 1) + LowerCase(sceneName.substr(1));
    } else if (sceneName.find("CUARTO_") != std::string::npos) {
        middle = CamelCaseName(sceneName);
    } else if (!sceneName.empty()) {
        middle = sceneName.substr(0, 1) + LowerCase(sceneName.substr(1));
    }
    return "SF_" + middle + "Tasks";
}
