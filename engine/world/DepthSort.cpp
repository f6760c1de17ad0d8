/*
 * Decides for the items of the current scene whether the character covers them or is covered, and
 * reorders the children of the scene clip to match. CheckVisibility is the entry: a
 * multi-character scene is ordered as a whole, otherwise the items are sorted around one walking
 * movie after another through CurWalkingMovie. SortType is told from the character's side: "FRONT"
 * means the character stands before the item, "BACK" that the item covers the character, "NONE"
 * that the pair is left alone. The decisions read RectMovieRef and the front bounds, so these must
 * be filled beforehand.
 */
#include "engine/world/DepthSort.h"

#include <algorithm>

#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/world/Characters.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/SortRules.h"
#include "platform/Display.h"

namespace {

// Parts are looked up as mcFront1 to mcFront20; a gap in the numbers does no harm, but a part
// numbered 21 is not found.
constexpr int kMaxFrontParts = 20;

rt::Container* SceneClip() {
    const objScene* scene = engine().curScene;
    return scene && scene->Movie ? scene->Movie.get() : nullptr;
}

// Answers -1 when either side is null; callers take a negative depth as "do not move".
int DepthOf(rt::Container* parent, const rt::DisplayObject* child) {
    return parent && child ? parent->getChildIndex(child) : -1;
}

}  // namespace

// ---- objItem ----

void objItem::UpdateRectMovieRef() {
    if (!mc) return;
    // Bounds are taken in the scene clip's coordinates, the same space in which
    // SortItemsAroundCharacter measures the character's block; rectangles from different spaces
    // could not be compared.
    rt::DisplayObject* space = Scene && Scene->Movie ? static_cast<rt::DisplayObject*>(Scene->Movie.get()) : mc->parent();
    if (IsCharacter) {
        // A character is measured by its block, not by its whole drawing. Without a block the
        // tasks are stopped and RectMovieRef keeps its earlier value.
        rt::DisplayObject* block = BlockOf(mc.get());
        if (!block) {
            WriteLog("FATAL ERROR!!! No se pudo actualizar el graph rect para : " + ID +
                     " porque no se encontró el mcBlock de Space Movies, posiblemente deba utilizar Control+Shift+S "
                     "para completar los movies auxilitares ");
            StopAllTasks();
            return;
        }
        RectMovieRef = block->getBounds(space);
        return;
    }
    if (rt::Clip* graph = Graph()) RectMovieRef = graph->getBounds(space);
}

void objItem::CollectFrontBlocks() {
    nFrontBlocks = 0;
    FrontBlocks.Clear();
    rt::DisplayObject* front = mc ? mc->getChildByName("mcFront") : nullptr;
    if (!front) return;
    if (rt::Container* parts = front->asContainer()) {
        for (int n = 1; n <= kMaxFrontParts; ++n)
            if (rt::DisplayObject* part = parts->getChildByName("mcFront" + std::to_string(n)))
                nFrontBlocks = FrontBlocks.Add(part->self());
    }
    // An mcFront without numbered parts counts as one single part. An item without mcFront keeps
    // an empty list, so HitFrontBlocks answers false for it.
    if (nFrontBlocks == 0) nFrontBlocks = FrontBlocks.Add(front->self());
    CalcFrontBounds();
}

void objItem::CalcFrontBounds() {
    if (nFrontBlocks == 0 || !mc) return;
    // Start values beyond the expected coordinates, so that the first part replaces both. For
    // parts spanning x 100 to 200 with top 300, and x 250 to 400 with top 340, the result is
    // Front_xMin 100, Front_yxMin 300, Front_xMax 400, Front_yxMax 340.
    Front_xMin = 10000;
    Front_xMax = -10000;
    for (const auto& part : FrontBlocks) {
        if (!part) continue;
        const rt::Rect b = part->getBounds(mc->parent());
        if (b.left() < Front_xMin) {
            Front_xMin = b.left();
            Front_yxMin = b.top();
        }
        if (b.right() > Front_xMax) {
            Front_xMax = b.right();
            Front_yxMax = b.top();
        }
    }
    // The lower of the two end tops on screen, since y grows downwards: 340 in the case of tops
    // 300 and 340.
    Front_yMax = Front_yxMax > Front_yxMin ? Front_yxMax : Front_yxMin;
}

