// Pointer events of items: attaching and detaching their listeners, hover captions, taps on items and
// presses on the terrain, each handed to the inventory's release road.
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/presentation/Inventario.h"
#include "engine/presentation/TaskTexts.h"
#include "engine/world/Characters.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/Walking.h"
#include "platform/Display.h"

namespace {

// Sets whether an object and, for a container, its children take the pointer. Null is accepted, so
// callers can pass parts that a clip may lack.
void SetPointer(rt::DisplayObject* obj, bool self, bool children) {
    if (!obj) return;
    obj->setMouseEnabled(self);
    if (rt::Container* c = obj->asContainer()) c->setMouseChildren(children);
}

// The clip that receives the item's pointer events, or null.
rt::DisplayObject* ListenerClip(const objItem& item) {
    // In touch mode an existing mcGraphTouch comes first, even for characters. Otherwise a
    // character uses its whole clip and other items their mcGraph. Adding and removing listeners
    // both ask here, so TouchMode has to be the same at both moments for the removal to reach the
    // right object.
    if (!item.mc) return nullptr;
    rt::DisplayObject* touch = item.mc->getChildByName("mcGraphTouch");
    if (engine().TouchMode && touch) return touch;
    if (item.IsCharacter) return item.mc.get();
    return item.mc->getChildByName("mcGraph");
}

// The item of a pointer event: the owner of the graph's parent.
objItem* EventItem(const rt::Event& e) {
    rt::DisplayObject* clip = e.currentTarget ? e.currentTarget : e.target;
    if (!clip) return nullptr;
    rt::DisplayObject* graph = nullptr;
    // The touch area is a sibling of the graph, so the search goes up to their parent and down
    // again. A hit on mcGraphTouch leads to mcGraph, then to the item's clip, whose objOwner is
    // the item. With no graph the clip itself is asked.
    if (clip->name() == "mcGraphTouch") graph = clip->parent() ? clip->parent()->getChildByName("mcGraph") : nullptr;
    else if (clip->name() == "mcGraph") graph = clip;
    else if (rt::Container* c = clip->asContainer()) graph = c->getChildByName("mcGraph");
    rt::DisplayObject* owner = graph && graph->parent() ? graph->parent() : clip;
    return owner->props().get("objOwner").asObject<objItem>();
}

// True when the event came through the character's whole clip or its touch area, the two places
// where a character can be listening.
bool OnCharacterClip(const rt::Event& e, const objItem* item) {
    const rt::DisplayObject* clip = e.currentTarget ? e.currentTarget : e.target;
    return item && item->IsCharacter && clip && (clip->name() == "mcGraphTouch" || clip == item->mc.get());
}

bool PointerInputBlocked() {
    const Engine& e = engine();
    // All three flags must be set together; one or two of them do not block the pointer here.
    return e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked;
}

objItem* SceneMouseItem() { return engine().curScene ? engine().curScene->MouseItem : nullptr; }

void StoreReleasePoint() {
    const rt::Point p = RootPointer();
    engine().ReleaseXMouse = p.x;
    engine().ReleaseYMouse = p.y;
}

// The flow of the item named after the dragged item, when it has a caption.
objFriend* DragFlow(const objItem* item) {
    if (!Inventario::ItemDragged) return nullptr;
    objFriend* flow = item->FindFriend(Inventario::ItemDragged->ID);
    // A flow without a caption counts as none, so dragging over such an item shows nothing.
    return flow && !flow->Message().isUnset() ? flow : nullptr;
}

}  // namespace

