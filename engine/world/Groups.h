#pragma once
// Scene groups (a named set of scenes remembering which was current last) and item families (counts of
// the items naming a family and of their additions to the inventory). Neither is kept in the saved game.
#include <optional>
#include <string>

#include "engine/core/Registry.h"

class objSceneGroup {
public:
    explicit objSceneGroup(const std::string& ID) : ID(ID) {}
    std::string ID;
    List1<std::string> Scenes;
    int nScenes = 0;
    std::optional<std::string> CurrentScene;   // the first scene added until changed
    std::optional<std::string> PreviousScene;
    void AddScene(const std::string& sceneName);
    bool HasScene(const std::string& sceneName) const;
    // Gives every member scene that exists this group as its SceneFamily.
    void AssignGroup() const;
    void SetCurrentScene(const std::string& sceneName);
    std::optional<std::string> GetCurrentScene() const { return CurrentScene; }
};

class objFamily {
public:
    explicit objFamily(const std::string& Name) : Name(Name) {}
    std::string Name;
    int nItems = 0;
    int nCollected = 0;
    int Num = 0;
    // Complete exactly when as many additions as members were counted.
    bool IsComplete() const { return nItems == nCollected; }
};

// ---- Scene groups ----
void AddSceneToGroup(const std::string& groupID, const std::string& sceneName);
objSceneGroup* FindFamily(const std::string& groupID);
// The first group (registration order) holding the scene, or null.
objSceneGroup* FindFamilyOfScene(const std::string& sceneName);
// The group's current scene; logs and gives nothing for an unknown group.
std::optional<std::string> GetFamilyScene(const std::string& groupID);
// AssignGroup of every group in order (loader).
void ApplyFamilies();

// ---- Item families ----
objFamily* FindItemFamily(const std::string& name);
objFamily* AddFamily(const std::string& name);