bool objItem::HitFrontBlocks(rt::DisplayObject* block) {
    for (const auto& part : FrontBlocks)
        if (Intersect(part.get(), block)) return true;
    return false;
}

bool objItem::CharIsInFront(rt::DisplayObject* block, const rt::Rect& rect) {
    // An item standing on another one takes that item's answer, so both fall on the same side of
    // the character. The test against this keeps an item that names itself from calling itself
    // without end.
    if (!ItemTable.isUnset() && ItemTableObject && ItemTableObject != this)
        return ItemTableObject->CharIsInFront(block, rect);
    // With end tops 300 and 340, a block whose top is 350 is in front at once. A block wholly to
    // the left is in front when its bottom is below 300, one wholly to the right when below 340.
    // In between, touching a front part decides.
    if (rect.top() > Front_yMax) return true;
    if (rect.right() < Front_xMin) return rect.bottom() > Front_yxMin;
    if (rect.left() > Front_xMax) return rect.bottom() > Front_yxMax;
    return HitFrontBlocks(block);
}

// ---- Engine ----

void GetSortType(objItem* item, rt::DisplayObject* block, const rt::Rect& rect, bool force) {
    const Engine& e = engine();
    // The order of these tests is the order of precedence: the engine's flags for the character
    // beat the item's flags, and both beat geometry.
    if (e.CharacterAlwaysForward) { item->SortType = "FRONT"; return; }
    if (e.CharacterAlwaysBackward) { item->SortType = "BACK"; return; }
    // The words look reversed because SortType speaks of the character: an item that is always
    // forward leaves the character at the back.
    if (item->AlwaysForward) { item->SortType = "BACK"; return; }
    if (item->AlwaysBackward) { item->SortType = "FRONT"; return; }
    if (!item->RectMovieRef) {
        WriteLog("El item: " + item->ID + " tiene RectMovieRef=undefined .... GETSORTTYPE");
        item->SortType = "NONE";
        return;
    }
    const rt::Rect& r = *item->RectMovieRef;
    // The rectangles are compared first, so Intersect is called only when the block passes that
    // coarse test.
    const bool hit = !(rect.left() > r.right() || rect.right() < r.left() || rect.bottom() < r.top()) &&
                     Intersect(item->Graph(), block);
    item->HitGraph = hit;
    // Without force an item the character does not touch stays out of the sorting; with force it
    // gets a side even without contact, which strict rules need.
    if (!force && !hit) item->SortType = "NONE";
    else if (item->HaveRule) item->SortType = item->CharIsInFront(block, rect) ? "FRONT" : "BACK";
    else item->SortType = item->HitFrontBlocks(block) ? "FRONT" : "BACK";
}

