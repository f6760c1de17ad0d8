/*
 * Sets the drawing order within a scene's clip: a rule's items keep their listed order, item 1
 * front-most, and characters go into the slots around them. SortCharactersBySlots empties the
 * slots, marks the items each visible sortable touches, picks a slot per rule from those marks,
 * then raises clips to the top from back to front. The marks sit on the items and describe one
 * sortable at a time, so marking and choosing must stay together. A rule with n items has n + 1
 * slots. objSortRule::ProcessFrame is a separate path that reorders just the items, by swapping
 * pairs.
 */
#include "engine/world/SortRules.h"

#include <algorithm>

#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Values.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// Marks the rule's items touched by one sortable, directly or through another sortable it touches.
bool MarkTouches(objSortRule& rule, objItem* sortable, rt::DisplayObject* block, const rt::Rect& rect,
                 const List1<objItem*>& sortables) {
    bool touched = false;
    for (objItem* item : rule.Items) {
        if (!item) continue;
        // Marks from the previous sortable are wiped here; without this an item once touched would
        // count as touched for the sortables that follow.
        item->HitCharacterSortRule = item->HitCharacterSortRuleDirect = item->HitCharacterSortRuleIndirect = false;
        if (rule.ProcessAllItems) {
            item->HitCharacterSortRule = item->HitCharacterSortRuleDirect = true;
            touched = true;
            continue;
        }
        bool direct = false;
        if (item->RectMovieRef) {
            const rt::Rect& r = *item->RectMovieRef;
            direct = !(rect.left() > r.right() || rect.right() < r.left() || rect.bottom() < r.top()) &&
                     Intersect(item->Graph(), block);
        }
        if (!direct && item->HitFrontVisibility && item->mc) direct = Intersect(item->mc->getChildByName("mcFront"), block);
        if (direct) item->HitCharacterSortRule = item->HitCharacterSortRuleDirect = touched = true;
    }
    if (rule.ProcessAllItems) return true;
    // Indirect marks reach one link deep: if A overlaps B and B overlaps item 2, item 2 is marked
    // for A even when A is clear of it. Direct marks are kept, since marked items are skipped.
    for (objItem* other : sortables) {
        if (!other || other == sortable || other->ID == sortable->ID || !ItemVisible(other)) continue;
        rt::DisplayObject* otherBlock = BlockOf(other->mc.get());
        if (!Intersect(otherBlock, block)) continue;
        for (objItem* item : rule.Items) {
            if (!item || item->HitCharacterSortRule || !Intersect(item->Graph(), otherBlock)) continue;
            item->HitCharacterSortRule = item->HitCharacterSortRuleIndirect = true;
            touched = true;
        }
    }
    return touched;
}

}  // namespace

void objSlot::AddChar(objItem* character) { nChars = Chars.Add(character); }

void objSlot::ProcessFrame(rt::Clip* sceneClip, int /*slotNumber*/) {
    if (nChars == 0 || !sceneClip) return;
    std::vector<objItem*> list(Chars.begin(), Chars.end());
    auto y = [](const objItem* item) { return item && item->mc ? item->mc->y() : 0.0; };
    // Sorts by ascending y, so a character at y 300 is raised after one at y 200 and covers it.
    // Working on a copy leaves the order in Chars unchanged.
    for (size_t i = 0; i < list.size(); ++i)
        for (size_t j = i; j < list.size(); ++j)
            if (y(list[j]) < y(list[i])) std::swap(list[i], list[j]);
    for (objItem* c : list)
        if (c && c->mc && !c->AlwaysBackward) RaiseToTop(sceneClip, c->mc.get());
    for (objItem* c : list)
        if (c && c->mc && c->AlwaysForward) RaiseToTop(sceneClip, c->mc.get());
}

// Slot 0 is made here and AddItem adds one slot per item, which keeps the indices 0 to nItems
// valid in Slots.
objSortRule::objSortRule(const std::string& Name, objScene* Scene) : Name(Name), Scene(Scene) { AddSlot(); }

