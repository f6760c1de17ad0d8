// MOVIE and ITEM tasks: commands to display clips (visibility, depth, mirror, alpha, labels, play, stop)
// and to registered items (the same on the item's graphic, plus its walk-grid base, depth-sort flags, size,
// texts, inventory graphic and pointer blocking), with their per-frame steps. A task that waits for an
// animation hands itself to the clip; the clip's frame script finishes it at the segment end.
#include <algorithm>
#include <cmath>

#include "engine/core/ClipPaths.h"
#include "engine/core/ClipUtils.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/Inventario.h"
#include "engine/tasks/Dispatcher.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "engine/world/WalkGridTools.h"
#include "platform/Display.h"

namespace tasks {

// The document root is searched first and sceneClip only when that finds nothing, so a root match
// wins if the path fits both. An empty path or a failed search gives nullptr, and sceneClip itself
// may be null.
rt::DisplayObject* FindMovieFrom(const std::string& path, rt::DisplayObject* sceneClip) {
    if (path.empty()) return nullptr;
    if (rt::DisplayObject* root = document().Root.get()) {
        if (rt::DisplayObject* found = EvalClip(root, path)) return found;
    }
    return sceneClip ? EvalClip(sceneClip, path) : nullptr;
}

rt::DisplayObject* FindMovie(const std::string& path) {
    objScene* scene = engine().curScene;
    return FindMovieFrom(path, scene && scene->Movie ? scene->Movie.get() : nullptr);
}

// Only raises an engine flag and sorts nothing itself. A task without CheckVisibility leaves a
// flag raised by another task as it is.
void RequestDepthSort(const objTask& task) {
    if (task.CheckVisibility) engine().CheckVisibilityEnterFrame = true;
}

// An unset result is turned into an empty string before ToText sees it, so callers can use empty()
// to tell that nothing was given.
std::string ExpandedText(const rt::Value& v) {
    const rt::Value expanded = ExpandVars(v);
    return expanded.isUnset() ? std::string() : ToText(expanded);
}

}  // namespace tasks

using namespace tasks;

namespace {

bool IsLabelCommand(const std::string& sub) {
    return OneOf(sub, {"GOTOANDPLAY", "GOTOANDPLAYMC", "GOTOANDSTOP", "GOTOANDSTOPMC"});
}

// The play head and the "IsPlaying" property are set separately, so the callers below pair each
// play or stop that succeeds with this call. A null clip is ignored.
void SetPlaying(rt::DisplayObject* clip, bool playing) {
    if (clip) clip->props().set("IsPlaying", playing);
}

void MirrorTo(rt::DisplayObject* clip, const rt::Value& sign) {
    // Taking the absolute value first makes the command repeatable: a scale of -0.8 becomes 0.8
    // for POSITIVE and stays -0.8 for any other text, however often it runs. The clip must not be
    // null.
    const double size = std::abs(clip->scaleX());
    clip->setScaleX(ToText(sign) == "POSITIVE" ? size : -size);
}

void BringToTop(rt::DisplayObject* clip) {
    if (rt::Container* parent = clip ? clip->parent() : nullptr) {
        parent->setChildIndex(clip, parent->numChildren() - 1);
    }
}

// Remaining steps of a tween that moves `current` toward `target` by `delta` per frame. Counting steps
// (instead of comparing accumulated floating-point sums) makes a 10-frame tween take exactly 10 steps.
int StepsLeft(double current, double target, double delta) {
    // A zero or NaN input would make the division below meaningless. Returning 0 makes the step
    // methods, which test for <= 1, land on the target and finish.
    if (delta == 0 || std::isnan(delta) || std::isnan(current) || std::isnan(target)) return 0;
    const double steps = (target - current) / delta;
    // The small tolerance absorbs rounding noise. Going from 0 to 1 by 0.1, nine additions give
    // 0.8999999999999999, which leaves slightly more than 1 step; a plain ceil would say 2, here
    // it says 1. A delta pointing away from the target gives a count of zero or less.
    return static_cast<int>(std::ceil(steps - 1e-6));
}

std::string Expanded(const std::string& text) { return ToText(ExpandVars(rt::Value(text))); }

}  // namespace

