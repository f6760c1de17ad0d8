/*
 * Wraps a clip in an item record, builds the flows that hang off it and prepares both for play.
 * The constructor classifies the clip by its named children and takes a snapshot that RestoreStart
 * later compares against and puts back. AddFriend creates flows in the engine's registry, and the
 * item keeps plain pointers to them. PrepareFlows, LinkFriends and ValidateFlows then walk those
 * pointers, so they need the flows added beforehand, and LinkFriends also needs the items that the
 * flows name to be findable.
 */
#include "engine/world/Item.h"

#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/presentation/Languages.h"
#include "engine/tasks/Task.h"
#include "engine/world/Conditions.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Events.h"

namespace {

// The children the pointer never reaches: they are guides and areas of the engine, not graphics.
constexpr const char* kPointerFreeParts[] = {"mcDrag", "mcFront", "mcBase", "mcTarget", "mcPanel", "mcSincro",
                                             "mcSombra"};
// Parts that HideHelpers makes invisible. This differs from the pointer list above: mcSombra
// ignores the pointer but stays visible, while mcYBase and mcRoll are hidden without losing their
// pointer settings.
constexpr const char* kHelperParts[] = {"mcYBase", "mcFront",  "mcBase",   "mcDrag",
                                        "mcTarget", "mcPanel", "mcSincro", "mcRoll"};

// A number is used as a frame directly, but a label only when the clip has it, so a clip without
// that label stays on its frame. An unset value does nothing.
void GotoAndStopIfLabel(rt::Clip* clip, const rt::Value& frame) {
    if (!clip) return;
    if (frame.isNumber()) clip->gotoAndStop(static_cast<int>(frame.asNumber()));
    else if (frame.isText() && clip->hasLabel(frame.asText())) clip->gotoAndStop(frame.asText());
}

}  // namespace

objItem::objItem(std::shared_ptr<rt::Clip> clip, const std::string& ID, const std::string& Tipo)
    : ID(ID), Tipo(Tipo), mc(std::move(clip)) {
    if (mc && mc->name() == "mcWalkRange") mc->setMouseEnabled(true);
    // Items without a clip keep the header's defaults. Everything below uses mc unchecked.
    if (!mc) return;
    ExportMovieName = mc->linkageName();
    Engine& e = engine();
    const rt::Value defaultTask = rt::Value::object(e.DefaultTask);

    CollectFrontBlocks();
    rt::Clip* block = ChildClip(mc.get(), "mcBlock");
    // The mcBlock child alone decides that an item is a character; Tipo plays no part.
    IsCharacter = block != nullptr;
    if (block && !ChildClip(mc.get(), "mcGraph")) graph_ = std::static_pointer_cast<rt::Clip>(block->self());
    rt::Clip* graph = Graph();

    if (StartsWith(mc->name(), "mcAux") && graph) graph->setAlpha(document().IsLocal ? 0.2 : 0);

    if (IsCharacter) {
        AttachMovieCharacter(this);
        if (graph) graph->setAlpha(0);
        mc->props().set("Task", defaultTask);
    } else if (rt::DisplayObject* touch = mc->getChildByName("mcGraphTouch")) {
        // In touch mode this part receives the pointer events (see ListenerClip), so it is made
        // transparent instead of invisible.
        if (e.TouchMode) touch->setAlpha(0);
        else touch->setVisible(false);
    }
    // Keyboard focus does not exist in the runtime: the clip and its children never take it.

    const bool arrowName = StartsWith(mc->name(), "mcFlecha");
    // Only a single-frame arrow is walkable. An ID "FLECHA_1" with one frame gives true; a clip
    // "mcFlecha2" with three frames gives false and is logged below.
    AlwaysWalkable = (StartsWith(ID, "FLECHA") || arrowName) && mc->totalFrames() == 1;
    if (arrowName && mc->totalFrames() > 1)
        WriteLog("La flecha: " + ID + " tiene base bloqueable porque es item que va a inventario");

    rt::DisplayObject* front = mc->getChildByName("mcFront");
    HasFrontCompuesto = front && front->asContainer() && front->asContainer()->getChildByName("mcFront1");

    mc->props().set("BaseScaleX", mc->scaleX());
    mc->props().set("BaseScaleY", mc->scaleY());
    // The snapshot is taken before the gotoAndStop calls below, so it describes the clip on the
    // frame it arrived with.
    OriginalWidth = StartWidth = mc->width();
    OriginalHeight = StartHeight = mc->height();
    StartX = mc->x();
    StartY = mc->y();
    StartXScale = mc->scaleX();
    StartYScale = mc->scaleY();
    StartAlpha = mc->alpha();
    // The way back from clip to item: EventItem reads this property to find out whose clip was
    // hit.
    mc->props().set("objOwner", rt::Value::object(this));

    // Type T skips this block, so its frame and its helper parts are left as they are.
    if (graph && Tipo != "T") {
        graph->props().set("Task", defaultTask);
        mc->props().set("Task", defaultTask);
        GotoAndStopIfLabel(mc.get(), "Escenary");
        GotoAndStopIfLabel(graph, curGraphFrame);
        mc->props().set("IsPlaying", false);
        graph->props().set("IsPlaying", false);
        HideHelpers();
    }
    if (graph) graph->props().set("objOwner", rt::Value::object(this));

    for (const char* name : kPointerFreeParts) {
        if (rt::DisplayObject* part = mc->getChildByName(name)) {
            part->setMouseEnabled(false);
            // Containers also shut out their children, or a nested graphic could still catch the
            // pointer.
            if (rt::Container* c = part->asContainer()) c->setMouseChildren(false);
        }
    }
    // The terrain listens for the press on its own clip, apart from AddItemEvents. The listener
    // captures this, so the item must outlive it.
    if (Tipo == "T")
        mc->addEventListener(rt::events::MouseDown, {this, "OnTerrainMouseDown"},
                             [this](rt::Event& ev) { OnTerrainMouseDown(ev); });
}

