// The content hooks: the six scene registrations, the characters with their start scenes, the walk-grid
// toggle lists and the item-base caches, in the order the staged loader asks for them.
#include <memory>
#include <string>
#include <vector>

#include "app/shell/Config.h"
#include "engine/core/ContentHooks.h"
#include "engine/core/Document.h"
#include "engine/core/Engine.h"
#include "engine/core/Loader.h"
#include "engine/core/Lookups.h"
#include "engine/world/Characters.h"
#include "game/content/Content.h"
#include "game/content/DocumentOps.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "platform/Display.h"
#include "platform/Library.h"

namespace content {
namespace {

struct SceneRow {
    const char* Name;
    const char* Movie;
    const char* AmbientSound;
};

// Registration order matters: the engine's global item "ANY" lands in the first scene.
const SceneRow kScenes[] = {
    {"CUARTO_LEYENDA", "mcCuartoLeyenda", ""},
    {"CUARTO_TAXI", "mcCuartoTaxi", "fondo_mistery"},
    {"CUARTO_ABUELITA", "mcCuartoAbuelita", "fondo_mistery"},
    {"CUARTO_CELULAR", "mcCuartoCelular", "fondo_mistery"},
    {"CUARTO_POLLERIA", "mcCuartoPolleria", "fondo_mistery"},
    {"CUARTO_UNIVERSIDAD", "mcCuartoUniversidad", "fondo_mistery"},
};

struct CharacterRow {
    const char* Movie;
    bool StartCharacter;
    const char* StartScene;
};

// The presenter is the start character: a new game begins in his start scene.
const CharacterRow kCharacters[] = {
    {"mcAbuelita", false, "CUARTO_ABUELITA"},
    {"mcFenwo", true, "CUARTO_TAXI"},
    {"mcEstudiante", false, "CUARTO_UNIVERSIDAD"},
};

struct TerrainRow {
    const char* Scene;
    std::vector<int> Toggles;
};

// Cells counted row by row from 1; blocked before the first number, each number starts a run of the other
// kind; -1 ends the list. The interstitial room's grid is 53 cells wide, the university's 116.
const TerrainRow kTerrains[] = {
    {"CUARTO_LEYENDA", {9, 47, 61, 100, 114, 154, 166, 208, 218, 261, 271, 315, 323, 369, 375, 422, 427, 476, 480,
                        530, 532, 583, 584, -1}},
    {"CUARTO_ABUELITA", {-1}},
    {"CUARTO_TAXI", {-1}},
    {"CUARTO_CELULAR", {-1}},
    {"CUARTO_POLLERIA", {-1}},
    {"CUARTO_UNIVERSIDAD", {2, 116, 117, 232, 233, 348, 349, 464, 465, 570, 581, 685, 697, 801, 813, 919, 929,
                            1044, 1045, 1160, 1161, 1276, 1277, 1392, 1393, 1508, 1509, 1624, 1625, 1740, 1741,
                            1856, 1857, 1972, -1}},
};

struct BaseCacheRow {
    const char* Item;
    const char* Runs;  // row;first column;count, joined by "|" (rows and columns from 0)
};

const BaseCacheRow kBaseCaches[] = {
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD", "4;105;11|5;104;12|6;104;12|7;106;10"},
    {"MAMA", "0;0;1"},
};

void InitScenes() {
    // The first hook that finds the root: the document operations the shell calls by name go on it here.
    RegisterDocumentOperations();
    rt::Clip* root = document().Root.get();
    for (const SceneRow& row : kScenes) {
        std::shared_ptr<rt::Clip> clip;
        if (root) {
            if (rt::DisplayObject* child = root->getChildByName(row.Movie))
                if (child->asClip()) clip = std::static_pointer_cast<rt::Clip>(child->self());
        }
        AddScene(row.Name, clip, row.AmbientSound);
    }
}

void InitMovieCharacters() {
    for (const CharacterRow& row : kCharacters) {
        objMovieCharacter* character = FindMovieCharacter(row.Movie);
        if (!character) continue;  // a room without this character was built
        character->StartCharacter = row.StartCharacter;
        character->StartScene = row.StartScene;
    }
}

void InitSceneTerrains() {
    for (const TerrainRow& row : kTerrains) AddTerrainMap(row.Scene, row.Toggles);
}

void InitBaseCaches() {
    if (!engine().TerrainFromData) return;
    for (const BaseCacheRow& row : kBaseCaches) AddItemBaseCache(row.Item, row.Runs);
}

// The interstitial room's caption: drawn once per language, it shows the current language's frame when it
// first shows.
class LanguageCaption : public rt::Behaviour {
public:
    void bind(rt::Clip& clip) override {
        rt::Clip* self = &clip;
        clip.addFrameScript(1, [self] { app::GotoLanguageFrame(self); });
    }
};

}  // namespace
}  // namespace content

namespace game {

void RegisterContent() {
    using namespace content;
    RegisterContentHook("InitScenes", InitScenes);
    RegisterContentHook("InitMovieCharacters", InitMovieCharacters);
    RegisterContentHook("InitSceneTerrains", InitSceneTerrains);
    RegisterContentHook("InitBaseCaches", InitBaseCaches);
    // Nothing runs around the frame's tasks in this game.
    RegisterContentHook("BeforeFrameTasks", [] {});
    RegisterContentHook("AfterFrameTasks", [] {});

    RegisterRoomBuilder("SF_CuartoLeyendaTasks", SF_CuartoLeyendaTasks);
    RegisterRoomBuilder("SF_CuartoTaxiTasks", SF_CuartoTaxiTasks);
    RegisterRoomBuilder("SF_CuartoPolleriaTasks", SF_CuartoPolleriaTasks);
    RegisterRoomBuilder("SF_CuartoAbuelitaTasks", SF_CuartoAbuelitaTasks);
    RegisterRoomBuilder("SF_CuartoCelularTasks", SF_CuartoCelularTasks);
    RegisterRoomBuilder("SF_CuartoUniversidadTasks", SF_CuartoUniversidadTasks);

    rt::Library::registerBehaviour("mcLeyenda30Minutos_Graph_228", [] { return std::make_unique<LanguageCaption>(); });
    RegisterStoryClips();
}

}  // namespace game
