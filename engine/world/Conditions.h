#pragma once
// Condition strings ("KEY@VALUE;KEY@VALUE", a part without "@" meaning HAVE) and costume parts: child
// clips of an item's or a character's clip shown only while their condition string holds.
//
// Two readers of the same form. The plain reader (CheckConditions, engine/core/Variables.h) splits each part at its first "@" and
// takes "" as true. The costume reader (objDisfraz) splits each part at every "@" and keeps the first two
// pieces; the empty text is one part "HAVE@" that never holds. Keys are compared exactly, values are
// upper-cased; HAVE and DONTHAVE test the engine's actions; ORIENTATION is known to the costume reader only;
// any other key holds.
#include <string>
#include <utility>

#include "engine/core/Registry.h"

namespace rt {
class Clip;
class DisplayObject;
}  // namespace rt
class objItem;
class objMovieCharacter;

// One costume part.
class objDisfraz {
public:
    objDisfraz(const std::string& MoviePath, const std::string& Action);
    std::string MoviePath;   // relative to the owner's clip, names joined by "/"
    std::string Action;      // the condition string as passed
    List1<std::pair<std::string, std::string>> Conditions;  // (key, value), parsed once
    int nConditions = 0;
    void ParseConditions();
    // With a clip, "ORIENTATION" tests its horizontal scale; without one it never holds.
    bool CheckConditions(const rt::DisplayObject* clip) const;
};

// ---- Engine registries of costume owners ----
void AddCostumeItem(objItem* item);
void AddCostumeCharacter(objMovieCharacter* character);
// Re-evaluates one owner's parts, or (neither given) the animating owners, or every owner when forced.
// The label names the caller for the reader of the code; nothing reads it.
void RefreshDisfraces(const std::string& label, bool force = false, objMovieCharacter* character = nullptr,
                      objItem* item = nullptr);
// Re-evaluates the costume characters standing visible in the current scene.
void RefreshSceneCharacterCostumes();