void SortItemsAroundCharacter() {
    Engine& e = engine();
    objScene* scene = e.curScene;
    rt::Container* sceneClip = SceneClip();
    rt::Clip* character = e.CurWalkingMovie.get();
    // Depths are child indices within one parent, so a character that is not a direct child of the
    // scene clip cannot be sorted here.
    if (!scene || !sceneClip || !character || character->parent() != sceneClip) return;
    rt::DisplayObject* block = BlockOf(character);
    if (!block) return;
    const rt::Rect rect = block->getBounds(sceneClip);
    for (objItem* item : scene->GraphItems) {
        if (!item) continue;
        item->SortType = "NONE";
        const bool visible = item->mc && item->mc->visible();
        // Marking as validated means "skip": hidden items and the entry bearing the character's
        // own clip name are passed over in the next loop.
        item->SortValidated = !(visible && item->mc->name() != character->name());
    }
    bool found = false;
    std::vector<std::string> touched;
    for (objItem* item : scene->GraphItems) {
        if (!item || item->SortValidated) continue;
        GetSortType(item, block, rect, false);
        item->SortValidated = true;
        if (item->SortType == "NONE") continue;
        found = true;
        if (!item->HaveRule) continue;
        if (std::find(touched.begin(), touched.end(), item->RuleName) == touched.end()) touched.push_back(item->RuleName);
        objSortRule* rule = scene->FindSortRule(item->RuleName);
        // Touching one member of a strict rule brings in the rest. If the character touches A of a
        // rule holding A and B, B is also given "FRONT" or "BACK".
        if (!rule || !rule->Strict) continue;
        for (objItem* member : rule->Items) {
            if (!member || member->SortType != "NONE") continue;
            GetSortType(member, block, rect, true);
            // Without this mark the outer loop could reach the member later, test it unforced and
            // set it back to "NONE".
            member->SortValidated = true;
        }
    }
    if (!found) return;
    int position = 0;
    for (objItem* item : scene->GraphItems) {
        ++position;
        if (!item || !item->mc) continue;
        const int depth = DepthOf(sceneClip, item->mc.get());
        // Read anew for each item, because an earlier swap may have moved the character.
        const int charDepth = DepthOf(sceneClip, character);
        if (depth < 0 || charDepth < 0) continue;
        if (item->SortType == "FRONT" && depth >= charDepth) {
            // A higher index is drawn on top. With the item at 7 and the character at 4, the swap
            // leaves the item at 4 and the character at 7.
            sceneClip->swapChildren(item->mc.get(), character);
            if (e.DebugSort)
                WriteLog("El item " + std::to_string(position) + " " + item->ID + " se manda detras del personaje");
        } else if (item->SortType == "BACK" && depth < charDepth) {
            // The item is raised rather than swapped: swapping an item at 2 with a character at 5
            // would drop the character below the items at 3 and 4.
            RaiseToTop(sceneClip, item->mc.get());
            if (e.DebugSort)
                WriteLog("El item " + std::to_string(position) + " " + item->ID + " se cambia delante del personaje");
        }
    }
    LogVisibility("DESPUES DE SWAPDEPTHS POR SORTYPE");
    // Rules run after the swaps and work on the depths these have left; touched holds no name
    // twice, so a rule runs once at most.
    for (const std::string& name : touched)
        if (objSortRule* rule = scene->FindSortRule(name); rule && rule->Enabled) rule->ProcessFrame();
    LogVisibility("DESPUES SORT RULE Depths de los items y del personaje");
}

void CheckVisibility() {
    Engine& e = engine();
    if (e.VisibilityDisabled) return;
    objScene* scene = e.curScene;
    if (!scene) return;
    // The mode needs more than one visible character as well as the scene's flag, while the branch
    // below asks for the flag alone.
    e.MultiCharacterMode = scene->nVisibleChars > 1 && scene->MultiCharacter;
    if (scene->MultiCharacter) {
        if (scene->UseSceneSort) scene->SortSortables();
        else SortCharactersBySlots();
        return;
    }
    if (e.WalkingMovieCharacters.Count() > 0) {
        // The loop walks a copy, so a change to the engine's list during sorting does not disturb
        // it. CurWalkingMovie is left at the last walker handled.
        std::vector<objMovieCharacter*> walkers(e.WalkingMovieCharacters.begin(), e.WalkingMovieCharacters.end());
        for (objMovieCharacter* walker : walkers) {
            if (!walker) continue;
            e.CurWalkingMovie = walker->CurMovie;
            SortItemsAroundCharacter();
        }
        return;
    }
    e.CurWalkingMovie = scene->Personaje;
    SortItemsAroundCharacter();
}

std::vector<objItem*> GetItemsBySortType(const std::string& sortType) {
    Engine& e = engine();
    if (e.DebugSort) WriteLog("SortType=" + sortType);
    std::vector<objItem*> found;
    rt::Container* sceneClip = SceneClip();
    if (!e.curScene || !sceneClip) return found;
    for (objItem* item : e.curScene->Items)
        if (item && item->mc && item->SortType == sortType) found.push_back(item);
    // Bubble sort by falling depth, topmost item first: depths 2, 9, 5 become 9, 2, 5 and then 9,
    // 5, 2 in one pass, and a second pass without swaps ends it. The strict comparison keeps equal
    // depths from swapping forever.
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 1; i < found.size(); ++i) {
            if (DepthOf(sceneClip, found[i - 1]->mc.get()) < DepthOf(sceneClip, found[i]->mc.get())) {
                std::swap(found[i - 1], found[i]);
                changed = true;
            }
        }
    }
    return found;
}