// ---- Look-ups ----

bool objTask::FindCurrentMovie(bool finishIfMissing) {
    std::string path = MovieName;
    // Only a name containing '<' goes through variable expansion; other names are used as written.
    if (path.find('<') != std::string::npos) path = ToText(ExpandVars(rt::Value(path)));
    rt::DisplayObject* clip = FindMovie(path);
    if (!clip) {
        if (finishIfMissing) FinishTask();
        return false;
    }
    CurrentMovie = clip->self();
    return true;
}

// On success this fills Item, CurrentMovie and mcTarget and may rewrite Subtype, so callers must
// read Subtype after the call. On failure it leaves those four alone and finishes the task only if
// asked to.
bool objTask::FindCurrentItem(bool finishIfMissing) {
    // PerformMovieItem finishes at its end only when WaitMode equals this word, so an empty mode
    // would leave the task open.
    if (WaitMode.empty()) WaitMode = "FINISH_AT_ONCE";
    const std::string name = ToText(ItemName);
    objItem* item = nullptr;
    if (name == "DRAGGED_ITEM") {
        item = Inventario::LastItemDragged;
    } else {
        item = FindItem(ExpandVars(ItemName), rt::Value(), this);
    }
    if (!item) {
        WriteLog("No se encontró el Item:" + name + "!!!!!!!!!!!!!!");
        if (finishIfMissing) FinishTask();
        return false;
    }
    if (!item->mc) {
        WriteLog("El Item:" + name + " no tiene un movie asociado!!!!!!!!");
        if (finishIfMissing) FinishTask();
        return false;
    }
    Item = rt::Value::object(item);
    CurrentMovie = item->mc;
    item->mc->props().set("LinkedItem", rt::Value::object(item));
    std::string sub = ToText(Subtype);
    rt::Clip* graph = ChildClip(item->mc.get(), "mcGraph");
    // Decides which clip label commands act on. A plain item with an mcGraph child and one or two
    // frames uses the child; a character, an item without mcGraph or a clip of three or more
    // frames uses its own clip.
    const bool wholeClip = item->IsCharacter || !graph || item->mc->totalFrames() > 2;
    if (sub == "GOTOANDPLAYMC" || sub == "GOTOANDSTOPMC" || wholeClip) {
        mcTarget = item->mc;
        // When the whole clip is the target, the plain label commands become their MC forms, which
        // is what leads PerformMovieItem into its character expression branch. The local sub keeps
        // the old text; only the field changes.
        if (sub == "GOTOANDSTOP") Subtype = "GOTOANDSTOPMC";
        if (sub == "GOTOANDPLAY") Subtype = "GOTOANDPLAYMC";
    } else {
        mcTarget = ClipPtrOf(graph);
    }
    return true;
}

// ---- MOVIE ----

