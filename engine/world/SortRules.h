#pragma once
// Sort rules: groups of items of one scene that keep a fixed order among themselves (front-most first),
// with a slot before, between and after their items into which characters are sorted.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"

namespace rt {
class Clip;
}
class objItem;
class objScene;
class objSortRule;

class objSlot {
public:
    explicit objSlot(objSortRule* owner) : objOwner(owner) {}
    objSortRule* objOwner = nullptr;
    List1<objItem*> Chars;
    int nChars = 0;
    void AddChar(objItem* character);
    // Raises the slot's characters to the top of the scene clip, the lowest on screen last.
    void ProcessFrame(rt::Clip* sceneClip, int slotNumber);
};

class objSortRule {
public:
    objSortRule(const std::string& Name, objScene* Scene);
    int Index = 0;
    std::string Name;
    objScene* Scene = nullptr;
    List1<objItem*> Items;
    int nItems = 0;
    std::vector<std::unique_ptr<objSlot>> Slots;  // 0-based; slot 0 in front of item 1
    int nSlots = 0;
    bool Enabled = true;             // [S]
    bool Strict = true;              // [S]
    bool ProcessAllItems = false;    // [S]
    bool Activated = false;          // [S]
    bool HasFrontCompuesto = false;  // [S]

    void AddItem(const std::string& itemID);
    void AddSlot();
    void ClearSlots();
    void Reset();
    void ClaimItems();
    void ReleaseItems();
    void ProcessFrame();
};

void SortCharactersBySlots();
