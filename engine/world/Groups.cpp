/*
 * Keeps the engine's scene groups and item families, both found by a linear search on the exact
 * name. A scene group comes into being when AddSceneToGroup first mentions it, while item families
 * are made by an explicit AddFamily after a failed search. ApplyFamilies copies group IDs into the
 * scenes themselves, so it has to run once the scenes exist and the groups are filled.
 */
#include "engine/world/Groups.h"

#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/world/Scene.h"

void objSceneGroup::AddScene(const std::string& sceneName) {
    nScenes = Scenes.Add(sceneName);
    // Only the addition that brings the count to 1 sets the current scene; later ones leave it
    // alone.
    if (nScenes == 1) CurrentScene = sceneName;
}

bool objSceneGroup::HasScene(const std::string& sceneName) const {
    for (const std::string& name : Scenes)
        if (name == sceneName) return true;
    return false;
}

void objSceneGroup::AssignGroup() const {
    // Names without a scene are skipped. A scene listed in two groups keeps the ID of the group
    // assigned last.
    for (const std::string& name : Scenes)
        if (objScene* scene = FindScene(name)) scene->SceneFamily = ID;
}

void objSceneGroup::SetCurrentScene(const std::string& sceneName) {
    // Must be copied before the next line overwrites it. Setting the same scene twice makes both
    // fields equal.
    PreviousScene = CurrentScene;
    CurrentScene = sceneName;
}

void AddSceneToGroup(const std::string& groupID, const std::string& sceneName) {
    objSceneGroup* group = FindFamily(groupID);
    if (!group) {
        Engine& e = engine();
        group = e.SceneGroups.Emplace(groupID);
        e.nSceneGroups = e.SceneGroups.Count();
    }
    group->AddScene(sceneName);
}

objSceneGroup* FindFamily(const std::string& groupID) {
    for (objSceneGroup* group : engine().SceneGroups)
        if (group->ID == groupID) return group;
    return nullptr;
}

objSceneGroup* FindFamilyOfScene(const std::string& sceneName) {
    for (objSceneGroup* group : engine().SceneGroups)
        if (group->HasScene(sceneName)) return group;
    return nullptr;
}

std::optional<std::string> GetFamilyScene(const std::string& groupID) {
    objSceneGroup* group = FindFamily(groupID);
    // Only an unknown group is logged; a known group with no scenes gives nullopt silently.
    if (!group) {
        WriteLog("No existe la familia:" + groupID);
        return std::nullopt;
    }
    return group->GetCurrentScene();
}

void ApplyFamilies() {
    for (objSceneGroup* group : engine().SceneGroups) group->AssignGroup();
}

objFamily* FindItemFamily(const std::string& name) {
    for (objFamily* family : engine().ItemFamilies)
        if (family->Name == name) return family;
    return nullptr;
}

objFamily* AddFamily(const std::string& name) {
    Engine& e = engine();
    // Does not look for an existing family of that name, so callers search first, as JoinFamily
    // does.
    objFamily* family = e.ItemFamilies.Emplace(name);
    e.nItemFamilies = e.ItemFamilies.Count();
    // Num is the 1-based registration position: the third family gets 3.
    family->Num = e.nItemFamilies;
    return family;
}
