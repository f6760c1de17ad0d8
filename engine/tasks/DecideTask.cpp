// DECIDE: the branch of a flow. Its cases are tested in order; the first whose parts all hold starts its
// target task of the same flow, then the DECIDE finishes. The condition vocabulary is DECIDE's own: a part
// without "@" is a bare key, "ELSE" alone always holds, an empty part or an unknown key holds.
#include <cmath>
#include <functional>
#include <unordered_map>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Task.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

// Outcome of one part or of a whole case. Holds lets testing go on to the next part, Fails gives
// up only the current case so that the next one is tried, and Abort ends the whole decision.
// HitChar is the one test that returns Abort.
enum class Verdict { Holds, Fails, Abort };

Verdict Of(bool b) { return b ? Verdict::Holds : Verdict::Fails; }

// What a key's test may read. The members are references to TestCase's arguments and to locals of
// one loop pass, so a Part is valid only while the test runs and must not be stored.
struct Part {
    const objTask& task;
    const objCondition& condition;
    const std::string& key;
    const std::string& value;  // expanded (except for DYNVAR_IS)
};

objScene* CurScene() { return engine().curScene; }

// Null both without a current scene and for a scene without a character clip, so callers need to
// check just one pointer.
rt::Clip* CurrentCharacterClip() { return CurScene() ? CurScene()->Personaje.get() : nullptr; }

// The case's character clip: the clip of item CharacterName, else the current character's clip.
rt::DisplayObject* CaseCharacterClip(const Part& p) {
    // Once CharacterName is set there is no way back to the current character: an item that is not
    // found, or has no clip, gives null.
    if (!p.condition.CharacterName.empty()) {
        objItem* item = FindItem(p.condition.CharacterName);
        return item ? item->mc.get() : nullptr;
    }
    return CurrentCharacterClip();
}

rt::DisplayObject* FromRoot(const rt::Value& path) {
    // Unset, non-text and empty paths yield null before EvalClip is called, so TestedClip can pass
    // optional fields unchecked and go on to its next candidate.
    if (!path.isText() || path.asText().empty()) return nullptr;
    return EvalClip(document().Root.get(), path.asText());
}

// Clip of the hit and pointer keys: the first that exists of MovieName and MoviePath1 from the root, the
// value from the root, the value from the current scene's clip.
rt::DisplayObject* TestedClip(const Part& p) {
    if (rt::DisplayObject* c = FromRoot(p.condition.MovieName)) return c;
    if (rt::DisplayObject* c = FromRoot(p.condition.MoviePath1)) return c;
    if (rt::DisplayObject* c = FromRoot(p.value)) return c;
    // The empty test keeps a part without a value from evaluating an empty path on the scene's
    // clip.
    if (CurScene() && CurScene()->Movie && !p.value.empty()) return EvalClip(CurScene()->Movie.get(), p.value);
    return nullptr;
}

// Goes through localToGlobal so that the transforms of the parents count; the clip's own x and y
// would be relative to its parent only.
rt::Point StageOrigin(const rt::DisplayObject& clip) { return clip.localToGlobal(rt::Point{0, 0}); }

bool Walkable(const rt::DisplayObject* clip) {
    // A missing clip or scene counts as not walkable. The ISNOT keys must therefore check the clip
    // themselves before they negate this result, or a missing clip would make them hold.
    if (!clip || !CurScene()) return false;
    const rt::Point p = StageOrigin(*clip);
    return CurScene()->PointIsWalkable(p.x, p.y, false);
}

// Upper-cases the name before the lookup. CharacterName, ItemName and the value of
// CURCHAR_HAS_ITEM do not come through here and reach FindItem as written.
objItem* ItemNamed(const std::string& name) { return FindItem(UpperCase(name)); }

// True when the item faces as it did at the start: the signs of the present and the starting
// horizontal scale agree, with zero counted as positive. For StartXScale -1 a scale of -0.5 gives
// true and 0.5 gives false. No value means that the item or its clip is missing, which both
// orientation keys treat as failing.
std::optional<bool> DesignOrientation(const std::string& name) {
    objItem* item = ItemNamed(name);
    if (!item || !item->mc) return std::nullopt;
    return (item->mc->scaleX() >= 0) == (item->StartXScale >= 0);
}