void objTask::PerformMovie() {
    // The commands below are separate tests run in order, not one choice. A null clip never gets
    // past this line, and by then the task has already been finished.
    if (!FindCurrentMovie(true)) return;
    rt::DisplayObject* clip = CurrentMovie.get();
    rt::Clip* movie = clip->asClip();
    const std::string sub = ToText(Subtype);

    if (sub == "ORIENTATION") MirrorTo(clip, ScaleXSign);
    if (sub == "VISIBLE") clip->setVisible(Truthy(VisibleValue));
    // Clears a "DIRECT" mode set on the task, which would otherwise turn the tween into a jump at
    // the test below.
    if (sub == "ALPHA_TWEEN") AlphaMode = "";
    if (sub == "BRING_FORWARD") BringToTop(clip);
    if (OneOf(sub, {"ALPHA", "ALPHA_TWEEN", "ALPHA_DIRECT"})) {
        double delta = ToNumber(DeltaAlpha);
        const double frames = ToNumber(TweenFrames);
        if (!TweenFrames.isUnset() && frames != 0 && !std::isnan(frames)) {
            // AlphaFrom and AlphaTo are percentages while clip alpha runs from 0 to 1, hence the
            // 100. From 100 to 0 in 10 frames gives (0 - 100) / 1000 = -0.1 per frame.
            delta = (AlphaTo - AlphaFrom) / (100 * frames);
            WriteLog("DeltaAlpha=" + NumberToText(delta));
        } else if (delta > 1) {
            // Without a frame count, a step above 1 is read as a percentage, so 5 becomes 0.05. A
            // step of exactly 1 stays as it is and covers the full range at once.
            delta /= 100;
        }
        if (AlphaFrom > AlphaTo && delta > 0) delta = -delta;
        DeltaAlpha = delta;
        // A tween only sets its starting alpha here and returns before the clip is given the task
        // and before the WaitMode test. StepAlpha then moves the alpha and finishes the task, so
        // FINISH_AT_ONCE has no effect on it.
        if (AlphaMode != "DIRECT" && sub != "ALPHA_DIRECT") {
            clip->setAlpha(AlphaFrom / 100);
            State = TASK_STEPPING;
            return;
        }
        // The direct form takes its level from val, not from AlphaTo: a val of 50 sets alpha 0.5.
        clip->setAlpha(ToNumber(val) / 100);
    }
    if (sub == "HIDE_HELPERS") {
        for (const char* name : {"mcFront", "mcBase", "mcDrag", "mcTarget", "mcPanel", "mcSincro", "mcRoll"}) {
            if (rt::DisplayObject* part = ChildOf(clip, name)) part->setVisible(false);
        }
    }
    // Done for each subtype that gets this far, whatever the wait mode, and before the play head
    // commands below.
    SetClipTask(*clip, this);
    if (WaitMode == "WAIT_ANIMATION") AniMovieTarget = ClipPtrOf(clip);
    if (sub == "GOTOANDSTOP" && movie) {
        const std::string label = Expanded(FrameLabel);
        // A missing label is only logged: "IsPlaying" keeps its value and the task still goes on
        // to the wait test at the end.
        if (movie->gotoAndStop(label)) {
            SetPlaying(movie, false);
        } else {
            WriteLog("MOVIE GOTOANDSTOP El movie:" + clip->name() + " no tiene definido el label: " + FrameLabel);
        }
    }
    if (sub == "STOP" && movie) {
        movie->stop();
        SetPlaying(movie, false);
    }
    if (sub == "PLAY" && movie) {
        movie->play();
        SetPlaying(movie, true);
    }
    if (sub == "GOTOANDPLAY" && movie) {
        const std::string label = Expanded(FrameLabel);
        const Document& d = document();
        if (d.FastTesting && d.FastAnimations) {
            const std::string parentName = clip->parent() ? clip->parent()->name() : "";
            // Fast testing replaces the animation with a jump to a single frame. The lookup gets
            // FrameLabel as written in the task, not the expanded label used for normal playing.
            movie->gotoAndStop(GetFastTestingFrame(parentName, clip->name(), FrameLabel));
            SetPlaying(movie, false);
        } else if (movie->gotoAndPlay(label)) {
            SetPlaying(movie, true);
        } else {
            WriteLog("El movie: " + clip->name() + " no tiene definido el label:" + label);
        }
    }
    // With any other mode the task stays open here. For WAIT_ANIMATION the clip holds the task and
    // finishes it at the end of the segment.
    if (WaitMode == "FINISH_AT_ONCE") FinishTask();
}

// ---- ITEM ----