void objItem::AddItemEvents(bool force) {
    // Prevents a second attachment; force goes through regardless of the flag.
    if (HasMouseEvents && !force) return;
    if (mc && (IsCharacter || mc->getChildByName("mcGraph"))) {
        rt::DisplayObject* target = ListenerClip(*this);
        rt::DisplayObject* graph = mc->getChildByName("mcGraph");
        rt::DisplayObject* touch = mc->getChildByName("mcGraphTouch");
        if (target) {
            // The {this, name} pair identifies each listener, and RemoveItemEvents must repeat it
            // exactly to detach it.
            target->addEventListener(rt::events::RollOver, {this, "OnRollOver"}, [this](rt::Event& e) { OnRollOver(e); });
            target->addEventListener(rt::events::RollOut, {this, "OnRollOut"}, [this](rt::Event& e) { OnRollOut(e); });
            target->addEventListener(rt::events::Click, {this, "onRelease"}, [this](rt::Event& e) { onRelease(e); });
            if (engine().TouchMode)
                target->addEventListener(rt::events::MouseDown, {this, "OnTouchDown"}, [this](rt::Event& e) { OnTouchDown(e); });
            target->setUseHandCursor(true);
        }
        if (IsCharacter) {
            SetPointer(mc.get(), true, false);
        } else {
            // When the graph is the listener, the touch area is hidden so that it cannot cover it.
            if (target == graph && touch) touch->setVisible(false);
            // The item's clip must let its children take the pointer here, since the listener sits
            // on one of them.
            SetPointer(mc.get(), true, true);
            if (target == touch) {
                // The graph is silenced so that the touch area alone answers.
                SetPointer(graph, false, false);
                SetPointer(touch, true, false);
            } else {
                SetPointer(graph, true, false);
            }
        }
    }
    // Set even when the clip offered nothing to listen on, so a later call without force returns
    // at once.
    HasMouseEvents = MouseEventsAttached = RefreshPanel = true;
}

void objItem::RemoveItemEvents(bool force) {
    // With force the detaching runs even if the flag says nothing is attached.
    if (HasMouseEvents || force) {
        if (mc) {
            if (rt::DisplayObject* target = ListenerClip(*this)) {
                target->removeEventListener(rt::events::RollOver, {this, "OnRollOver"});
                target->removeEventListener(rt::events::RollOut, {this, "OnRollOut"});
                target->removeEventListener(rt::events::Click, {this, "onRelease"});
                target->removeEventListener(rt::events::MouseDown, {this, "OnTouchDown"});
                target->setUseHandCursor(false);
            }
            mc->setMouseEnabled(false);
            mc->setUseHandCursor(false);
        }
        HasMouseEvents = MouseEventsAttached = RefreshPanel = false;
    }
    // Set on every call, including one that found nothing to detach.
    MouseEventsRemoved = true;
}

void objItem::OnRollOver(rt::Event& e) {
    Engine& eng = engine();
    objItem* item = EventItem(e);
    if (!item) return;
    // Recorded before the checks below, so the character under the pointer is known even while
    // captions are held back.
    if (OnCharacterClip(e, item)) eng.RollOverCharacterItem = item;
    if (eng.curFlowFriend || eng.DialogTask || PointerInputBlocked()) return;
    if (!Inventario::Dragging) {
        // Without a drag the caption comes from the item's mouse flow; during one, from the flow
        // named after the dragged item. Dragging an item with ID "LLAVE" over a door looks for the
        // door's "LLAVE" flow.
        if (item->MouseFriend) Inventario::ShowTargetCaption(SceneMouseItem(), item, item->MouseFriend);
    } else if (objFriend* flow = DragFlow(item)) {
        Inventario::ShowTargetCaption(SceneMouseItem(), item, flow);
    }
}

void objItem::OnRollOut(rt::Event& e) {
    Engine& eng = engine();
    if (!RootChild("mcPopUp")) return;
    objItem* item = EventItem(e);
    if (!item) return;
    if (OnCharacterClip(e, item)) eng.RollOverCharacterItem = nullptr;
    // Unlike OnRollOver this does not test curFlowFriend, so leaving an item is still passed on
    // when a flow began after the pointer entered.
    if (eng.DialogTask || PointerInputBlocked()) return;
    if (!Inventario::Dragging) Inventario::OnTargetRollOut(SceneMouseItem(), item, item->MouseFriend);
    else if (objFriend* flow = DragFlow(item)) Inventario::OnTargetRollOut(SceneMouseItem(), item, flow);
}