// The value has the form clip=facing. The left piece finds an item of the current scene by its
// movie; the right piece must equal the clip's "Facing" property exactly, letter case included.
// Any other number of pieces fails.
Verdict CharFacing(const Part& p) {
    const auto pieces = Split(p.value, '=');
    if (pieces.size() != 2 || !CurScene()) return Verdict::Fails;
    objItem* item = CurScene()->FindItemByMovie(pieces[0]);
    if (!item || !item->mc) return Verdict::Fails;
    return Of(ToText(item->mc->props().get("Facing")) == pieces[1]);
}

Verdict DynVar(const Part& p) {
    // The order of this list decides which operator is used, not the position in the text.
    // Two-character operators must come before their one-character parts: "A>=5" splits into "A"
    // and "5" at ">=", whereas trying ">" or "=" first would leave a stray character on one side.
    static const char* const kOperators[] = {"!=", ">=", "<=", ">", "<", "==", "="};
    for (const char* op : kOperators) {
        const size_t at = p.value.find(op);
        if (at == std::string::npos) continue;
        const std::string name = p.value.substr(0, at);
        // Both sides are cut right at the operator without trimming, so "A >= 5" asks for a
        // variable named "A " with the trailing space. In "A=1=2" the right side is first "1=2"
        // and is then cut to "1".
        std::string right = p.value.substr(at + std::string(op).size());
        // Pieces after the second are ignored.
        if (size_t again = right.find(op); again != std::string::npos) right = right.substr(0, again);
        const rt::Value left = GetDynamicVar(name);
        // The right side is expanded once more here, after TestCase has expanded the whole value.
        // A comparison that gives no result counts as failing.
        return Of(CompareValues(left, op, ExpandVars(right)).value_or(false));
    }
    // Without an operator there is nothing to compare: the part fails.
    WriteLog("No se detectó el operador de la condicional de variable: " + p.value);
    return Verdict::Fails;
}

// Upper-casing comes before the split, so the variable is looked up by an upper-case name, while
// text that ExpandVars inserts for DYNVAR_IS keeps its own case. DYNVAR_ISNOT@door=open reads DOOR
// and holds when it is not loosely equal to OPEN.
Verdict DynVarIs(const Part& p, bool is) {
    // DYNVAR_IS expands only the text after "="; DYNVAR_ISNOT arrives expanded as a whole.
    const std::string value = UpperCase(p.value);
    const size_t at = value.find('=');
    // Without "=" there is no value to match: DYNVAR_IS fails and DYNVAR_ISNOT holds.
    if (at == std::string::npos) return Of(!is);
    const std::string name = value.substr(0, at);
    const rt::Value expected = is ? ExpandVars(value.substr(at + 1)) : rt::Value(value.substr(at + 1));
    const rt::Value stored = GetDynamicVar(name);
    return Of(LooseEquals(stored, expected) == is);
}

// Compares x and y as each clip has them in its own parent, not on the stage, so the distance is
// meaningful for clips that share a coordinate system. The limits are inclusive: with DeltaX 10 a
// distance of 10 holds and 11 fails. Both axes must be within their limit.
Verdict MatchXY(const rt::DisplayObject* a, const rt::DisplayObject* b, const objCondition& c) {
    if (!a || !b) return Verdict::Fails;
    return Of(std::abs(a->x() - b->x()) <= c.DeltaX && std::abs(a->y() - b->y()) <= c.DeltaY);
}

// Tests one point, the stage position of the character's origin. A character whose drawing
// overlaps the clip while its origin lies outside does not hit it.
Verdict HitChar(const Part& p, bool hit) {
    rt::DisplayObject* clip = TestedClip(p);
    // Abort and not Fails: without a clip neither HIT_CHAR nor DONTHIT_CHAR has an answer, so no
    // later case, not even an ELSE, may be taken.
    if (!clip) return Verdict::Abort;
    rt::DisplayObject* character = CaseCharacterClip(p);
    if (!character) return Verdict::Fails;
    const rt::Point origin = StageOrigin(*character);
    const bool inside = clip->hitTestPoint(origin.x, origin.y, true);
    // DONTHIT_CHAR is answered by position alone, before the scene check that follows.
    if (!hit) return Of(!inside);
    // The clip of a named character from another scene can still have a position inside the tested
    // clip; that must not count as a hit. The scene is looked up by the clip's name, not by
    // CharacterName.
    if (!p.condition.CharacterName.empty() && GetCharacterScene(character->name()) != CurScene()) {
        return Verdict::Fails;
    }
    return Of(inside);
}

