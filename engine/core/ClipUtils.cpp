/*
 * Wraps display-tree look-ups in null checks, so that callers can use them on clips that may be
 * absent, and adds text helpers, clip paths and signatures, a label-to-frame table and the
 * skip-intro button. The child look-ups build on ChildOf, which RootChild applies to the
 * document's root. The frame table and the button keep their state in the engine; a click on the
 * button undoes what ShowSkipIntro set, stops the running tasks and then starts SkipIntroFlow.
 */
#include "engine/core/ClipUtils.h"

#include <sstream>
#include <vector>

#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/Values.h"
#include "engine/presentation/DialogManager.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"
#include "platform/Stage.h"

namespace {

std::string FastTestingKey(const std::string& parentName, const std::string& clipName, const std::string& label) {
    return parentName + "|" + clipName + "|" + label;
}

}  // namespace

rt::DisplayObject* ChildOf(const rt::DisplayObject* parent, const std::string& name) {
    // Looking up a child changes nothing; the runtime's container view is not const.
    auto* box = parent ? const_cast<rt::DisplayObject*>(parent)->asContainer() : nullptr;
    return box ? box->getChildByName(name) : nullptr;
}

rt::Clip* ChildClip(const rt::DisplayObject* parent, const std::string& name) {
    rt::DisplayObject* child = ChildOf(parent, name);
    return child ? child->asClip() : nullptr;
}

rt::DisplayObject* RootChild(const std::string& name) { return ChildOf(document().Root.get(), name); }

bool RootChildVisible(const std::string& name) {
    rt::DisplayObject* child = RootChild(name);
    return child && child->visible();
}

void SetRootChildVisible(const std::string& name, bool visible) {
    if (rt::DisplayObject* child = RootChild(name)) child->setVisible(visible);
}

void SetVisible(rt::DisplayObject* clip, bool visible) {
    if (clip) clip->setVisible(visible);
}

objItem* OwnerOf(const rt::DisplayObject* clip) {
    return clip ? clip->props().get("objOwner").asObject<objItem>() : nullptr;
}

bool Intersect(const rt::DisplayObject* a, const rt::DisplayObject* b) { return a && b && a->hitTestObject(*b); }

void RaiseToTop(rt::Container* parent, rt::DisplayObject* child) {
    // A negative index means the child belongs elsewhere. The top is the last index, numChildren()
    // - 1, as the move does not change the count.
    if (parent && child && parent->getChildIndex(child) >= 0) parent->setChildIndex(child, parent->numChildren() - 1);
}

bool ItemVisible(const objItem* item) { return item && item->mc && item->mc->visible(); }

void ShowSystemPointer() {
    if (rt::Stage* stage = document().MainStage) stage->setPointerVisible(true);
}

// Neighbouring separators give empty parts: "a;;b" split at ";" gives "a", "" and "b". The result
// has at least one part, which Resolve in ClipPaths.cpp relies on when it reads parts[0].
std::vector<std::string> Split(const std::string& text, const std::string& sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos || sep.empty()) return parts;
        start = at + sep.size();
    }
}

std::vector<std::string> Split(const std::string& text, char sep) { return Split(text, std::string(1, sep)); }

bool StartsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

// Whole parts are compared in place: "KEY;ROPE" holds "ROPE" but not "ROP". An empty value matches
// an empty part, so it is found in "" and in "A;".
bool ListContains(const std::string& list, const std::string& value) {
    size_t start = 0;
    for (;;) {
        size_t at = list.find(';', start);
        if (list.compare(start, at == std::string::npos ? std::string::npos : at - start, value) == 0) return true;
        if (at == std::string::npos) return false;
        start = at + 1;
    }
}

void stopAll(rt::DisplayObject* container) {
    if (!container) return;
    if (auto* clip = container->asClip()) clip->stop();
    auto* asContainer = container->asContainer();
    if (!asContainer) return;
    for (const auto& child : asContainer->children()) {
        auto* childContainer = child->asContainer();
        if (childContainer && childContainer->numChildren() > 0) stopAll(child.get());
        else if (auto* clip = child->asClip()) clip->stop();
    }
}

std::string ReplaceAll(const std::string& text, const std::string& search, const std::string& replacement) {
    // An empty search text would match again and again without moving forward, and the loop would
    // not end.
    if (search.empty()) return text;
    std::string out;
    size_t start = 0;
    // The search goes on in the original text after each match, so inserted text is not replaced
    // again: "a" by "aa" turns "aba" into "aabaa".
    for (size_t at; (at = text.find(search, start)) != std::string::npos; start = at + search.size())
        out += text.substr(start, at - start) + replacement;
    return out + text.substr(start);
}

