/*
 * Parses condition strings and shows or hides costume parts, the child clips of items and
 * characters, by their result. AddDisfraz parses a part once and enters its owner in the engine's
 * registry, and for items also in their scene's. The refresh functions choose owners from those
 * registries and call ApplyDisfraces, which evaluates the conditions anew and writes visibility.
 * Character parts are tested against the mirror of CurMovie, while item parts are tested without a
 * clip. Clips of the same name in the previous scene are updated along with the current ones.
 */
#include "engine/world/Conditions.h"

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// Splits at every separator, keeping empty pieces ("A;" gives "A" and "").
std::vector<std::string> SplitAll(const std::string& text, char sep) {
    // The result has at least one piece, even for empty text, so callers may read index 0 without
    // a test. "A;;B" gives "A", "" and "B".
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return parts;
        start = at + 1;
    }
}

void ShowPart(rt::DisplayObject* part, bool show) {
    // Visibility is written only when it differs, which spares unchanged parts on repeated passes.
    // A null part, from a path that led nowhere, is ignored.
    if (part && part->visible() != show) part->setVisible(show);
}

bool IsPlaying(const rt::DisplayObject* clip) { return clip && clip->props().get("IsPlaying").asBool(); }

rt::DisplayObject* PrevSceneClip(const std::string& name) {
    objScene* prev = engine().PrevScene;
    return (prev && prev->Movie) ? prev->Movie->getChildByName(name) : nullptr;
}

}  // namespace

objDisfraz::objDisfraz(const std::string& MoviePath, const std::string& Action)
    : MoviePath(MoviePath), Action(Action) {
    ParseConditions();
}

void objDisfraz::ParseConditions() {
    // Emptied first, so parsing again after a change to Action replaces the conditions instead of
    // adding to them.
    Conditions.Clear();
    // "lamp;DONTHAVE@key" becomes (HAVE, LAMP) and (DONTHAVE, KEY).
    for (const std::string& piece : SplitAll(Action, ';')) {
        std::vector<std::string> kv = SplitAll(piece, '@');
        // A third piece after a second "@" is dropped.
        if (kv.size() == 1) Conditions.Add({"HAVE", UpperCase(kv[0])});
        else Conditions.Add({kv[0], UpperCase(kv[1])});
    }
    nConditions = Conditions.Count();
}

// The conditions are joined by "and": the first that fails decides.
bool objDisfraz::CheckConditions(const rt::DisplayObject* clip) const {
    for (const auto& [key, value] : Conditions) {
        if (key == "HAVE" && !HasAction(value)) return false;
        if (key == "DONTHAVE" && HasAction(value)) return false;
        if (key == "ORIENTATION") {
            if (!clip) return false;
            // The comparisons are strict, so a scale of exactly 0 satisfies both POSITIVE and
            // NEGATIVE.
            if (value == "POSITIVE" && clip->scaleX() < 0) return false;
            if (value == "NEGATIVE" && clip->scaleX() > 0) return false;
        }
    }
    return true;
}

void objItem::AddDisfraz(const std::string& path, const std::string& conditions) {
    ::AddCostumeItem(this);
    if (Scene) Scene->AddCostumeItem(this);
    Disfraces.Emplace(DotsToSlashes(path), conditions);
    nDisfraces = Disfraces.Count();
}

void objItem::ApplyDisfraces() {
    if (!mc) return;
    const bool visible = mc->visible();
    // A hidden item is still processed when it is in the inventory, because there its box shows
    // copies of the clip.
    if (!visible && !InInventory) return;
    for (objDisfraz* part : Disfraces) {
        std::vector<rt::DisplayObject*> clips;
        if (visible) {
            clips.push_back(EvalClip(mc.get(), part->MoviePath));
            // A character's clip in the previous scene gets the same parts, so both scenes show
            // the same costume.
            if (IsCharacter)
                if (rt::DisplayObject* prev = PrevSceneClip(mc->name())) clips.push_back(EvalClip(prev, part->MoviePath));
        } else if (BoxIndex) {
            // In the inventory the part is looked up in the two copies the item's box shows.
            for (const auto* copies : {&Inventario::DragCopies, &Inventario::ShowCopies}) {
                int box = *BoxIndex;
                // The box number is checked against each list separately, and an empty slot is
                // skipped.
                if (box >= 0 && box < static_cast<int>(copies->size()) && (*copies)[box])
                    clips.push_back(EvalClip((*copies)[box].get(), part->MoviePath));
            }
        }
        // No clip is passed, so a part with an ORIENTATION condition is hidden on items. The
        // conditions are evaluated once per part and the result goes to all the clips found.
        bool holds = part->CheckConditions(nullptr);
        for (rt::DisplayObject* clip : clips) ShowPart(clip, holds);
    }
}