// Defined here because destroying the unique_ptr elements of BackFriends needs the full
// objBackFriend type, which the header only declares.
objItem::~objItem() = default;

rt::Clip* objItem::Graph() const {
    if (graph_) return graph_.get();
    return ChildClip(mc.get(), "mcGraph");
}

rt::Value objItem::Caption() const { return TextInLanguage(Messages, nMessages); }

void objItem::AddMessage(const rt::Value& text) {
    // nMessages starts at 1, so the first call fills entry 2 and entry 1 is left for the item's
    // own text.
    ++nMessages;
    Messages.Set(nMessages, text);
}

objFriend* objItem::AddFriend(const std::string& name, const rt::Value& text, const rt::Value& text2) {
    Engine& e = engine();
    // The current scene takes precedence over the item's own one, both for the two special names
    // and for the start flow.
    objScene* scene = e.curScene ? e.curScene : Scene;
    // The special names are compared as passed: "mouse" is a flow of that name, not the mouse item.
    if (name == "ANY") AnyFriend = true;
    std::string friendName = name;
    if (name == "MOUSE") {
        if (!scene || !scene->MouseItem) {
            WriteLog("Se intentó agregar como amigo al item :" + ID +
                     " MOUSE ... y el item Mouse aun no está definido");
            return nullptr;
        }
        // The flow takes the real item's ID in place of the keyword, so LinkFriends can find that
        // item by name. The scene's mouse item must therefore exist first; otherwise no flow is
        // made and the caller gets null.
        friendName = scene->MouseItem->ID;
    } else if (name == "INVENTORY") {
        if (!scene || !scene->InventoryItem) {
            WriteLog("Se intentó agregar como amigo al item :" + ID +
                     " INVENTORY ... y el item Inventory aun no está definido");
            return nullptr;
        }
        friendName = scene->InventoryItem->ID;
    }
    // Stored upper-cased, while FindFriend compares exactly: after adding "llave", only "LLAVE"
    // finds it.
    objFriend* flow = e.Friends.Emplace(UpperCase(friendName), text, text2);
    if (Tipo == "S" && scene) {
        scene->HasStartFlow = true;
        // Each flow added to a type S item replaces the previous one here, so the last one added
        // is the scene's start flow.
        scene->StartFlow = flow;
    }
    flow->Item = this;
    Friends.push_back(flow);
    nFriends = static_cast<int>(Friends.size());
    e.nFriends = e.Friends.Count();
    // Position in the engine's registry, counted from 1, not the place in this item's Friends.
    flow->Index = e.nFriends;
    if (name == "SKIP_INTRO") e.SkipIntroFlow = flow;
    else if (name == "NOFRIEND_HANDLE") e.NoFriendHandle = flow;
    return flow;
}