bool HasFrameLabel(const rt::Clip* clip, const std::string& label) { return clip && clip->hasLabel(label); }

// Splits at dots only, unlike eval, and does not retry from the current scene. A missing name in
// the middle or at the end gives null.
rt::DisplayObject* GetMovieByPath(rt::DisplayObject* context, const std::string& path) {
    rt::DisplayObject* current = context ? context : document().Root.get();
    size_t start = 0;
    for (;;) {
        if (!current || !current->asContainer()) return nullptr;
        size_t at = path.find('.', start);
        current = current->asContainer()->getChildByName(
            path.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return current;
        start = at + 1;
    }
}

std::string GetMoviePath(const rt::DisplayObject* clip) {
    if (!clip || !clip->stage()) return "U";
    std::string path = clip->name();
    // A parent's name is put in front only if that parent itself sits in a named one. Under a
    // nameless stage, a named root with mcA holding mcB gives "mcA.mcB".
    for (const rt::DisplayObject* p = clip->parent(); p && p->parent() && !p->parent()->name().empty();
         p = p->parent())
        path = p->name() + "." + path;
    return path;
}

std::string GetMovieSignature(const rt::DisplayObject* clip) {
    if (!clip) return "";
    if (clip->parent() && clip->parent()->numChildren() == 1) return "UNIQUE_CHILD";
    auto* asClip = dynamic_cast<const rt::Clip*>(clip);
    int frames = asClip ? asClip->totalFrames() : 1;
    const std::string& sep = engine().FrameInfoSep;
    return std::to_string(frames) + sep + NumberToText(clip->x()) + sep + NumberToText(clip->y());
}

// Keys and frames are parallel lists and must grow together. A fractional frame is cut: 12.9 is
// stored as 12.
void RegisterFastTestingFrame(const std::string& parentName, const std::string& clipName,
                              const std::string& label, double frame) {
    Engine& e = engine();
    e.EndFrameKeys.Add(FastTestingKey(parentName, clipName, label));
    e.EndFrames.Add(static_cast<int>(frame));
    e.nEndFrames = e.EndFrameKeys.Count();
}

// The search stops at the first match, so a label registered twice keeps its first frame; -1 means
// that none is registered.
int GetFastTestingFrame(const std::string& parentName, const std::string& clipName, const std::string& label) {
    const Engine& e = engine();
    std::string key = FastTestingKey(parentName, clipName, label);
    for (int i = 1; i <= e.nEndFrames; ++i)
        if (e.EndFrameKeys[i] == key) return e.EndFrames[i];
    return -1;
}

void OnSkipIntroClick(rt::Event&) {
    Engine& e = engine();
    e.CharacterAlwaysForward = false;
    e.ProcessScoreTimer = true;
    SetRootChildVisible("mcSkipIntroText", false);
    SetRootChildVisible("txtVersion", true);
    e.SkipIntroVisible = false;
    // The character goes back to its normal expression, both as a property of its clip and as the
    // frame its head stops on.
    if (objScene* scene = e.curScene; scene && scene->Personaje && scene->CurCharacterItem) {
        const std::string& expression = scene->CurCharacterItem->NormalExpresion;
        scene->Personaje->props().set("Expresion", expression);
        if (auto* head = scene->Personaje->getChildByName("mcCabeza"))
            if (auto* headClip = head->asClip()) headClip->gotoAndStop(expression);
    }
    if (e.DialogTask) CancelDialogOfManager();
    SetRootChildVisible("mcXFiles", false);
    // The old tasks are stopped before the new flow starts; the other way round, the tasks just
    // begun would be stopped too.
    StopAllTasks(true);
    if (e.SkipIntroFlow) InitTasks(e.SkipIntroFlow);
}

// The score timer's flag is off while the button shows; HideSkipIntro and a click on the button
// both turn it on again.
void ShowSkipIntro() {
    engine().ProcessScoreTimer = false;
    SetRootChildVisible("mcSkipIntroText", true);
    engine().SkipIntroVisible = true;
}

void HideSkipIntro() {
    engine().ProcessScoreTimer = true;
    SetRootChildVisible("mcSkipIntroText", false);
    engine().SkipIntroVisible = false;
}