void objTask::PerformMovieItem() {
    // Must come first: it sets the item and clips used below and may change Subtype, which is read
    // into sub only afterwards.
    if (!FindCurrentItem(true)) return;
    Engine& e = engine();
    objItem* item = Item.asObject<objItem>();
    rt::Clip* clip = item->mc.get();
    objScene* scene = item->Scene;
    std::string sub = ToText(Subtype);
    const bool isCurrentCharacter =
        scene && (scene->CurCharacterItem == item || (scene->Personaje && scene->Personaje == item->mc));

    // The base at the start: the performer decides whether the item's base is freed now and blocked again
    // at the finish.
    rt::Clip* baseClip = ChildClip(clip, "mcBase");
    // A missing base counts as static, like a base with a single frame: changing the frame cannot
    // alter its shape.
    const bool staticBase = !baseClip || baseClip->totalFrames() == 1;
    // Only state 1 lets this code decide; otherwise pRefreshTerrain keeps the value it came with.
    // The decision starts at true and each test can only turn it off.
    if (RefreshTerrainState == 1) {
        bool refresh = true;
        if (isCurrentCharacter) refresh = false;
        if ((sub == "GOTOANDPLAY" || sub == "GOTOANDPLAYMC") && WaitMode == "FINISH_AT_ONCE") refresh = false;
        // A label command on a plain item with a static base leaves the blocked area as it was, so
        // freeing and blocking it again would be wasted work.
        if (IsLabelCommand(sub) && !item->IsCharacter && staticBase) refresh = false;
        if (OneOf(sub, {"BRING_FORWARD", "SEND_BACKWARD", "ALWAYS_BACKWARD", "ALWAYS_FORWARD", "ALPHA",
                        "MOUSE_ENABLED", "MOUSE_DISABLED", "SET_MESSAGES", "CHANGE_GRAPH_FRAME", "CHANGE_OWNER"})) {
            refresh = false;
        }
        if (clip->props().get("IsMoving").asBool()) refresh = false;
        pRefreshTerrain = refresh;
    }
    const bool visibleNow = clip->visible();
    const bool changes = sub != "VISIBLE" || visibleNow != Truthy(val);
    // A VISIBLE command that asks for the state the clip already has must not free the base,
    // because the VISIBLE branch below would then skip blocking it again.
    if (pRefreshTerrain && changes) {
        BlockItemBase(scene, item, false);
        item->ReScanBase = !(sub == "BLOCK_BASE" || sub == "UNBLOCK_BASE");
        if (monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) ShowWalkGrid();
    }

    rt::Clip* target = mcTarget.get();
    if (sub == "ALWAYS_WALKABLE") item->AlwaysWalkable = Truthy(val);
    if (sub == "ALWAYS_FORWARD") item->AlwaysForward = Truthy(val);
    if (sub == "ALWAYS_BACKWARD") item->AlwaysBackward = Truthy(val);
    if (sub == "BRING_FORWARD") BringToTop(clip);
    if (sub == "SEND_BACKWARD") {
        // Index 0 is the bottom of the parent's drawing order, so the clip goes behind all its
        // siblings.
        if (rt::Container* parent = clip->parent()) parent->setChildIndex(clip, 0);
    }
    if (sub == "BLOCK_BASE") {
        // The flag is cleared by BLOCK_BASE and set by UNBLOCK_BASE, in both cases before the grid
        // call. In NoTerrainMode the flag still changes but the grid is left alone.
        item->BaseBlocked = false;
        if (!e.NoTerrainMode) BlockItemBase(scene, item, true);
    }
    if (sub == "UNBLOCK_BASE") {
        item->BaseBlocked = true;
        if (!e.NoTerrainMode) BlockItemBase(scene, item, false);
        WriteLog("Se libero la base desde PerformMovieItem");
    }
    if (sub == "RESTORE_VISUAL_PROPERTIES") item->RestoreStart();
    if (sub == "SINCRO_POSITION") {
        rt::DisplayObject* sincro = ChildOf(clip, "mcSincro");
        if (!sincro) {
            FinishTask();
            return;
        }
        // The point goes through global coordinates because mcSincro lies in the clip's own space
        // while x and y belong to the parent's. An unscaled clip at (100, 50) with mcSincro at
        // (20, 0) moves to (120, 50), carrying mcSincro along, so a second run moves it again.
        rt::Point global = sincro->localToGlobal({0, 0});
        rt::Point local = clip->parent() ? clip->parent()->globalToLocal(global) : global;
        clip->setX(local.x);
        clip->setY(local.y);
    }
    if (sub == "ORIENTATION") MirrorTo(clip, ScaleXSign);
    if (sub == "ALPHA") {
        // Unlike in PerformMovie, a step given without a frame count is not divided by 100, so it
        // has to be a fraction such as 0.05 already.
        double delta = ToNumber(DeltaAlpha);
        const double frames = ToNumber(TweenFrames);
        if (!TweenFrames.isUnset() && frames != 0 && !std::isnan(frames)) {
            delta = (AlphaTo - AlphaFrom) / (100 * frames);
        }
        if (AlphaFrom > AlphaTo && delta > 0) delta = -delta;
        DeltaAlpha = delta;
        if (AlphaMode != "DIRECT") {
            clip->setAlpha(AlphaFrom / 100);
            State = TASK_STEPPING;
            return;
        }
        clip->setAlpha(ToNumber(val) / 100);
    }
    if (sub == "MOUSE_ENABLED") item->MouseBlocked = false;
    if (sub == "MOUSE_DISABLED") item->MouseBlocked = true;
    if (sub == "RESIZE_TWEEN" || sub == "RESIZE_DIRECT") {
        MovingClip = item->mc;
        double w = 0, h = 0;
        const std::string guide = ToText(GuideMovieName);
        // The target size comes from one of three sources, in this order: the item's original
        // size, the current size of a guide clip, or the original size times the two scales. An
        // original width of 200 with a scale of 0.5 gives 100.
        if (guide == "ORIGINAL") {
            w = item->OriginalWidth;
            h = item->OriginalHeight;
        } else if (!GuideMovieName.isUnset() && !guide.empty()) {
            rt::DisplayObject* g = FindMovie(guide);
            if (!g) {
                WriteLog("RESIZE: no existe el movie guia: " + guide);
                FinishTask();
                return;
            }
            w = g->width();
            h = g->height();
        } else {
            w = item->OriginalWidth * ToNumber(ResizeScaleX);
            h = item->OriginalHeight * ToNumber(ResizeScaleY);
        }
        // Stops before the clip is touched, since a NaN size can come out of the scale conversion
        // and would spread through every later step.
        if (std::isnan(w) || std::isnan(h)) {
            WriteLog("RESIZE: tamaño no valido para el item " + item->ID);
            FinishTask();
            return;
        }
        if (sub == "RESIZE_DIRECT") {
            clip->setWidth(w);
            clip->setHeight(h);
            FinishTask();
            return;
        }
        const double frames = ToNumber(TweenFrames);
        if (!TweenFrames.isUnset() && frames > 0) {
            // Frame counts override the given steps. Growing from 100 to 160 in 12 frames gives 5
            // per frame; the sign is dropped here and put back below.
            DeltaWidth = std::abs((w - clip->width()) / frames);
            DeltaHeight = std::abs((h - clip->height()) / frames);
        }
        double dw = std::abs(ToNumber(DeltaWidth)), dh = std::abs(ToNumber(DeltaHeight));
        // One zero step is accepted as long as the other is not: StepsLeft returns 0 for that
        // axis, so it lands on its target in the first StepResize.
        if (std::isnan(dw) || std::isnan(dh) || (dw == 0 && dh == 0)) {
            // No usable step: land on the target size at once.
            clip->setWidth(w);
            clip->setHeight(h);
            FinishTask();
            return;
        }
        // The steps are positive up to here, so shrinking needs the sign turned: from 160 to 100 a
        // step of 5 becomes -5.
        if (clip->width() > w) dw = -dw;
        if (clip->height() > h) dh = -dh;
        DeltaWidth = dw;
        DeltaHeight = dh;
        // The X and Y movement fields carry width and height during a resize. StepResize reads
        // only these, and CurrentX and CurrentY hold the running size so that it need not be read
        // back from the clip.
        DeltaX = dw;
        DeltaY = dh;
        TargetX = w;
        TargetY = h;
        CurrentX = clip->width();
        CurrentY = clip->height();
        State = TASK_STEPPING;
        return;
    }
    if (sub == "GOTOANDSTOP" && target) {
        // The target is given the default task, if there is one, before the jump, so it no longer
        // carries a task from an earlier command.
        if (e.DefaultTask) SetClipTask(*target, e.DefaultTask);
        const std::string label = Expanded(FrameLabel);
        if (target->gotoAndStop(label)) {
            SetPlaying(target, false);
        } else {
            WriteLog("El movie: " + target->name() + " no tiene definido el label:" + label);
        }
    }
    if (sub == "STOP" && target) {
        target->stop();
        SetPlaying(target, false);
    }
    if (sub == "PLAY" && target) {
        target->play();
        SetPlaying(target, true);
    }
    if ((sub == "GOTOANDPLAY" || sub == "GOTOANDPLAYMC") && target) {
        const std::string label = Expanded(FrameLabel);
        const Document& d = document();
        if (d.FastTesting && d.FastAnimations) {
            const std::string sceneName = scene && scene->Movie ? scene->Movie->name() : "";
            target->gotoAndStop(GetFastTestingFrame(sceneName, clip->name(), FrameLabel));
            SetPlaying(target, false);
        } else if (target->gotoAndPlay(label)) {
            SetPlaying(target, true);
        } else {
            WriteLog("El movie: " + target->name() + " no tiene definido el label:" + label);
        }
    }
    if (sub == "GOTOANDSTOPMC" && target) {
        const std::string label = Expanded(FrameLabel);
        if (!target->gotoAndStop(label)) WriteLog("WARNING!!!!! EL CARACTER NO TIENE EL LABEL:" + label);
        SetPlaying(target, false);
    }
    // Runs after the play head has moved. A given expression is applied to the character; without
    // one, a running dialog only causes a warning. Nothing is done while a game is loading.
    if ((sub == "GOTOANDPLAYMC" || sub == "GOTOANDSTOPMC") && item->IsCharacter && !e.IsLoadingGame) {
        if (!Expresion.isUnset() && !ToText(Expresion).empty()) {
            ApplyExpresion(Expresion, false, item);
        } else if (e.DialogTask) {
            WriteLog("WARNING!!!!! ESTA HACIENDO UN GOTOANDSTOP A UN CHARACTER QUE ESTA EJECUTANDO UN DIALOGO ... "
                     "TIENE QUE ESPECIFICAR LA EXPRESION DENTRO DEL GOTOANDSTOP");
        }
    }
    if (sub == "VISIBLE") {
        const bool wanted = Truthy(val);
        // visibleNow was read before any command ran, so an item already in the wanted state skips
        // everything except ApplyDisfraces.
        if (visibleNow != wanted) {
            // An item marked Used leaves the inventory before it is shown in the scene.
            if (wanted && item->Used) Inventario::RemoveItem(item);
            objMovieCharacter* character = FindMovieCharacter(clip->name());
            if (wanted && character && BringCharacter) {
                MoveCharacterToScene(clip->name(), scene ? scene->Name : "", true, true);
            } else {
                clip->setVisible(wanted);
                // The base is touched only if the refresh decision above allowed it, so an item
                // whose base was not freed is not blocked a second time. When showing, the sort
                // rule is applied before the base is blocked.
                if (baseClip && pRefreshTerrain) {
                    if (wanted) {
                        if (item->HaveRule) item->ApplySortRule();
                        BlockItemBase(scene, item, true);
                    } else {
                        BlockItemBase(scene, item, false);
                    }
                }
            }
        }
        item->ApplyDisfraces();
    }
    if (sub == "SET_MESSAGES" || sub == "CHANGE_GRAPH_FRAME") {
        // PerformItemProperty looks the item up again and takes care of finishing, so returning
        // here keeps the task from being finished twice.
        PerformItemProperty();
        return;
    }
    if (sub == "CHANGE_OWNER") PerformChangeOwner();

    // After the command.
    if ((sub == "GOTOANDPLAY" || sub == "GOTOANDSTOP") && target) {
        // The item's own shadow is hidden when the graphic now has one inside it, and shown again
        // when it has not, so the two are not drawn together.
        if (rt::DisplayObject* shadow = ChildOf(clip, "mcSombra")) shadow->setVisible(!ChildOf(target, "mcSombra"));
    }
    if (IsLabelCommand(sub)) {
        objItem* owner = target ? target->props().get("objOwner").asObject<objItem>() : nullptr;
        if (owner && owner->IsCharacter && owner->MovieCharacter) {
            RefreshDisfraces(sub, false, owner->MovieCharacter);
        } else if (owner) {
            RefreshDisfraces(sub, false, nullptr, owner);
        }
    }
    if (WaitMode == "WAIT_ANIMATION") {
        if (target) {
            SetClipTask(*target, this);
            AniMovieTarget = mcTarget;
        }
        if (sub == "GOTOANDPLAY" || sub == "GOTOANDPLAYMC") WaitTerrainUntilFinish = true;
    } else if (WaitMode == "FINISH_AT_ONCE") {
        if (IsLabelCommand(sub) && target) {
            SetClipTask(*target, this);
            AniMovieTarget = mcTarget;
            // The finishing task was attached just above; after a stop the default task takes its
            // place at once, because no segment end will follow to release the clip.
            if ((sub == "GOTOANDSTOP" || sub == "GOTOANDSTOPMC") && e.DefaultTask) SetClipTask(*target, e.DefaultTask);
        }
        FinishTask();
    }
}