objFriend* objItem::FindFriend(const std::string& name) const {
    // With duplicate names the flow added first is returned.
    for (objFriend* flow : Friends)
        if (flow->Name == name) return flow;
    return nullptr;
}

objBackFriend* objItem::AddBackFriend(objItem* target, objItem* drag, objFriend* flow) {
    // The item owns the link through unique_ptr, so the returned pointer stays valid when the
    // vector grows.
    BackFriends.push_back(std::make_unique<objBackFriend>(target, drag, flow));
    nBackFriends = static_cast<int>(BackFriends.size());
    return BackFriends.back().get();
}

void objItem::PrepareFlows() {
    Engine& e = engine();
    for (objFriend* flow : Friends) {
        if (flow->IsSkipIntro) e.SkipIntroFlow = flow;
        if (flow->NoFriendHandle) e.NoFriendHandle = flow;
        for (objTask* task : flow->Tasks) {
            // Makes the two waits agree, with a positive design value winning: design 10 and end 3
            // become 10 and 10, design 0 and end 3 become 3 and 3. A later run thus restores the
            // design value if WaitFramesAtEnd has changed since.
            if (task->WaitFramesAtEndDesign > 0) task->WaitFramesAtEnd = task->WaitFramesAtEndDesign;
            else task->WaitFramesAtEndDesign = task->WaitFramesAtEnd;
        }
    }
}

void objItem::LinkFriends() {
    for (objFriend* flow : Friends) {
        objItem* friendItem = FindItem(flow->Name);
        // A flow whose name matches no item gets no link and keeps its item pointers as they were.
        if (!friendItem) continue;
        // If several flows name a mouse item, the last one stays. MouseFriend is the flow that
        // hovering and clicking use.
        if (friendItem->Tipo == "M") MouseFriend = flow;
        else if (friendItem->Tipo == "I") InvFriend = flow;
        // Appends without looking for an existing link, so a second run over the same item would
        // double its friends' back links.
        friendItem->AddBackFriend(this, friendItem, flow);
        flow->DragItem = friendItem;
        flow->TargetItem = this;
    }
}

int objItem::ValidateFlows() {
    // Stops at the first flow that returns -2; the flows after it are not prepared.
    for (objFriend* flow : Friends)
        if (flow->PrepareTasks() == -2) return -2;
    return 0;
}

void objItem::JoinFamily(const std::string& name) {
    objFamily* family = FindItemFamily(name);
    if (!family) family = AddFamily(name);
    // Counts calls, not distinct items. IsComplete compares this total with the collected one, so
    // a family of three needs three additions.
    ++family->nItems;
}

void objItem::HideHelpers() {
    if (!mc || monitor().ShowHelpers) return;
    for (const char* name : kHelperParts)
        if (rt::DisplayObject* part = mc->getChildByName(name)) part->setVisible(false);
}

void objItem::RestoreStart() {
    if (!mc) return;
    // Only position, size and horizontal scale count as a change; opacity alone does not.
    if (mc->x() == StartX && mc->y() == StartY && mc->width() == StartWidth && mc->height() == StartHeight &&
        mc->scaleX() == StartXScale)
        return;
    mc->setX(StartX);
    mc->setY(StartY);
    mc->setWidth(StartWidth);
    mc->setHeight(StartHeight);
    // Scales are set after width and height, so they have the last word where size and scale
    // affect each other.
    mc->setScaleX(StartXScale);
    mc->setScaleY(StartYScale);
    mc->setAlpha(StartAlpha);
    // A character rewinds its whole clip, other items only their graph. Neither happens when the
    // comparison above found no change, even if the frame has moved on.
    rt::Clip* target = IsCharacter ? mc.get() : Graph();
    if (!target) return;
    target->gotoAndStop(InitialFrame);
    target->stop();
    target->props().set("IsPlaying", false);
}
