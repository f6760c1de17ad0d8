// SCENE tasks: changing the current room (at once or by a cross-fade that the scheduler steps), carrying
// the active character across and placing it, and changing or restarting the ambient sound.
#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/Engine.h"
#include "engine/core/FlowScheduler.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/tasks/Task.h"
#include "engine/tasks/TaskHelpers.h"
#include "engine/world/Characters.h"
#include "engine/world/Conditions.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "engine/world/WalkGrid.h"
#include "platform/Display.h"

using namespace tasks;

namespace {

// For scene changes whose target cannot be used; the callers return right after it without calling
// FinishTask.
void StopEverything() { StopAllTasks(true, false, nullptr); }

// Poses the current scene's active character after a change: perspective, stand pose, frame, mirror, head.
void PoseActiveCharacter(objTask& t) {
    // Works on engine().curScene, so ChangeScene must have switched it to the target before
    // calling.
    objScene* scene = engine().curScene;
    if (!scene || !scene->Personaje) return;
    rt::Clip* clip = scene->Personaje.get();
    // Scaling comes before the mirror step below, which keeps the size found here and changes only
    // its sign.
    ScaleByProximity(clip, true);
    if (!t.Position.empty()) scene->StandCharacter(t.Position, nullptr, false);
    // Comes after StandCharacter so that an explicit label has the last word on the frame.
    if (!t.FrameLabel.empty()) {
        clip->gotoAndStop(ExpandedText(t.FrameLabel));
        clip->props().set("IsPlaying", false);
    }
    const std::string sign = ToText(t.ScaleXSign);
    // Only these two words touch the mirror; an unset or other value leaves the character facing
    // as it was.
    if (sign == "POSITIVE" || sign == "NEGATIVE") {
        const double size = std::abs(clip->scaleX());
        clip->setScaleX(sign == "POSITIVE" ? size : -size);
    }
    std::string expresion;
    // The expression comes from the first source that has one: the task, then the property stored
    // on the clip, then the item's normal expression. A missing head frame is logged only when the
    // task itself asked for it.
    const bool given = !t.Expresion.isUnset() && !ToText(t.Expresion).empty();
    if (given) {
        expresion = ToText(t.Expresion);
    } else if (clip->props().has("Expresion")) {
        expresion = ToText(clip->props().get("Expresion"));
    } else if (scene->CurCharacterItem) {
        expresion = scene->CurCharacterItem->NormalExpresion;
    }
    if (expresion.empty()) return;
    clip->props().set("Expresion", expresion);
    if (rt::Clip* head = ChildClip(clip, "mcCabeza")) {
        if (!head->gotoAndStop(expresion) && given) {
            WriteLog("El movie: " + clip->name() + " no tiene defindia la expresion: " + expresion);
        }
    }
}

}  // namespace

// The sound commands finish the task here, while the change commands leave that to ChangeScene,
// which may end without finishing it.
void objTask::PerformScene() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    if (sub == "RESUME_SOUND") {
        if (e.curScene) e.curScene->UpdateAmbientalSound(e.curScene->AmbientalSound, false, true);
        FinishTask();
        return;
    }
    if (sub == "CHANGE_SOUND") {
        const std::string sound = ExpandedText(rt::Value(SoundID));
        // Stored before the scene is looked up, so it is kept even if that lookup fails.
        if (SetPrevAmbSound) e.PrevAmbSound = sound;
        const std::string name = ExpandedText(SceneName);
        bool onCurrent = CurrentSceneSound;
        // Naming a scene other than the current one overrides CurrentSceneSound. Naming the
        // current one, or none, leaves the flag to decide.
        if (!SceneName.isUnset() && !name.empty() && (!e.curScene || name != e.curScene->Name)) onCurrent = false;
        if (!onCurrent) {
            if (objScene* scene = FindScene(name)) {
                scene->ChangeAmbientalSound(sound);
            } else {
                WriteLog("No se encontro la escena: " + name);
            }
        } else if (e.curScene) {
            e.curScene->UpdateAmbientalSound(sound, KeepAsAmbient, true);
        }
        FinishTask();
        return;
    }
    if (OneOf(sub, {"CHANGE", "CHANGE_PREVIOUS", "CHANGE_ACTIVATED", "CHANGE_FAMILY"})) {
        ChangeScene();
        return;
    }
    WriteLog("WARNING: subtipo de SCENE desconocido: " + sub + " (tarea " + ID + ")");
    FinishTask();
}