// A child index is the drawing order inside one parent, so the comparison tells front from back
// when item and character share a parent. Equal indexes satisfy both DEPTH keys. A clip that is
// missing or has no parent fails both.
Verdict DepthCompare(const Part& p, bool greater) {
    objItem* item = p.condition.ItemName.empty() ? nullptr : FindItem(p.condition.ItemName);
    rt::DisplayObject* character = CaseCharacterClip(p);
    if (!item || !item->mc || !item->mc->parent() || !character || !character->parent()) return Verdict::Fails;
    const int itemDepth = item->mc->parent()->getChildIndex(item->mc.get());
    const int charDepth = character->parent()->getChildIndex(character);
    return Of(greater ? itemDepth >= charDepth : itemDepth <= charDepth);
}

Verdict MouseOver(const Part& p, bool over) {
    rt::DisplayObject* clip = TestedClip(p);
    // A missing clip is logged and fails both pointer keys, so later cases still get their turn,
    // unlike in HitChar.
    if (!clip) {
        WriteLog("NO SE HA DEFINIDO EL MOVIE PARA " + p.key + " !!!!!!");
        return Verdict::Fails;
    }
    const Engine& e = engine();
    // The default is the stored release point, which later pointer movement does not change.
    // LiveMouse replaces it by the stage's present pointer position, provided that there is a
    // stage.
    double x = e.ReleaseXMouse, y = e.ReleaseYMouse;
    if (p.condition.LiveMouse && document().MainStage) {
        x = document().MainStage->mouseX();
        y = document().MainStage->mouseY();
    }
    return Of(clip->hitTestPoint(x, y, true) == over);
}

using KeyTest = std::function<Verdict(const Part&)>;

