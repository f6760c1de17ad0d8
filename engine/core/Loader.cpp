/*
 * Builds the game's world from registered content in numbered steps, so that the work is spread
 * over many calls. LoadingStep is the driver: each call runs the step in LoadStep, and the steps
 * over scenes and items handle one batch per call and stay on the same number until the last batch
 * is done. The order matters, as later steps read what earlier ones leave in the shared Engine
 * object: the item index, the start scene and its character, then the current scene. Content
 * errors that make a start impossible detach the engine's handlers instead of moving on.
 */
#include "engine/core/Loader.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/core/ClipUtils.h"
#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/GameLife.h"
#include "engine/core/EngineLog.h"
#include "engine/core/Lookups.h"
#include "engine/core/PauseControl.h"
#include "engine/core/Values.h"
#include "engine/core/Variables.h"
#include "engine/presentation/DialogWindow.h"
#include "engine/presentation/Inventario.h"
#include "engine/world/Characters.h"
#include "engine/world/ContextMenus.h"
#include "engine/world/FlowRecords.h"
#include "engine/world/Groups.h"
#include "engine/world/Item.h"
#include "engine/world/ProximityScale.h"
#include "engine/world/Scene.h"
#include "platform/Display.h"

namespace {

// The loading bar grows by `units` loading units.
void GrowLoadBar(int units) {
    Engine& e = engine();
    rt::DisplayObject* bar = ChildOf(e.StageLoaderMovie.get(), "mcBar");
    if (!bar || !e.LoadBarStep) return;
    bar->setWidth(bar->width() + units * *e.LoadBarStep);
}

// Positions first..last (1-based) of batch b of a list of n objects.
std::pair<int, int> BatchRange(int batch, int size, int count) {
    // With 8 objects in batches of 5, batch 2 gives 6 to 8. With no objects, batch 1 gives 1 to 0
    // and the callers' loops do not run.
    return {size * (batch - 1) + 1, std::min(size * batch, count)};
}

// A content error stops loading for good: the log says why and the engine's handlers are detached.
void StopLoading(const std::string& why) {
    WriteLog(why);
    RemoveEngineListeners();
}

std::string WalkLabel(const objMovieCharacter& record, const std::string& label) {
    return record.WalkAlias.empty() ? label : label + "@" + record.WalkAlias;
}

void SetupPopUp(rt::DisplayObject* popUp) {
    if (!popUp) return;
    if (rt::DisplayObject* field = ChildOf(popUp, "txtPopUp"); field && field->asTextField()) {
        rt::TextField* text = field->asTextField();
        text->setAutoSize(rt::AutoSize::Left);
        text->setWordWrap(true);
        text->setMultiline(true);
    }
    popUp->setVisible(false);
    // The pop-up must not catch presses meant for what lies beneath it; its children have a switch
    // of their own and need it turned off as well.
    popUp->setMouseEnabled(false);
    if (rt::Container* c = popUp->asContainer()) c->setMouseChildren(false);
}

void SetupDialogOptions(rt::DisplayObject* window) {
    if (!window) return;
    // Decides which part of an option reacts. In touch mode the option ignores the mouse and its
    // separate button is made transparent, to serve as a touch area; otherwise the button is
    // hidden and the option moves up by 5, 20 or 35. Everything starts out hidden in touch mode;
    // with a mouse the options stay visible inside the hidden window.
    const bool touch = engine().TouchMode;
    static const double kLift[] = {5, 20, 35};
    for (int i = 1; i <= 3; ++i) {
        rt::DisplayObject* option = ChildOf(window, "mcOption" + std::to_string(i));
        rt::DisplayObject* button = ChildOf(window, "mcOption" + std::to_string(i) + "Button");
        if (!option) continue;
        if (button) option->props().set("mcButton", button->self());
        SetupOptionButton(option, 3, 4);
        if (touch) {
            option->setMouseEnabled(false);
            if (rt::Container* c = option->asContainer()) c->setMouseChildren(false);
            if (button) {
                button->setAlpha(0);
                button->setVisible(false);
            }
            option->setVisible(false);
        } else {
            SetVisible(button, false);
            // The lift is taken from the current position, so a second run on the same window
            // would raise the options again.
            option->setY(option->y() - kLift[i - 1]);
        }
    }
    window->setVisible(false);
    SetDialogWindowVisible(false);
}

void SetupMenus() {
    const bool touch = engine().TouchMode;
    if (rt::DisplayObject* menu = RootChild("mcMenuInv")) {
        for (int i = 1; i <= 4; ++i) {
            rt::DisplayObject* option = ChildOf(menu, "mcOpcion" + std::to_string(i));
            if (!option) continue;
            SetupMenuInvOption(option, 1, 2, i);
            if (rt::Clip* c = option->asClip()) c->gotoAndStop(1);
        }
        menu->setVisible(false);
        SetVisible(ChildOf(menu, "mcTarget"), false);
        if (touch) {
            menu->setScaleX(1.2);
            menu->setScaleY(1.2);
        }
    }
    if (rt::DisplayObject* menu = RootChild("mcMenuScene")) {
        // Exactly one set of children gets the click handler: the verb pictures with a mouse, the
        // transparent areas over them in touch mode. Attaching it to both could make one press
        // count for two targets.
        if (!touch) {
            for (const char* area : {"mcTouchHand", "mcTouchMouth", "mcTouchEye"}) SetVisible(ChildOf(menu, area), false);
            for (const char* verb : {"mcEye", "mcHand", "mcMouth"}) {
                if (rt::DisplayObject* v = ChildOf(menu, verb)) AddVerbClick(v);
            }
        } else {
            for (const char* verb : {"mcHand", "mcMouth", "mcEye"}) {
                if (rt::DisplayObject* v = ChildOf(menu, verb)) v->setMouseEnabled(false);
            }
            for (const char* area : {"mcTouchEye", "mcTouchHand", "mcTouchMouth"}) {
                rt::DisplayObject* a = ChildOf(menu, area);
                if (!a) continue;
                a->setAlpha(0);
                a->setUseHandCursor(true);
                AddVerbClick(a);
            }
        }
        SetVisible(ChildOf(menu, "mcTarget"), false);
        menu->setVisible(false);
    }
}

}  // namespace