// Picks the target, records it in the engine, swaps the scenes, then places and poses the
// character. The steps depend on this order: posing reads curScene, and choosing the previous
// scene needs PrevScene before it is overwritten.
void objTask::ChangeScene() {
    Engine& e = engine();
    const std::string sub = ToText(Subtype);
    const bool report = logState().ReportErrors;

    // 1. The target.
    const std::string familyId = SceneFamily.empty() ? std::string() : ExpandedText(rt::Value(SceneFamily));
    std::string name = SceneNameVar.isUnset() ? ExpandedText(SceneName) : ExpandedText(SceneNameVar);
    objScene* target = nullptr;
    if (sub == "CHANGE_ACTIVATED") {
        if (!e.ActivatedScene) {
            WriteLog("SE QUISO CAMBIAR A LA ESCENA ACTIVADA.. Y ESTA NO EXISTE!!!!!!!!!!!!!!!!!!");
            StopEverything();
            return;
        }
        target = e.ActivatedScene;
    } else if (sub == "CHANGE_PREVIOUS") {
        if (e.PrevScene && !e.PrevScene->Name.empty()) {
            target = e.PrevScene;
        } else {
            WriteLog("SE QUISO CAMBIAR A LA ESCENA PREVIA.. Y ESTA NO EXISTE");
            // Falling back to the current scene makes this a same-scene change, which finishes at
            // once instead of stopping the tasks.
            target = e.curScene;
        }
    } else {
        if (!familyId.empty()) {
            // The family's current scene replaces the given name. If the family has none, the name
            // from the task still stands.
            if (auto current = GetFamilyScene(familyId)) name = *current;
        }
        target = FindScene(name);
        if (!target) {
            if (report) WriteLog("FATAL ERROR: La escena: " + name + " no está registrada");
            StopEverything();
            return;
        }
        if (!target->Movie) {
            if (report) WriteLog("SCENE CHANGE FATAL ERROR: No existe el movie para la escena: " + name);
            StopEverything();
            return;
        }
    }
    // The activated and previous scenes were not tested for a clip above, so they are caught here.
    // This only finishes the task, whereas a failed lookup by name stops all tasks.
    if (!target || !target->Movie) {
        WriteLog("SCENE CHANGE: no hay escena de destino para la tarea " + ID);
        FinishTask();
        return;
    }

    // 2 - 5.
    e.SceneChangeTask = this;
    objScene* old = e.curScene;
    const bool same = target == old;
    HidePopUp("ROLLOUT_ITEM");
    e.NewScene = target;
    // A same-scene change keeps the earlier previous scene, unless there is none yet. Going from A
    // to B stores A; CHANGE_PREVIOUS in B then targets A and stores B, so repeating it switches
    // between the two.
    if (!same || !e.PrevScene) e.PrevScene = old;
    if (target->SceneFamily) {
        if (objSceneGroup* group = FindFamily(*target->SceneFamily)) group->SetCurrentScene(target->Name);
    }

    // 6. A change to another scene: carry the active character and show the new scene.
    if (!same) {
        if (old && old->Movie) old->Movie->setAlpha(1);
        // The old scene starts opaque and the new one transparent, the starting point for a
        // cross-fade. Without a fade, the end of the method sets both to their final values.
        target->Movie->setAlpha(0);
        // Holding the shared pointer keeps the old clip alive for the size and alpha copies below.
        std::shared_ptr<rt::Clip> oldActive = old ? old->Personaje : nullptr;
        rt::DisplayObject* candidate = nullptr;
        if (oldActive) {
            if (objMovieCharacter* c = FindMovieCharacter(oldActive->name())) e.LastActiveMovieChar = c;
            // The character is matched by clip name: the target scene needs a child named like the
            // old active clip. If the old scene had no active character, the last known one is
            // searched for instead.
            candidate = ChildOf(target->Movie.get(), oldActive->name());
        } else if (e.LastActiveMovieChar) {
            candidate = ChildOf(target->Movie.get(), e.LastActiveMovieChar->MovieName);
        }
        if (candidate && CarryCharacter) {
            if (objMovieCharacter* c = FindMovieCharacter(candidate->name())) e.LastActiveMovieChar = c;
            objItem* owner = candidate->props().get("objOwner").asObject<objItem>();
            if (owner) {
                target->ChangeCharacter(owner->ID);
                PlaceMovieCharacter(candidate->name(), target);
                // The filter lists scenes whose size is not taken over: coming from one of them,
                // the new clip keeps its own width and height.
                if (owner->SincroSize && oldActive && !(old && ListContains(owner->SincroSizeFilter, old->Name))) {
                    candidate->setWidth(oldActive->width());
                    candidate->setHeight(oldActive->height());
                }
                if (KeepCharacterAlpha && oldActive && target->Personaje) {
                    target->Personaje->setAlpha(oldActive->alpha());
                }
            } else {
                WriteLog("FATAL ERROR Se encontró el movie :" + candidate->name() + " en la escena : " +
                         target->Name + "pero no estaba registrado!!!!");
            }
        } else if (!candidate && CarryCharacter && oldActive) {
            WriteLog("WARNING ... No existe el character actual de la escena anterior (" + oldActive->name() +
                     ") en la nueva escena!!!");
        }
        target->Movie->setVisible(true);
        e.curScene = target;
        if (ShowCharacter && target->Personaje) target->Personaje->setVisible(true);
        if (!e.ScreenTask) target->RestoreView();
    }

    // 7. Placement on an anchor.
    rt::DisplayObject* anchor = nullptr;
    const std::string itemName = ItemName.isUnset() ? std::string() : ToText(ItemName);
    if (!itemName.empty()) {
        objItem* item = FindItem(ItemName, rt::Value(), this);
        // A given item name excludes MovieName even when the item or its mcTarget is missing; the
        // character is then not moved to an anchor.
        anchor = item && item->mc ? ChildOf(item->mc.get(), "mcTarget") : nullptr;
    } else if (!MovieName.empty()) {
        anchor = FindMovieFrom(MovieName, target->Movie.get());
    }
    if (anchor && target->Personaje) {
        const rt::Rect r = anchor->getBounds(target->Movie.get());
        // The bounds are taken in the space of the target scene's clip, so the character lands on
        // the centre of the anchor. With x 100 and width 51, half is 25.5, rounded to 26, giving
        // 126.
        target->Personaje->setX(r.x + RoundHalfUp(r.width / 2));
        target->Personaje->setY(r.y + RoundHalfUp(r.height / 2));
    }

    // 8 - 10.
    PoseActiveCharacter(*this);
    if (!same && CurrentSceneSound) target->Start(StartSceneMusic);
    RequestDepthSort(*this);

    // 11. The end: a same-scene change finishes now; otherwise the scheduler finishes (or fades) it.
    if (same) {
        FinishTask();
    } else if (!WithFade || !e.FadeScenes) {
        // Without a fade the swap is completed here, and the old scene's view is stored before it
        // is hidden. With a fade neither branch runs and both clips keep their starting alphas for
        // the scheduler.
        if (old && old->Movie) {
            old->StoreView();
            old->Movie->setVisible(false);
            old->Movie->setAlpha(0);
        }
        target->Movie->setVisible(true);
        target->Movie->setAlpha(1);
    }

    // 12.
    RefreshDisfraces("SCENE", true);
}