void objItem::onRelease(rt::Event& e) {
    Engine& eng = engine();
    if (monitor().ShowHelpers) {
        // A walking character refuses the click only while the helpers are shown.
        if (objMovieCharacter* walker = FindMouseWalkingCharacter(); walker && walker->WalkTask) {
            WriteLog("Sale de onRrelease porque esta caminando");
            return;
        }
    }
    // A recorded text that is no longer shown (its time ran out, or a dialogue replaced it) refuses nothing.
    if (eng.NewVersion - eng.LastMouseUpFrame <= 2 && PanelTextShown(false)) {
        // Reached when a text is showing and at most two counts have passed since the last
        // recorded release: 101 against 99 is refused, 102 against 99 goes on.
        WriteLog("ABORTAMOS  el onRrelease por Engine.NewVersion-Engine.LastMouseUpFrame<=2");
        return;
    }
    // A one-shot flag: it swallows a single release, clears itself and ends the drag state, so the
    // next click is handled normally.
    if (Inventario::AuxRelease) {
        Inventario::AuxRelease = false;
        eng.swDrag = false;
        return;
    }
    // A flow is already waiting to start and was scheduled on this same count, so the click gives
    // way to it instead of starting another.
    if (eng.FriendToLunch && eng.LastCheckEventDelayFrame == eng.NewVersion) {
        const rt::DisplayObject* clip = e.currentTarget ? e.currentTarget : e.target;
        WriteLog("Hizo click sobre: " + (clip ? clip->name() : std::string()) +
                 " en el mismo frame que se cumplia el check_event y se agendaba el delay!!!!!!!!!!!!!!");
        WriteLog("No iniciamos el flujo del click!!!!!!!!!!!!!!");
        return;
    }
    objItem* item = EventItem(e);
    // Stored before the item test and the refusals below, so the point is updated even when the
    // click starts nothing.
    StoreReleasePoint();
    if (!item) return;
    if (Inventario::Dragging) {
        WriteLog("Sale item.onRelease porque esta en dragging");
        return;
    }
    // With an empty enabled list no item can be allowed, so the click ends here. A list with
    // entries is checked per item further down.
    if (eng.MenuSceneBlocked && eng.EnabledMenuItems.empty()) {
        WriteLog("Sale del item click porque han bloqueado los menus de escena");
        return;
    }
    if (item->MouseBlocked) {
        WriteLog("El item :" + item->ID + " tiene el mouse bloqueado no hacemos caso al click en escena");
        return;
    }
    // The item must be enabled and not disabled, with the disabled list winning. Given enabled A
    // and B and disabled B, a click on A goes on and one on B ends without a log line.
    if (eng.MenuSceneBlocked &&
        (!ListContains(eng.EnabledMenuItems, item->ID) || ListContains(eng.DisabledMenuItems, item->ID)))
        return;
    // Uses the item found from the event, not this, together with that item's own mouse flow.
    Inventario::ProcessRelease(SceneMouseItem(), item, item->MouseFriend, true);
}

void objItem::OnTouchDown(rt::Event&) {}

void objItem::OnTerrainMouseDown(rt::Event&) {
    // The terrain's own parent is tested because a press must not count while that container is
    // hidden.
    if (!mc || (mc->parent() && !mc->parent()->visible())) return;
    // Returns before the release point is stored, so a refused press leaves the earlier point in
    // place.
    if (Inventario::Dragging || Inventario::ItemRolled) return;
    StoreReleasePoint();
    // The listener sits on the terrain's own clip, so this is the target and no owner lookup is
    // needed. The menu lists and MouseBlocked, which onRelease tests, are not consulted here.
    Inventario::ProcessRelease(SceneMouseItem(), this, MouseFriend, true);
}