// Rounds up: 8 objects in batches of 5 give (8 + 4) / 5 = 2. No objects, or a size of zero or
// less, gives 0.
int BatchCount(int count, int size) { return size > 0 ? (count + size - 1) / size : 0; }

// Finds out by trial whether the clip has a front walk of its own: it jumps to the lateral label,
// then to the front one, and compares frames. If both jumps end on frame 12, say, the record is
// marked LateralOnly. The flag is only set here, not cleared, and the clip goes back to the frame
// it was on.
void CheckWalkFront(objMovieCharacter& record, rt::Clip& clip) {
    const int frame = clip.currentFrame();
    clip.gotoAndStop(WalkLabel(record, "Walk_Lateral"));
    const int lateral = clip.currentFrame();
    clip.gotoAndStop(WalkLabel(record, "Walk_Front"));
    if (clip.currentFrame() == lateral) record.LateralOnly = true;
    clip.gotoAndStop(frame);
}

void CheckWalkLateralD(objMovieCharacter& record, rt::Clip& clip) {
    record.SingleLateral = !clip.hasLabel(WalkLabel(record, "Walk_Lateral_D"));
}

// ---- Content registrations ----

void AddTerrainMap(const std::string& sceneName, const std::string& toggleList) {
    objScene* scene = FindScene(sceneName);
    if (!scene) return;
    // The new list replaces the old one. Commas and semicolons both separate, and empty pieces are
    // skipped, so "12,5;;9" stores 12, 5 and 9.
    scene->TerrainRuns.clear();
    size_t start = 0;
    while (start < toggleList.size()) {
        size_t cut = toggleList.find_first_of(",;", start);
        const std::string piece = toggleList.substr(start, cut == std::string::npos ? std::string::npos : cut - start);
        if (!piece.empty()) {
            // The range is tested before the cast, because converting a double that does not fit
            // an int is undefined. Fractions are cut, 3.7 to 3; a piece that is not a number fails
            // both comparisons and is dropped without a warning.
            const double n = TextToNumber(piece);
            // A cell number no grid has (not a number, infinite, beyond an int) is left out.
            if (n >= INT_MIN && n <= INT_MAX)
                scene->TerrainRuns.push_back(static_cast<int>(n));
            else if (!std::isnan(n))
                WriteLog("WARNING: AddTerrainMap " + sceneName + ": no hay celda " + piece + "; se ignora");
        }
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
}

void AddTerrainMap(const std::string& sceneName, const std::vector<int>& toggleList) {
    if (objScene* scene = FindScene(sceneName)) scene->TerrainRuns = toggleList;
}

void AddItemBaseCache(const std::string& itemId, const std::string& baseText) {
    // The id is turned to upper case for the lookup, so content may write it in either case; an
    // unknown id is ignored.
    if (objItem* item = FindItem(UpperCase(itemId))) item->UnzipBaseCache(baseText);
}

// ---- Batches ----

void RunSceneTaskBuilders() {
    Engine& e = engine();
    const auto [first, last] = BatchRange(e.curSceneBatch, e.ScenesPerBatch, e.nScenes);
    for (int i = first; i <= last; ++i) {
        objScene* scene = e.Scenes[i];
        if (!scene) continue;
        const std::string builder = SceneBuilderName(scene->Name);
        if (!RunRoomBuilder(builder)) {
            WriteLog("WARNING: no existe el constructor " + builder + " de la escena " + scene->Name +
                     "; la escena se carga vacia");
        }
        // A builder may raise FatalError. The batch then ends at once, and LoadingStep refuses to
        // go on at its next call.
        if (e.FatalError) {
            RemoveEngineListeners();
            return;
        }
        scene->EnableAlwaysClickable();
    }
}

void PrepareSceneBatch() {
    Engine& e = engine();
    const auto [first, last] = BatchRange(e.curSceneBatch, e.ScenesPerBatch, e.nScenes);
    for (int i = first; i <= last; ++i) {
        objScene* scene = e.Scenes[i];
        if (!scene) continue;
        // Cells are 4 x 3 in a fine grid and 7 x 5 otherwise.
        scene->CellWidth = scene->FineGrid ? 4 : 7;
        scene->CellHeight = scene->FineGrid ? 3 : 5;
        scene->CollectSortables();
        for (objItem* item : scene->Items) {
            // Needs StartCharacterMovie, which BindMovieCharacters sets one step earlier. Only the
            // first matching character in a scene is switched to; other scenes holding the same
            // movie get theirs too.
            if (item && item->IsCharacter && item->mc && item->mc->name() == e.StartCharacterMovie) {
                scene->ChangeCharacter(item->ID, true, false);
                break;
            }
        }
    }
}

// ---- Single steps ----

void StoreInitialFrames() {
    // Records the frame each item shows before BindMovieCharacters starts moving character clips.
    // For a character that is the frame of its own clip, for another item that of its mcGraph
    // child. Items without an mcGraph are skipped entirely and get no events here.
    for (objScene* scene : engine().Scenes) {
        for (objItem* item : scene->Items) {
            if (!item || !item->mc) continue;
            rt::DisplayObject* graph = item->mc->getChildByName("mcGraph");
            if (!graph) continue;
            rt::Clip* source = item->IsCharacter ? item->mc.get() : graph->asClip();
            if (source) item->InitialFrame = source->currentFrame();
            if (!item->MouseEventsRemoved) item->AddItemEvents();
        }
        scene->CollectGraphItems();
    }
}

void CollectEventScenes() {
    Engine& e = engine();
    for (objScene* scene : e.Scenes) {
        if (scene->nEventTasks > 0) e.EventScenes.Add(scene);
    }
    e.nEventScenes = e.EventScenes.Count();
}

void DetectStartScene() {
    Engine& e = engine();
    // A name already set wins, then the root's setting, then the characters' records. In the last
    // case every record is also placed in its scene, and if several are marked StartCharacter, the
    // last one in the list decides.
    if (!e.StartSceneName) {
        const rt::Value setting = RootSetting("StartSceneName");
        if (setting.isText() && !setting.asText().empty()) e.StartSceneName = setting.asText();
    }
    if (!e.StartSceneName) {
        for (objMovieCharacter* record : e.MovieCharacters) {
            if (record->StartCharacter) e.StartSceneName = record->StartScene;
            if (objScene* scene = FindScene(record->StartScene)) PlaceMovieCharacter(record->MovieName, scene);
        }
    }
    WriteLog("DetectStartScene ...StartSceneName=" + e.StartSceneName.value_or("undefined"));
}

// Ties each character record to the items whose clip bears its movie name, in whichever scenes
// they occur. Must follow DetectStartScene, since StartCharacterMovie is set only for a scene that
// matches StartSceneName.
void BindMovieCharacters() {
    Engine& e = engine();
    for (objMovieCharacter* record : e.MovieCharacters) {
        bool probed = false;
        for (objScene* scene : e.Scenes) {
            for (objItem* item : scene->Items) {
                if (!item || !item->IsCharacter || !item->mc) continue;
                ScaleByProximity(item->mc.get());
                if (item->mc->name() != record->MovieName) continue;
                // The walk labels are tested once per record, on the first matching clip, and the
                // result holds for all scenes.
                if (!probed) {
                    probed = true;
                    CheckWalkFront(*record, *item->mc);
                    CheckWalkLateralD(*record, *item->mc);
                }
                if (record->StartScene == scene->Name) {
                    item->StartScene = true;
                    record->CurrentScene = scene;
                    record->CurMovie = item->mc;
                    record->CurItem = item;
                }
                if (item->StartScene && record->StartCharacter) {
                    item->StartCharacter = true;
                    if (e.StartSceneName && scene->Name == *e.StartSceneName) e.StartCharacterMovie = item->mc->name();
                }
                // Looked up again for each scene, just before PlaceCharacter uses it, so the point
                // belongs to the scene being handled; it is null when that scene has no such
                // child.
                if (!record->StartPointName.empty() && scene->Movie) {
                    rt::DisplayObject* point = scene->Movie->getChildByName(record->StartPointName);
                    record->StartPoint = point ? point->self() : nullptr;
                }
                scene->PlaceCharacter(item->ID, record->Expresion, record->Position, record->StartPoint,
                                      record->StartOrientation);
            }
        }
    }
}

void StartCostumes() {
    objScene* scene = engine().curScene;
    if (!scene) return;
    for (objItem* item : scene->Items) {
        if (!item || !item->mc) continue;
        // A movie character's record takes precedence: when one exists, the item's own costumes
        // are not applied, even if the record has none.
        if (objMovieCharacter* record = FindMovieCharacter(item->mc->name())) {
            if (record->nDisfraces > 0) record->ApplyDisfraces();
        } else if (item->nDisfraces > 0) {
            item->ApplyDisfraces();
        }
    }
    scene->RefreshDisfraces("START_DISFRACES");
}

void InitInventoryBoxes() {
    rt::Clip* root = document().Root.get();
    if (!root) return;
    for (int i = 1; i <= 26; ++i) {
        rt::DisplayObject* box = root->getChildByName("mcBox" + std::to_string(i));
        if (!box || !box->asClip()) continue;
        // Boxes 1 to 13 form the upper row and 14 to 26 the lower. The cast relies on the asClip
        // test above.
        Inventario::AddBox(std::static_pointer_cast<rt::Clip>(box->self()), i <= 13 ? "UP" : "DOWN");
    }
}

void PrepareFlows() {
    for (objItem* item : engine().Items) item->PrepareFlows();
}

void LinkFriends() {
    Engine& e = engine();
    const auto [first, last] = BatchRange(e.curItemBatch, e.ItemsPerBatch, e.nItems);
    for (int i = first; i <= last; ++i) {
        objItem* item = e.Items[i];
        if (!item) continue;
        item->LinkFriends();
        if (item->Family) item->JoinFamily(*item->Family);
    }
}

int ValidateFlows() {
    // Stops at the first item that reports -2; other results do not hold up loading.
    for (objItem* item : engine().Items) {
        if (item->ValidateFlows() == -2) return -2;
    }
    return 0;
}

void SetupInterface() {
    Engine& e = engine();
    ApplyFamilies();
    if (monitor().ShowHelpers && !monitor().ShowMapAtFlowEnd) {
        WriteLog("El Mapa solo se mostrará al finalizar ciertas tareas, no se mostrará al finalizar un flujo pues "
                 "ShowMapAtFlowEnd=false");
    }
    e.MouseBlocked = true;
    SetupPopUp(RootChild("mcPopUp"));
    SetupPopUp(RootChild("mcPopUp2"));
    e.LastPopUpSource = "";
    SetupDialogOptions(e.DialogWindow.get());
    SetupMenus();
    SetVisible(RootChild("mcComenzar"), false);
    if (document().IsLocal) AddAction("LOCAL_MODE");
}

// ---- The step machine ----

int LoadingStep() {
    // Returns -2 only when flow validation fails. 0 covers a finished step, a batch with more to
    // follow, loading already complete and a stop on an error, so callers must look at LoadStep
    // and FatalError to tell these apart. A case that returns early leaves LoadStep and the bar as
    // they are; one that breaks advances both by one.
    Engine& e = engine();
    if (e.LoadStep > e.nLoadSteps || e.FatalError) return 0;
    switch (e.LoadStep) {
        case 1: {
            CallContentHook("InitScenes");
            if (e.nScenes == 0) {
                // Step 2 could never complete; waiting silently would hang the start-up.
                StopLoading("FATAL ERROR: el contenido no ha registrado ninguna escena; no se puede cargar el juego");
                return 0;
            }
            e.nSceneBatches = BatchCount(e.nScenes, e.ScenesPerBatch);
            if (e.LoadBarWidth) {
                e.LoadBarStep = *e.LoadBarWidth / (e.LoadSavedGame ? e.nLoadSteps + 1 : e.nScenes + e.nLoadSteps);
            }
            if (rt::DisplayObject* bar = ChildOf(e.StageLoaderMovie.get(), "mcBar")) bar->setWidth(0);
            SetVisible(e.StageLoaderMovie.get(), true);
            GrowLoadBar(1);  // step 1 counts two units: this one and the step's own below
            SetScenesVolume(0);
            break;
        }
        case 2:
            ++e.curSceneBatch;
            RunSceneTaskBuilders();
            if (e.FatalError) return 0;
            // With 7 scenes in batches of 3, two calls return here and the third goes on.
            if (e.curSceneBatch < e.nSceneBatches.value_or(0)) return 0;
            // Runs after the last builder, and the item batches are counted only then. The scene
            // counter goes back to 0 because step 4 walks the same batches again.
            BuildItemIndex();
            e.curSceneBatch = 0;
            e.nItemBatches = BatchCount(e.nItems, e.ItemsPerBatch);
            break;
        case 3:
            StoreInitialFrames();
            CollectEventScenes();
            CallContentHook("InitMovieCharacters");
            DetectStartScene();
            BindMovieCharacters();
            break;
        case 4:
            ++e.curSceneBatch;
            PrepareSceneBatch();
            if (e.curSceneBatch < e.nSceneBatches.value_or(0)) return 0;
            e.curSceneBatch = 0;
            break;
        case 5:
            CallContentHook("InitSceneTerrains");
            break;
        case 6:
            CallContentHook("InitBaseCaches");
            break;
        case 7:
            // curScene must be set before step 8, which dresses the items of that scene.
            if (e.StartSceneName) e.curScene = FindScene(*e.StartSceneName);
            if (!e.curScene) {
                // No start scene can be found: the game could never begin.
                StopLoading("FATAL ERROR: no se encontro la escena de inicio " + e.StartSceneName.value_or("undefined") +
                            "; no se puede iniciar el juego");
                return 0;
            }
            if (e.curScene->SceneFamily) {
                if (objSceneGroup* group = FindFamily(*e.curScene->SceneFamily)) {
                    group->SetCurrentScene(e.curScene->Name);
                }
            }
            break;
        case 8:
            StartCostumes();
            break;
        case 9:
            InitInventoryBoxes();
            break;
        case 10:
            PrepareFlows();
            break;
        case 11:
            ++e.curItemBatch;
            LinkFriends();
            if (e.curItemBatch < e.nItemBatches.value_or(0)) return 0;
            e.curItemBatch = 0;
            break;
        case 12:
            // LoadStep stays at 12, so a further call would validate again rather than go on to
            // the interface.
            if (ValidateFlows() == -2) return -2;
            break;
        case 13:
            SetupInterface();
            break;
    }
    GrowLoadBar(1);
    ++e.LoadStep;
    return 0;
}