// Built on the first call and then only read. Several negative keys are not the plain opposite of
// their partner: if the clip, item or character they ask about is missing, both fail. Check that
// case when adding a pair.
const std::unordered_map<std::string, KeyTest>& Keys() {
    static const std::unordered_map<std::string, KeyTest> keys = {
        {"HAVE", [](const Part& p) { return Of(HasAction(UpperCase(p.value))); }},
        {"DONTHAVE", [](const Part& p) { return Of(!HasAction(UpperCase(p.value))); }},
        {"HAVE_FAMILY",
         [](const Part& p) {
             objFamily* f = FindItemFamily(UpperCase(p.value));
             return Of(f && f->IsComplete());
         }},
        {"DONTHAVE_FAMILY",
         [](const Part& p) {
             objFamily* f = FindItemFamily(UpperCase(p.value));
             // An unknown family counts as not complete, so this key holds for it and remains the
             // exact opposite of HAVE_FAMILY.
             return Of(!f || !f->IsComplete());
         }},
        {"FREE_FLOW_RUNNING", [](const Part&) { return Of(engine().nFreeFlows > 0); }},
        {"MOUSE_IS_BLOCKED",
         [](const Part&) {
             const Engine& e = engine();
             // One of the three blocks is enough. The engine's MouseDisabled flag is not
             // consulted.
             return Of(e.WalkBlocked || e.MenuSceneBlocked || e.InventoryBlocked);
         }},
        {"TIMER_RUNNING", [](const Part&) { return Of(engine().TimerRunning); }},
        {"IS_FROZEN",
         [](const Part& p) {
             objItem* item = ItemNamed(p.value);
             if (!item) {
                 WriteLog("IS_FROZEN No existe el item: " + UpperCase(p.value) +
                          " en la escena actual!!!!! REVISAR!!!");
                 return Verdict::Fails;
             }
             return Of(item->Frozen);
         }},
        {"ORIENTATION_DESIGN", [](const Part& p) { return Of(DesignOrientation(p.value).value_or(false)); }},
        {"NOT_ORIENTATION_DESIGN",
         [](const Part& p) {
             auto same = DesignOrientation(p.value);
             // The has_value test comes first so that a missing item does not pass as one that is
             // turned round.
             return Of(same.has_value() && !*same);
         }},
        {"CURDELAY_IS",
         [](const Part& p) {
             const objFriend* f = engine().curFlowFriend;
             return Of(f && f->Name == p.value);
         }},
        {"CANCELED_DELAY_IS",
         [](const Part& p) {
             const objFriend* f = engine().CanceledDelayFlow;
             return Of(f && f->Name == p.value);
         }},
        {"CHAR_ORIENTATION", CharFacing},
        {"CHAR_POSITION", CharFacing},
        {"DYNVAR", DynVar},
        {"DYNVAR_IS", [](const Part& p) { return DynVarIs(p, true); }},
        {"DYNVAR_ISNOT", [](const Part& p) { return DynVarIs(p, false); }},
        {"MOVIE_IS_WALKABLE",
         [](const Part& p) {
             rt::DisplayObject* c = CurScene() ? CurScene()->FindSceneMovie(p.value) : nullptr;
             return Of(c && Walkable(c));
         }},
        {"MOVIE_ISNOT_WALKABLE",
         [](const Part& p) {
             rt::DisplayObject* c = CurScene() ? CurScene()->FindSceneMovie(p.value) : nullptr;
             return Of(c && !Walkable(c));
         }},
        {"TARGETITEM_IS_WALKABLE",
         [](const Part& p) {
             objItem* item = ItemNamed(p.value);
             // The point tested belongs to the item's child "mcTarget", not to the item itself; an
             // item without that child fails both TARGETITEM keys.
             rt::DisplayObject* t = (item && item->mc) ? item->mc->getChildByName("mcTarget") : nullptr;
             return Of(t && Walkable(t));
         }},
        {"TARGETITEM_ISNOT_WALKABLE",
         [](const Part& p) {
             objItem* item = ItemNamed(p.value);
             rt::DisplayObject* t = (item && item->mc) ? item->mc->getChildByName("mcTarget") : nullptr;
             return Of(t && !Walkable(t));
         }},
        {"IN_SCENE", [](const Part& p) { return Of(CurScene() && CurScene()->Name == UpperCase(p.value)); }},
        {"NOT_IN_SCENE", [](const Part& p) { return Of(!CurScene() || CurScene()->Name != UpperCase(p.value)); }},
        {"PREVIOUS_SCENE",
         [](const Part& p) {
             const objScene* prev = engine().PrevScene;
             return Of(prev && prev->Name == UpperCase(p.value));
         }},
        {"IN_SCENE_FAMILY",
         [](const Part& p) {
             return Of(CurScene() && CurScene()->SceneFamily.value_or("") == UpperCase(p.value));
         }},
        {"NOT_IN_SCENE_FAMILY",
         [](const Part& p) {
             // Holds without a current scene too, which keeps it the exact opposite of
             // IN_SCENE_FAMILY.
             return Of(!CurScene() || CurScene()->SceneFamily.value_or("") != UpperCase(p.value));
         }},
        {"CHARACTER_IN_CURSCENE",
         [](const Part& p) {
             objScene* s = GetCharacterScene(p.value);
             return Of(s && s == CurScene());
         }},
        {"CHARACTER_NOTIN_CURSCENE",
         [](const Part& p) {
             objScene* s = GetCharacterScene(p.value);
             // The character must be found in some other scene. One for which no scene is found
             // fails this key as well as CHARACTER_IN_CURSCENE.
             return Of(s && s != CurScene());
         }},
        {"CURCHAR_IS",
         [](const Part& p) {
             rt::Clip* c = CurrentCharacterClip();
             return Of(c && c->name() == p.value);
         }},
        {"CURCHAR_ISNOT",
         [](const Part& p) {
             rt::Clip* c = CurrentCharacterClip();
             return Of(c && c->name() != p.value);
         }},
        {"CURCHAR_IS_VISIBLE",
         [](const Part&) {
             rt::Clip* c = CurrentCharacterClip();
             return Of(c && c->visible());
         }},
        {"CURCHAR_IS_NOT_VISIBLE",
         [](const Part&) {
             rt::Clip* c = CurrentCharacterClip();
             return Of(c && !c->visible());
         }},
        {"CURCHAR_HAS_ITEM",
         [](const Part& p) {
             objItem* item = FindItem(p.value);
             rt::Clip* c = CurrentCharacterClip();
             return Of(item && c && Inventario::ItemOwnedBy(c->name(), item));
         }},
        {"DRAGGED_ITEM",
         [](const Part& p) {
             const objItem* last = Inventario::LastItemDragged;
             return Of(last && last->ID == p.value);
         }},
        {"LANGUAGE_IS", [](const Part& p) { return Of(UpperCase(document().Language) == p.value); }},
        {"MATCHXY_CHAR",
         [](const Part& p) {
             rt::DisplayObject* c = CurScene() ? CurScene()->FindSceneMovie(p.value) : nullptr;
             // Either clip may be null here; MatchXY turns that into a failing part.
             return MatchXY(c, CaseCharacterClip(p), p.condition);
         }},
        {"MATCHXY_MOVIES",
         [](const Part& p) {
             return MatchXY(FromRoot(p.condition.MoviePath1), FromRoot(p.condition.MoviePath2), p.condition);
         }},
        {"HIT_CHAR", [](const Part& p) { return HitChar(p, true); }},
        {"DONTHIT_CHAR", [](const Part& p) { return HitChar(p, false); }},
        {"DEPTH_ITEM_GREATER_THAN_CHAR", [](const Part& p) { return DepthCompare(p, true); }},
        {"DEPTH_ITEM_LESS_THAN_CHAR", [](const Part& p) { return DepthCompare(p, false); }},
        {"MENUSCENE_STATE",
         [](const Part& p) {
             if (p.value == "ENABLED") return Of(!engine().MenuSceneBlocked);
             if (p.value == "DISABLED") return Of(engine().MenuSceneBlocked);
             // Any other value, a lower-case "enabled" included, holds and leaves the decision to
             // the remaining parts of the case.
             return Verdict::Holds;
         }},
        {"MOUSE_OVER_MOVIE", [](const Part& p) { return MouseOver(p, true); }},
        {"MOUSE_NOT_OVER_MOVIE", [](const Part& p) { return MouseOver(p, false); }},
        {"HAVE_TOUCH_SCREEN", [](const Part&) { return Of(engine().TouchMode); }},
        {"HAVE_MOBILE_DEVICE", [](const Part&) { return Of(document().MobileVersion); }},
        {"TEST_VERSION", [](const Part&) { return Of(document().TestVersion); }},
    };
    return keys;
}