void objMovieCharacter::AddDisfraz(const std::string& path, const std::string& conditions) {
    AddCostumeCharacter(this);
    Disfraces.Emplace(DotsToSlashes(path), conditions);
    nDisfraces = Disfraces.Count();
}

void objMovieCharacter::ApplyDisfraces() {
    objItem* owner = OwnerOf(CurMovie.get());
    if (!CurMovie || !owner) return;
    rt::DisplayObject* prevClip = owner->IsCharacter ? PrevSceneClip(MovieName) : nullptr;
    for (objDisfraz* part : Disfraces) {
        rt::DisplayObject* clip = EvalClip(CurMovie.get(), part->MoviePath);
        // A part absent from the current clip is skipped altogether, also for the previous scene's
        // clip.
        if (!clip) continue;
        rt::DisplayObject* prevPart = prevClip ? EvalClip(prevClip, part->MoviePath) : nullptr;
        // The current clip's mirror decides for both scenes; the previous clip's own scale is not
        // consulted.
        bool holds = part->CheckConditions(CurMovie.get());
        ShowPart(clip, holds);
        ShowPart(prevPart, holds);
    }
}

// Registers an owner once, compared by ID and not by pointer. A second item object with the same
// ID is not added, and the first stays registered.
void AddCostumeItem(objItem* item) {
    Engine& e = engine();
    for (objItem* known : e.DisfrazItems)
        if (known && known->ID == item->ID) return;
    e.nDisfrazItems = e.DisfrazItems.Add(item);
}

void objScene::AddCostumeItem(objItem* item) {
    for (objItem* known : DisfrazItems)
        if (known && known->ID == item->ID) return;
    nDisfrazItems = DisfrazItems.Add(item);
}

// Characters are told apart by MovieName, so adding several parts to one character leaves a single
// entry.
void AddCostumeCharacter(objMovieCharacter* character) {
    Engine& e = engine();
    for (objMovieCharacter* known : e.DisfrazChars)
        if (known && known->MovieName == character->MovieName) return;
    e.nDisfrazChars = e.DisfrazChars.Add(character);
}

// A given character takes precedence over a given item, and in both cases force and the playing
// mark are ignored. Only the call with neither walks the registries.
void RefreshDisfraces(const std::string& /*label*/, bool force, objMovieCharacter* character, objItem* item) {
    if (character) {
        if (character->nDisfraces > 0) character->ApplyDisfraces();
        return;
    }
    if (item) {
        if (item->nDisfraces > 0) item->ApplyDisfraces();
        return;
    }
    Engine& e = engine();
    for (objItem* owner : e.DisfrazItems) {
        if (!owner) continue;
        // The per-frame pass follows animating clips only.
        if (force || IsPlaying(owner->mc.get()) || IsPlaying(owner->Graph())) owner->ApplyDisfraces();
    }
    for (objMovieCharacter* owner : e.DisfrazChars) {
        rt::Clip* clip = owner ? owner->CurMovie.get() : nullptr;
        // Characters have to be visible even in a forced pass; for items, ApplyDisfraces makes its
        // own visibility and inventory test.
        if (clip && clip->visible() && (force || IsPlaying(clip))) owner->ApplyDisfraces();
    }
}

void objScene::RefreshDisfraces(const std::string& /*label*/, objItem* item) {
    if (item) {
        if (item->nDisfraces > 0) item->ApplyDisfraces();
        return;
    }
    // Covers the scene's registered items whether or not they are playing, unlike the engine-wide
    // pass without force.
    for (objItem* owner : DisfrazItems)
        if (owner) owner->ApplyDisfraces();
}

void RefreshSceneCharacterCostumes() {
    Engine& e = engine();
    if (!e.curScene) return;
    for (objMovieCharacter* owner : e.DisfrazChars) {
        rt::Clip* clip = owner ? owner->CurMovie.get() : nullptr;
        objItem* item = OwnerOf(clip);
        // The item's scene is matched to the current one by name, so a different scene object with
        // the same name also passes.
        if (clip && clip->visible() && item && item->Scene && item->Scene->Name == e.curScene->Name)
            owner->ApplyDisfraces();
    }
}
