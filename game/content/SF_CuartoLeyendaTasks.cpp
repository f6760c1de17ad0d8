// The interstitial room: only a caption that time has passed. The grandmother's room changes to it and back
// again; its own flows are never launched in the story.
#include "engine/world/Item.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "game/content/TaskTable.h"

using namespace content;

void SF_CuartoLeyendaTasks() {
    if (!EnterRoom("CUARTO_LEYENDA")) return;

    AddFlow(AddPlainItem("SCENE_START", "S"), "SCENE_START", {
        {"DUMMY", "DUMMY", "", "", "START"},
    });
    AddFlow(AddPlainItem("DELAY_CUARTO_LEYENDA", "D"), "DELAY_CUARTO_LEYENDA_INTRO", {
        {"DUMMY", "DUMMY", "", "", "START"},
    });
    AddPlainItem("InventoryCuartoLeyenda", "I");
    AddPlainItem("MouseCuartoLeyenda", "M");
    AddFlow(AddPlainItem("TerrenoCuartoLeyenda", "T", "mcWalkRange"), "MouseCuartoLeyenda", {
        {"CAMINAR", "WALK", "MOUSE", "", "START"},
    });
    // The caption shows the frame of the current language; it has no text of its own.
    AddWorldItem("mcLeyenda", "LEYENDA", "", {""}, true);
}