// Tests the parts of one case from left to right; the first that fails ends the case.
Verdict TestCase(const objTask& task, const objCondition& condition) {
    for (const std::string& text : Split(condition.ConditionText, ';')) {
        // Only the first "@" splits, so a value may contain further ones. For "HAVE@LAMP" the
        // position is 4, the key HAVE and the value LAMP. Without "@" the position is npos and
        // substr takes the whole text as the key.
        const size_t at = text.find('@');
        const std::string key = text.substr(0, at);
        // A bare key has no value (the empty text).
        std::string value = at == std::string::npos ? std::string() : text.substr(at + 1);
        // DYNVAR_IS keeps its raw text because DynVarIs splits it first; expanding here would also
        // replace variables in the name before the "=".
        if (key != "DYNVAR_IS") value = ToText(ExpandVars(value));
        auto it = Keys().find(key);
        if (it == Keys().end()) continue;  // an empty part or an unknown key holds
        const Verdict v = it->second(Part{task, condition, key, value});
        // Fails and Abort are passed on unchanged, as PerformDecide treats them differently.
        if (v != Verdict::Holds) return v;
    }
    // Also reached when no part had a known key, so a case with an empty text is taken just like
    // an ELSE.
    return Verdict::Holds;
}

}  // namespace

void objTask::PerformDecide() {
    // At most one target is started, and the order of the records matters: an ELSE hides the cases
    // that come after it.
    for (const auto& condition : Conditions) {
        const Verdict v = condition->ConditionText == "ELSE" ? Verdict::Holds : TestCase(*this, *condition);
        if (v == Verdict::Abort) {
            // The clip a hit test needs is missing: the decision ends and every flow stops.
            FinishTask();
            StopAllTasks(true);
            return;
        }
        if (v == Verdict::Holds) {
            // The target's performer runs inside this call, before the DECIDE itself is finished.
            // If TargetTask names no task of the flow, nothing starts and the DECIDE finishes all
            // the same.
            StartTask(condition->TargetTask);
            FinishTask();
            return;
        }
    }
    // There is no FinishTask on this path; once the performer returns, PerformTask turns the READY
    // state into RUNNING.
    WriteLog("WARNING: ningun caso del DECIDE " + ID + " del flujo " + (ParentFlow ? ParentFlow->Name : "") +
             " se cumple; la tarea queda en ejecucion");
}