// Reached from PerformMovieItem, and able to work alone: ItemSubtype wins over Subtype, and
// without an item name the item of the parent flow is used. Anything other than SET_MESSAGES is
// handled as a graph frame change.
void objTask::PerformItemProperty() {
    const std::string sub = ToText(ItemSubtype.isUnset() ? Subtype : ItemSubtype);
    const std::string name = ToText(ItemName);
    objItem* item = name.empty() || ItemName.isUnset() ? (ParentFlow ? ParentFlow->Item : nullptr)
                                                        : FindItem(ItemName, rt::Value(), this);
    if (!item) {
        WriteLog("No se encontró el Item:" + name + "!!!!!!!!!!!!!!");
        FinishTask();
        return;
    }
    if (sub == "SET_MESSAGES") {
        item->nMessages = nMessages;
        // Messages count from 1 and slot 0 is not copied. The second test guards the vector: with
        // nMessages 3 and a size of 3, only 1 and 2 are copied.
        for (int i = 1; i <= nMessages && i < static_cast<int>(Messages.size()); ++i) {
            item->Messages.Set(i, rt::Value(Messages[i]));
        }
        FinishTask();
        return;
    }
    // CHANGE_GRAPH_FRAME
    const bool moveFirst = Truthy(MoveFirst);
    // Must run before BoxIndex is read below, so that the box used is the one the item has after
    // the move.
    if (moveFirst) Inventario::MoveFirst(item);
    const rt::Value frame = ExpandVars(ItemValue);
    // Stored before the clip test, so an item without a clip still remembers its frame.
    item->curGraphFrame = frame;
    if (!item->mc) {
        FinishTask();
        return;
    }
    CurrentMovie = item->mc;
    item->mc->props().set("LinkedItem", rt::Value::object(item));
    const std::string label = ToText(frame);
    const bool stop = GraphFrameMode == "STOP";
    auto go = [&](rt::Clip* c) {
        // A missing clip counts as success, so the log line below reports only labels that were
        // not found.
        if (!c) return true;
        return stop ? c->gotoAndStop(label) : c->gotoAndPlay(label);
    };
    bool ok = true;
    std::vector<rt::Clip*> copies;
    const int box = item->BoxIndex.value_or(-1);
    // Stopping changes the copies of an item held in the inventory, shown in a box or not; playing those of
    // an item that has a box clip.
    const bool onCopies = stop ? item->InInventory : item->InvMovie != nullptr;
    // An item that qualifies for copies but has no box falls through both branches: its frame is
    // remembered and no clip moves.
    if (onCopies && box >= 0) {
        if (box < static_cast<int>(Inventario::DragCopies.size()) && Inventario::DragCopies[box]) {
            copies.push_back(ChildClip(Inventario::DragCopies[box].get(), "mcGraph"));
        }
        if (box < static_cast<int>(Inventario::ShowCopies.size()) && Inventario::ShowCopies[box]) {
            copies.push_back(ChildClip(Inventario::ShowCopies[box].get(), "mcGraph"));
        }
        // go(c) stands on the left of && so that each copy is still moved after an earlier one has
        // failed.
        for (rt::Clip* c : copies) ok = go(c) && ok;
    } else if (!onCopies) {
        rt::Clip* graph = ChildClip(item->mc.get(), "mcGraph");
        ok = go(graph);
        if (graph) SetPlaying(graph, !stop);
    }
    if (!ok) WriteLog("El item: " + item->ID + " no tiene definido el label: " + label);
    if (moveFirst) Inventario::DisplayItems(0, 0);
    if (WaitMode == "WAIT_ANIMATION") {
        if (rt::Clip* graph = ChildClip(item->mc.get(), "mcGraph")) {
            SetClipTask(*graph, this);
            AniMovieTarget = ClipPtrOf(graph);
        }
        return;
    }
    FinishTask();
}

