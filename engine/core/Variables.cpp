/*
 * Resolves variable references and root paths inside content texts, and keeps the list of actions
 * that conditions test. The state lives in the engine object: two parallel lists hold variable
 * names and values, and another list holds the actions. ExpandVars looks names up through
 * GetDynamicVar and may turn the result into an object under the root. Adding or removing an
 * action ends by refreshing the current scene, while CheckConditions only reads the list.
 */
#include "engine/core/Variables.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/Conditions.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Services.h"

namespace {

const std::string kRootPrefix = "Main.Root.";

// Empty parts are passed on too: "A;" calls fn with "A" and then with "", so each callback has to
// cope with an empty name.
template <class Fn>
void ForEachPart(const std::string& list, char sep, Fn fn) {
    size_t start = 0;
    for (;;) {
        size_t at = list.find(sep, start);
        fn(list.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return;
        start = at + 1;
    }
}

// The object under the root named by the rest of a "Main.Root." text (children by name only).
rt::Value RootPath(const std::string& text) {
    auto& root = document().Root;
    if (!root) return {};
    return eval(rt::Value(std::static_pointer_cast<rt::DisplayObject>(root)), text.substr(kRootPrefix.size()));
}

rt::Value ResolveIfRootPath(const rt::Value& v) {
    return v.isText() && StartsWith(v.asText(), kRootPrefix) ? RootPath(v.asText()) : v;
}

// Rebuilds a text with every "<NAME>" replaced by its value, innermost references first; a ">" that no
// "<" opened and a "<" that no ">" closes are kept.
std::string ExpandEmbedded(const std::string& s) {
    // Each open "<" has its own entry collecting the name. With C = "1" and B1 = "x", "A<B<C>>"
    // first turns the inner part into "1", which completes the name "B1", and ends as "Ax". The
    // stack is shared through the engine, so nothing called from this loop may expand another
    // text.
    auto& stack = engine().ExpandStack;
    stack.clear();
    std::string out;
    for (char c : s) {
        if (c == '<') {
            stack.emplace_back();
        } else if (c == '>' && !stack.empty()) {
            rt::Value v = GetDynamicVar(stack.back(), false);
            stack.pop_back();
            std::string text = v.isUnset() ? "undefined" : ToText(v);
            (stack.empty() ? out : stack.back()) += text;
        } else {
            (stack.empty() ? out : stack.back()) += c;
        }
    }
    // Unclosed references stay as they were written.
    std::string tail;
    for (const auto& open : stack) tail += "<" + open;
    stack.clear();
    return out + tail;
}

void RefreshCostumes() {
    objScene* scene = engine().curScene;
    if (!scene) return;
    scene->RefreshDisfraces("SCENE");
    RefreshSceneCharacterCostumes();
}

}  // namespace

// The name is expanded but the value is not: with X = "Y", setting "<X>" writes the variable Y.
// Values are kept as text, so the number 5 reads back as "5".
void SetDynamicVar(const rt::Value& name, const rt::Value& value) {
    std::string key = ToText(ExpandVars(name));
    std::string text = ToText(value);
    Engine& e = engine();
    if (int at = FindDynamicVar(key)) {
        e.DynamicVarsValue.Set(at, text);
        return;
    }
    e.DynamicVars.Add(key);
    e.DynamicVarsValue.Set(e.DynamicVars.Count(), text);
    // FindDynamicVar scans only up to this count, so it is raised once both lists hold the new
    // entry.
    e.nDynamicVars = e.DynamicVars.Count();
}

int FindDynamicVar(const std::string& name) {
    const Engine& e = engine();
    for (int i = 1; i <= e.nDynamicVars; ++i)
        if (e.DynamicVars[i] == name) return i;
    return 0;
}

rt::Value GetDynamicVar(const std::string& name, bool warn) {
    // Answered before the list is searched, so a stored variable of this name is never read.
    if (name == "DRAGGED_ITEM") {
        objItem* dragged = Inventario::LastItemDragged;
        return dragged ? rt::Value(dragged->ID) : rt::Value();
    }
    if (int at = FindDynamicVar(name)) return rt::Value(engine().DynamicVarsValue[at]);
    if (warn && !name.empty()) WriteLog("WARNING!!!!!!!!!! La variable dinamica: " + name + " no existe");
    return {};
}

rt::Value ExpandVars(const rt::Value& value) {
    if (!value.isText()) return value;
    const std::string& s = value.asText();
    bool opens = s.find('<') != std::string::npos, closes = s.find('>') != std::string::npos;
    bool whole = s.size() >= 2 && s.front() == '<' && s.back() == '>' &&
                 std::count(s.begin(), s.end(), '<') == 1;
    // A single whole reference skips the text rebuild, so a missing variable stays unset here
    // instead of becoming the text "undefined".
    if (whole) return ResolveIfRootPath(GetDynamicVar(s.substr(1, s.size() - 2), false));
    if ((!s.empty() && s.front() == '<') || (opens && closes)) {
        std::string rebuilt = ExpandEmbedded(s);
        return StartsWith(rebuilt, kRootPrefix) ? RootPath(rebuilt) : rt::Value(rebuilt);
    }
    // A lone bracket, as in "a > b", is ordinary text and comes back unchanged.
    if (opens || closes) return value;
    if (!s.empty() && s.front() == '*') return ResolveIfRootPath(GetDynamicVar(s.substr(1), true));
    if (StartsWith(s, kRootPrefix)) return RootPath(s);
    return value;
}

std::string DotsToSlashes(const std::string& path) {
    std::string out = path;
    std::replace(out.begin(), out.end(), '.', '/');
    return out;
}

void AddAction(const std::string& name) {
    Engine& e = engine();
    // No content can ask for a nameless action; a blank one would only grow the list and the saved game.
    if (name.empty()) return;
    // A name that an event task claims is recorded on that task and not in the list, so HasAction
    // stays false for it. A name already listed marks no task.
    if (!HasAction(name) && !MarkEventAction(name)) {
        e.Actions.push_back(name);
        e.nActions = static_cast<int>(e.Actions.size());
    }
    RefreshCostumes();
}

// Entries are blanked, not erased, so the other actions keep their positions and nActions stays
// valid. HasAction refuses empty names, so a blanked entry never matches.
void RemoveAction(const std::string& name) {
    for (auto& action : engine().Actions)
        if (action == name) action.clear();
    RefreshCostumes();
}

bool HasAction(const std::string& name) {
    if (name.empty()) return false;
    const auto& actions = engine().Actions;
    return std::find(actions.begin(), actions.end(), name) != actions.end();
}

void AddActions(const std::string& list) {
    if (list.empty()) return;
    ForEachPart(list, ';', [](const std::string& name) { AddAction(name); });
}

void RemoveActions(const std::string& list) {
    if (list.empty()) return;
    ForEachPart(list, ';', [](const std::string& name) { RemoveAction(name); });
}

// The first match ends the search, and a task's enable action is tested before its disable action,
// so one call sets at most one flag.
bool MarkEventAction(const std::string& name) {
    // An empty name would match every event without an enable or disable action.
    if (name.empty()) return false;
    const Engine& e = engine();
    for (int s = 1; s <= e.nEventScenes; ++s) {
        objScene* scene = e.EventScenes[s];
        if (!scene) continue;
        for (int t = 1; t <= scene->nEventTasks; ++t) {
            objTask* task = scene->EventTasks[t];
            if (!task) continue;
            if (task->EnableAction == name) {
                task->HasEnableAction = true;
                return true;
            }
            if (task->DisableAction == name) {
                task->HasDisableAction = true;
                return true;
            }
        }
    }
    return false;
}

// All parts must hold: "KEY;DONTHAVE@DOOR" needs KEY in the list and DOOR absent. A part without
// "@" means HAVE, and a part with another key has no effect. Values are upper-cased while
// HasAction compares exactly, so only actions stored in upper case can match.
bool CheckConditions(const std::string& conditions) {
    if (conditions.empty()) return true;
    bool holds = true;
    ForEachPart(conditions, ';', [&](const std::string& part) {
        if (!holds) return;
        size_t at = part.find('@');
        std::string key = at == std::string::npos ? "HAVE" : part.substr(0, at);
        std::string value = at == std::string::npos ? part : part.substr(at + 1);
        if (key == "HAVE") holds = HasAction(UpperCase(value));
        else if (key == "DONTHAVE") holds = !HasAction(UpperCase(value));
    });
    return holds;
}

std::string RandomDigits(int length, bool unique, bool allowZero) {
    // Only nine digits exist in either range, so a longer unique text could never be completed.
    if (unique) length = std::min(length, 9);
    auto& random = rt::services().random;
    std::string out;
    if (!random) return out;
    while (static_cast<int>(out.size()) < length) {
        double r = random->next();
        // A draw of 0.5 gives floor(4.5) = 4, hence '4' when zero is allowed and '5' when it is
        // not.
        char digit = static_cast<char>('0' + static_cast<int>(std::floor(r * 9)) + (allowZero ? 0 : 1));
        if (unique && out.find(digit) != std::string::npos) continue;
        out += digit;
    }
    return out;
}