void objSortRule::AddSlot() {
    Slots.push_back(std::make_unique<objSlot>(this));
    nSlots = static_cast<int>(Slots.size());
}

void objSortRule::ClearSlots() {
    for (auto& slot : Slots) {
        slot->Chars.Clear();
        slot->nChars = 0;
    }
}

void objSortRule::Reset() {
    ClearSlots();
    Activated = false;
}

void objSortRule::AddItem(const std::string& itemID) {
    const std::string sceneName = Scene ? Scene->Name : "";
    objItem* item = Scene ? Scene->FindItem(itemID) : nullptr;
    if (!item) {
        WriteLog("SORTRULE WARNING!!!: EL ITEM: " + itemID + " NO PERTENECE A LA ESCENA:" + sceneName);
        return;
    }
    if (!item->mc) {
        WriteLog("SORTRULE WARNING!!!: EL ITEM: " + itemID + " NO tiene un movie en la escena:" + sceneName);
        return;
    }
    // Reached only by items with a clip, so nItems, Items and the slots grow together; a refused
    // item changes none of them.
    ++nItems;
    AddSlot();
    if (item->HasFrontCompuesto) Scene->AnyFrontCompuesto = true;
    if (!item->ItemTable.isUnset()) item->ItemTableObject = Scene->FindItem(ToText(item->ItemTable));
    Items.Add(item);
    // A disabled rule leaves the item's link alone; ClaimItems can set it later. An item holds one
    // link, so the last rule to claim it wins.
    if (Enabled) {
        item->HaveRule = true;
        item->RuleName = Name;
        item->SortRule = this;
    }
}

void objSortRule::ClaimItems() {
    for (objItem* item : Items) {
        if (!item) continue;
        item->HaveRule = true;
        item->RuleName = Name;
        item->SortRule = this;
    }
}

// Clears the links without checking that they still point to this rule, so an item since claimed
// by another rule loses that link too.
void objSortRule::ReleaseItems() {
    for (objItem* item : Items) {
        if (!item) continue;
        item->HaveRule = false;
        item->RuleName.clear();
        item->SortRule = nullptr;
    }
}

void objSortRule::ProcessFrame() {
    rt::Container* sceneClip = Scene && Scene->Movie ? Scene->Movie.get() : nullptr;
    if (!sceneClip) return;
    const bool sameTypeOnly = Strict || engine().MultiCharacterMode;
    for (int i = 1; i < nItems; ++i) {
        // The earlier item must have the higher child index. Items 1, 2, 3 at indices 4, 7, 5 go
        // to 7, 4, 5 and then 7, 5, 4. Indices are read again for each pair because a swap changes
        // them.
        for (int j = i + 1; j <= nItems; ++j) {
            objItem* a = Items[i];
            objItem* b = Items[j];
            if (!ItemVisible(a) || !ItemVisible(b)) continue;
            if (sameTypeOnly && a->SortType != b->SortType) continue;
            const int da = sceneClip->getChildIndex(a->mc.get()), db = sceneClip->getChildIndex(b->mc.get());
            if (da >= 0 && db >= 0 && da < db) sceneClip->swapChildren(a->mc.get(), b->mc.get());
        }
    }
}

void objItem::ApplySortRule() {
    if (!HaveRule || !Scene) return;
    if (objSortRule* rule = Scene->FindSortRule(RuleName); rule && rule->Enabled) rule->ProcessFrame();
}

objSortRule* objScene::AddSortRule(const std::string& name) {
    Engine& e = engine();
    auto rule = std::make_unique<objSortRule>(name, this);
    objSortRule* raw = rule.get();
    // The engine's list owns the rule and the scene keeps a raw pointer, taken before the move
    // empties the unique_ptr.
    e.nSortRules = e.SortRules.Add(std::move(rule));
    raw->Index = e.nSortRules;
    nSortRules = SortRules.Add(raw);
    if (!MainSortRule) MainSortRule = raw;
    return raw;
}