// ---- Per-frame steps ----

void objTask::StepAlpha() {
    rt::DisplayObject* clip = CurrentMovie.get();
    if (!clip) {
        FinishTask();
        return;
    }
    const double target = AlphaTo / 100;
    const double delta = ToNumber(DeltaAlpha);
    // The last step sets the exact target instead of adding delta, so no rounding error stays in
    // the alpha. A zero step also ends here, at once.
    if (StepsLeft(clip->alpha(), target, delta) <= 1) {
        clip->setAlpha(target);
        FinishTask();
        return;
    }
    clip->setAlpha(clip->alpha() + delta);
}

// Each axis ends on its own: if the width needs 3 steps and the height 5, the width rests on its
// target for the last two. The task finishes only when both are done.
void objTask::StepResize() {
    rt::DisplayObject* clip = MovingClip.get();
    if (!clip) {
        FinishTask();
        return;
    }
    const double tx = ToNumber(TargetX), ty = ToNumber(TargetY);
    bool doneX = StepsLeft(CurrentX, tx, DeltaX) <= 1;
    bool doneY = StepsLeft(CurrentY, ty, DeltaY) <= 1;
    CurrentX = doneX ? tx : CurrentX + DeltaX;
    CurrentY = doneY ? ty : CurrentY + DeltaY;
    clip->setWidth(CurrentX);
    clip->setHeight(CurrentY);
    if (doneX && doneY) {
        FinishTask();
        RequestDepthSort(*this);
    }
}

// Follow-up work while an item's animation plays: shadow, depth sort request, item rectangle and
// disguises. It never finishes the task; that is left to the clip that holds it.
void objTask::StepGotoAndPlay() {
    objItem* item = Item.asObject<objItem>();
    if (!item || !item->mc) return;
    if (SyncShadow) SyncPartFrame(ChildClip(item->mc.get(), "mcSombra"), ChildClip(item->mc.get(), "mcGraph"));
    RequestDepthSort(*this);
    item->UpdateRectMovieRef();
    // The owner is read from the clip's "objOwner" property, not from Item. A character owner with
    // a MovieCharacter is refreshed through that, any other owner directly as an item.
    objItem* owner = mcTarget ? mcTarget->props().get("objOwner").asObject<objItem>() : nullptr;
    if (owner && owner->IsCharacter && owner->MovieCharacter) {
        RefreshDisfraces("GOTOANDPLAY", false, owner->MovieCharacter);
    } else if (owner) {
        RefreshDisfraces("GOTOANDPLAY", false, nullptr, owner);
    }
}
