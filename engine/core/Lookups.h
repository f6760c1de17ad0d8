#pragma once
// Registries and look-ups: registering scenes and items, finding scenes by name, items by upper-case ID
// (through the index built once by the loader) and walking characters by clip name.
#include <memory>
#include <string>

#include "platform/Value.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt
class objScene;
class objItem;
class objTask;
class objMovieCharacter;

// ---- Scenes ----
// Registers a room on its clip with its ambient sound ("" none); nothing when refused (no clip, a clip of
// more than one frame, which also stops the engine, or a name already registered).
objScene* AddScene(const std::string& name, std::shared_ptr<rt::Clip> clip, const std::string& ambientSound);
// "CURRENT_SCENE" gives curScene; else the first scene of that exact name, or null.
objScene* FindScene(const std::string& name);
// "CUARTO_TAXI" -> "mcCuartoTaxi".
std::string SceneMovieName(const std::string& name);
// "CUARTO_TAXI" -> "CuartoTaxi".
std::string CamelCaseName(const std::string& name);

// ---- Items ----
// Registers an item of curScene on a clip, on the child clip of the current scene's clip with that
// instance name, or without a clip (unset or ""). The ID is upper-cased. Null when refused.
objItem* AddItem(const rt::Value& clipOrName, const std::string& id, const std::string& type,
                 const rt::Value& firstMessage = rt::Value(), bool hideShadow = false);
objItem* AddItem(std::shared_ptr<rt::Clip> clip, const std::string& id, const std::string& type,
                 const rt::Value& firstMessage = rt::Value(), bool hideShadow = false);
// The item for a name or alias ("CURRENT_CHARACTER", "CURRENT_CHAR"; with a task "FLOW_ITEM",
// "DRAGGED_ITEM"); other names are expanded and looked up in the index. The second argument has no effect.
objItem* FindItem(const rt::Value& name, const rt::Value& unused = rt::Value(), objTask* task = nullptr);
// The Index of the first indexed item with that ID, or -1 (also before the index is built).
int FindItemIndex(const std::string& id);
// Builds the item index from items 1..nItems (SCENE_START left out; the earliest of an ID wins).
void BuildItemIndex();
// Puts the auxiliary child clips of an item clip on the frame of its graphic.
void SyncItemParts(rt::Clip* itemClip);
void SyncPartFrame(rt::Clip* part, rt::Clip* base);

// ---- Characters ----
// Gives a character item its walking-character record (one record per clip instance name).
void AttachMovieCharacter(objItem* item);
objMovieCharacter* FindMovieCharacter(const std::string& movieName);
// The first character walking under a walk task of subtype "MOUSE", or null.
objMovieCharacter* FindMouseWalkingCharacter();

// ---- Dialogue window ----
// Keeps the window and makes its two quit buttons cancel the running dialogue.
void SetDialogWindow(std::shared_ptr<rt::Clip> window);
// Cancels the running dialogue when dialogues are not locked (quit buttons).
void CancelDialog();