objSortRule* objScene::FindSortRule(const std::string& name) const {
    for (objSortRule* rule : SortRules)
        if (rule && rule->Name == name) return rule;
    return nullptr;
}

void SortCharactersBySlots() {
    Engine& e = engine();
    objScene* scene = e.curScene;
    if (!scene || !scene->Movie) return;
    rt::Clip* sceneClip = scene->Movie.get();
    for (objSortRule* rule : scene->SortRules)
        if (rule) rule->Reset();
    for (objItem* sortable : scene->Sortables) {
        if (!ItemVisible(sortable)) continue;
        rt::DisplayObject* block = BlockOf(sortable->mc.get());
        if (!block) continue;
        const rt::Rect rect = block->getBounds(sceneClip);
        // The sortable gets a slot in each rule, so with several rules it can be raised several
        // times, and the last raise decides its place.
        for (objSortRule* rule : scene->SortRules) {
            if (!rule) continue;
            const bool ruleTouched = MarkTouches(*rule, sortable, block, rect, scene->Sortables);
            int slot = rule->nItems;
            if (sortable->AlwaysForward) {
                slot = 0;
            } else if (!sortable->AlwaysBackward) {
                bool found = false;
                bool anyHeld = false;
                int chosen = rule->nItems;
                // If the rule was touched, untouched items are passed over; otherwise every item
                // is asked. After a hit, just directly touched items can still object. With three
                // such items, being in front of item 1, behind item 2 and in front of item 3 gives
                // slot 0, then a new search, then slot 2. If the new search finds nothing, slot 0
                // stands.
                for (int i = 1; i <= rule->nItems; ++i) {
                    objItem* item = rule->Items[i];
                    if (!item) continue;
                    const bool takesPart = (!found || item->HitCharacterSortRuleDirect) &&
                                           (item->HitCharacterSortRule || !ruleTouched);
                    if (!takesPart) continue;
                    const bool inFront = item->CharIsInFront(block, rect);
                    if (inFront && !found) {
                        chosen = i - 1;
                        found = anyHeld = true;
                        if (e.DebugSortRules)
                            WriteLog("El caracter :" + sortable->ID + " esta delante de :" + item->ID +
                                     " es probable que entre en el slot:" + std::to_string(chosen));
                    } else if (!inFront && found) {
                        found = false;
                        if (e.DebugSortRules)
                            WriteLog("Está detrás de un item de choque directo con front compuesto. volvemos a foja cero!!!!");
                    }
                }
                slot = anyHeld ? chosen : rule->nItems;
            }
            rule->Slots[slot]->AddChar(sortable);
        }
    }
    // Three passes over every rule: the always-behind items of all rules stay under every slot and item, and
    // the always-in-front ones over them.
    auto raiseFlagged = [&](bool objItem::*flag) {
        for (objSortRule* rule : scene->SortRules) {
            if (!rule) continue;
            for (int i = rule->nItems; i >= 1; --i)
                if (objItem* item = rule->Items[i]; ItemVisible(item) && item->*flag) RaiseToTop(sceneClip, item->mc.get());
        }
    };
    raiseFlagged(&objItem::AlwaysBackward);
    for (objSortRule* rule : scene->SortRules) {
        if (!rule) continue;
        // Each raise covers the ones before it, so the order must run from the back: for two items
        // it is slot 2, item 2, slot 1, item 1, slot 0.
        for (int i = rule->nItems; i >= 1; --i) {
            rule->Slots[i]->ProcessFrame(sceneClip, i);
            objItem* item = rule->Items[i];
            if (item && item->mc && !item->AlwaysBackward && !item->AlwaysForward) RaiseToTop(sceneClip, item->mc.get());
        }
        rule->Slots[0]->ProcessFrame(sceneClip, 0);
    }
    raiseFlagged(&objItem::AlwaysForward);
}
