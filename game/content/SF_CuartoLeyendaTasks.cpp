// The interstitial room: only a caption that time has passed. The grandmother's room changes to it and back
// again; its own flows are never launched in the story.
#include "engine/core/Lookups.h"
#include "engine/world/Item.h"
#include "game/content/Rooms.h"
#include "game/content/StoryRooms.h"
#include "game/content/TaskTable.h"

using namespace content;

void SF_CuartoLeyendaTasks() {
    if (!EnterRoom("CUARTO_LEYENDA")) return;

    AddFlow(AddItem("", "SCENE_START", "S"), "SCENE_START", {
        {"DUMMY", "DUMMY", "", "", "START"},
    });
    AddFlow(AddItem("", "DELAY_CUARTO_LEYENDA", "D"), "DELAY_CUARTO_LEYENDA_INTRO", {
        {"DUMMY", "DUMMY", "", "", "START"},
    });
    AddItem("", "InventoryCuartoLeyenda", "I");
    AddItem("", "MouseCuartoLeyenda", "M");
    AddFlow(AddItem("mcWalkRange", "TerrenoCuartoLeyenda", "T"), "MouseCuartoLeyenda", {
        {"CAMINAR", "WALK", "MOUSE", "", "START"},
    });
    // The caption shows the frame of the current language; it has no text of its own.
    AddWorldItem("mcLeyenda", "LEYENDA", "", {""}, true);
}
