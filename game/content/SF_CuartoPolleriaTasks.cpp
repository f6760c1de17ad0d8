// The chicken-shop view: the street seen from inside the shop. The phone-call street's right answer drives the
// thieves' motorbike across it; a click on the motorbike (never left open by the story) opens the verb menu.
#include "engine/world/Item.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "game/content/TaskTable.h"

using namespace content;

namespace {

const char* const kMoto = "Un moto";

}  // namespace

void SF_CuartoPolleriaTasks() {
    if (!EnterRoom("CUARTO_POLLERIA")) return;

    AddFlow(AddPlainItem("SCENE_START", "S"), "SCENE_START", {
        {"DUMMY", "DUMMY", "", "", "START"},
    });
    AddFlow(AddPlainItem("DELAY_CUARTO_POLLERIA", "D"), "DELAY_CUARTO_POLLERIA_INTRO", {
        {"DUMMY", "DUMMY", "", "", "START"},
    });
    AddPlainItem("InventoryCuartoPolleria", "I");
    AddPlainItem("MouseCuartoPolleria", "M");
    AddFlow(AddPlainItem("TerrenoCuartoPolleria", "T", "mcWalkRange"), "MouseCuartoPolleria", {
        {"CAMINAR", "WALK", "MOUSE", "", "START"},
    });

    AddFlow(AddWorldItem("mcFenwo", "FENWO_CUARTO_POLLERIA", rt::Value(), {}, false), "MOUSE", {});

    // PANEL subtype 0: the balloon is timed by the text's length.
    AddFlow(AddWorldItem("mcMotoLadrones2", "MOTO_LADRONES2", kMoto, {kEnglish}, false), "MOUSE", {
        {"MENU", "MENUSCENE", "", "", "START",
            {TakeTaskName("AGARRAR"), LookTaskName("MIRAR"), TalkTaskName("HABLAR")}},
        {"MIRAR", "PANEL", 0, kMoto, "", {AddMessage(kEnglish)}},
        {"HABLAR", "PANEL", 0, "No acostumbro conversar con las motos.", "", {AddMessage(kEnglish)}},
        {"AGARRAR", "PANEL", 0, "No creo que sea buena idea.", "", {AddMessage(kEnglish)}},
    });
}