void LogVisibility(const std::string& title) {
    Engine& e = engine();
    if (!e.DebugSort) return;
    const std::string dashes(32, '-');
    rt::Container* sceneClip = SceneClip();
    WriteLog(dashes);
    WriteLog("---------------LOG DE VISIBILIDAD-----------------");
    WriteLog(title);
    WriteLog("CurWalkingMovie.getDepth()=" + std::to_string(DepthOf(sceneClip, e.CurWalkingMovie.get())));
    WriteLog(dashes);
    // The headings describe the item, SortType the character, hence "FRONT" is listed under
    // "DETRAS".
    for (const auto& [type, heading] : {std::pair<const char*, const char*>{"FRONT", "DETRAS"}, {"BACK", "DELANTE"}}) {
        const std::vector<objItem*> items = GetItemsBySortType(type);
        if (items.empty()) continue;
        WriteLog(heading);
        WriteLog(dashes);
        for (objItem* item : items)
            WriteLog(" IterItem.ID= " + item->ID + " Depth=" + std::to_string(DepthOf(sceneClip, item->mc.get())));
        WriteLog(dashes);
    }
}

// ---- objScene ----

void objScene::CollectSortables() {
    for (objItem* item : Items) {
        if (!item || (!item->IsCharacter && !item->SortAsCharacter)) continue;
        nSortables = Sortables.Add(item);
        // An item sorted like a character but drawn without a block has its own graphic registered
        // under that name.
        if (item->SortAsCharacter && item->mc && !item->mc->getChildByName("mcBlock"))
            if (rt::Clip* graph = item->Graph()) item->mc->props().set("mcBlock", graph->self());
    }
}

void objScene::SortSortables() {
    if (!Movie) return;
    rt::Container* sceneClip = Movie.get();
    std::vector<objItem*> list(Sortables.begin(), Sortables.end());
    list.erase(std::remove(list.begin(), list.end(), nullptr), list.end());
    auto y = [](const objItem* item) { return item->mc ? item->mc->y() : 0.0; };
    for (size_t i = 0; i < list.size(); ++i) {
        for (size_t j = i + 1; j < list.size(); ++j) {
            objItem* a = list[i];
            objItem* b = list[j];
            const bool differ = a->AlwaysForward != b->AlwaysForward || a->AlwaysBackward != b->AlwaysBackward;
            // Nearest to the viewer comes first: on differing flags the forward one leads and the
            // backward one trails, otherwise the larger y leads. Heights 200, 350, 300 end as 350,
            // 300, 200.
            if (differ ? (b->AlwaysForward || a->AlwaysBackward) : y(b) > y(a)) std::swap(list[i], list[j]);
        }
    }
    Sortables.Clear();
    for (objItem* item : list) Sortables.Add(item);
    VisibleSortables.Clear();
    for (objItem* item : list) {
        if (!item->mc || !item->mc->visible()) continue;
        // Refreshed before merging, because inFront compares these rectangles with the items of
        // the main rule.
        item->UpdateRectMovieRef();
        VisibleSortables.Add(item);
    }
    nVisibleSortables = VisibleSortables.Count();
    // Places are handed out from the top down. With 12 children the first clip placed gets index
    // 11, the next 10, and clips not placed end up below them.
    int fill = sceneClip->numChildren() - 1;
    int next = 1;
    auto place = [&](rt::DisplayObject* clip) {
        if (DepthOf(sceneClip, clip) < 0 || fill < 0) return;
        sceneClip->setChildIndex(clip, fill--);
    };
    // Tells whether the sortable belongs before the item. The item's flags are asked before the
    // sortable's, and an item without mcFront covers any unflagged sortable.
    auto inFront = [](objItem* item, objItem* sortable) {
        if (item->AlwaysBackward) return true;
        if (item->AlwaysForward) return false;
        if (sortable->AlwaysForward) return true;
        if (sortable->AlwaysBackward) return false;
        if (!item->mc || !item->mc->getChildByName("mcFront")) return false;
        rt::DisplayObject* block = BlockOf(sortable->mc.get());
        return sortable->RectMovieRef && block && item->CharIsInFront(block, *sortable->RectMovieRef);
    };
    if (MainSortRule) {
        // Merges two front-to-back lists: before an item is placed, the sortables standing in
        // front of it are. If S1 is in front of item T and S2 is not, the order from the top is
        // S1, T, S2. The first sortable not in front stops the run, so those after it wait too.
        for (objItem* item : MainSortRule->Items) {
            if (!item || !item->mc || !item->mc->visible()) continue;
            while (next <= nVisibleSortables && inFront(item, VisibleSortables[next])) place(VisibleSortables[next++]->mc.get());
            place(item->mc.get());
        }
    }
    while (next <= nVisibleSortables) place(VisibleSortables[next++]->mc.get());
}
