// The phone-call street (scene "CUARTO_CELULAR"): a young man's phone rings while thieves on a motorbike come
// along. The first question asks whether he answers at once; after its right answer ("CELULAR2") the scene
// replays with the second question, whose right answer has him take the call inside the chicken shop.
#include "engine/world/Item.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "game/content/TaskTable.h"

using namespace content;

namespace {

// Full path of this room's curtain clip. Several scenes have an mcCortina of their own, so the
// path names the room, while clips such as mcTitulo are given by bare name. The tables below share
// one row layout: id, task type, subtype, value, parent id, settings. A row waits for its parent,
// rows with the same parent run side by side, and an empty parent means that something other than
// a parent starts the row.
const char* const kCortina = "Main.Root.mcCuartoCelular.mcCortina";

// All three working rows hang from DUMMY, so the hand-over to the title flow does not wait for the
// inventory to be hidden by any parent link. The DELAY names both the item that owns the next flow
// and the flow itself.
const std::vector<TaskRow> kSceneStart = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"DESACTIVA_VISIBILIDAD", "VISIBILITY", "DISABLED", "", "DUMMY", {}},
    {"DELAY_TITULO", "DELAY", "", "0", "DUMMY",
     {ItemName("DELAY_CUARTO_CELULAR"), FriendToLunch("DELAY_CUARTO_CELULAR_TITULO")}},
};

// Comes after kGana2, which leaves the player in CUARTO_POLLERIA, so it first changes back to this
// room, without a fade. The curtain is brought forward before the presenter, which puts him in
// front of it; keep those rows in that order. The DELAY hangs from the comment, so the
// grandmother's title cannot start while the panel is still up.
const std::vector<TaskRow> kRegresa = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"A_CUARTO_CELULAR", "SCENE", "CHANGE", "CUARTO_CELULAR", "DUMMY", {WithFade(false)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName(kCortina)}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"COMENTA_GANASTE", "PANEL", 0,
     "¡Bien pensado! Casi siempre hay cerca un restaurante, una tienda u otro lugar donde entrar para "
     "contestar el celular con tranquilidad y sin riesgo. Pasemos a la siguiente situación.",
     "DUMMY", {AddMessage(kEnglish), FontSize(20), ExtraWidth(140)}},
    {"DELAY_TITULO", "DELAY", "", "0", "COMENTA_GANASTE",
     {ItemName("DELAY_CUARTO_ABUELITA"), FriendToLunch("DELAY_CUARTO_ABUELITA_TITULO")}},
};

// The taxi room's last flow also leads here, which is why the scene change is part of the flow.
// The presenter is hidden by a row on either side of that change. The curtain and title are only
// brought forward, never made visible, so this flow relies on both still being shown; replays
// enter at kIntro1 instead. The title row waits 60 design frames and the DELAY hangs from it, so
// the card is held that long.
const std::vector<TaskRow> kTitulo = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"A_CUARTO_CELULAR", "SCENE", "CHANGE", "CUARTO_CELULAR", "DUMMY", {WithFade(false)}},
    {"OCULTA_CURRENT_CHARACTER_2", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCTITULO", "MOVIE", "BRING_FORWARD", "", "DUMMY",
     {MovieName("mcTitulo"), WaitFramesAtEndDesign(60)}},
    {"DELAY_INTRO1", "DELAY", "", "0", "BRING_FORWARD_MCTITULO",
     {ItemName("DELAY_CUARTO_CELULAR"), FriendToLunch("DELAY_CUARTO_CELULAR_INTRO1")}},
};

// Entry point for the first pass and for each replay, so it begins by undoing the last one. The
// outcome flows shift MOTO1 by -1100; without the direct move to mcGuiaInicioMoto a second replay
// would start it 2200 to the left. The young man then stands for 40 design frames and the phone
// rings for 40, so the question appears after about 80. Both questions are brought forward, but
// their VISIBLE rows have no parent: DECIDE runs just one, the second if CELULAR2 is held,
// otherwise the first.
const std::vector<TaskRow> kIntro1 = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"OCULTA_TITULO", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName("mcTitulo")}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"MUEVE_MOTO1_INICIO_MOTO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("MOTO1"), MoveMode("DIRECT"), GuideMovieName("mcGuiaInicioMoto")}},
    {"JOVEN_GSTOP_NORMAL_2", "ITEM", "GOTOANDSTOP", "", "DUMMY", {ItemName("JOVEN"), FrameLabel("Normal")}},
    {"MOTO1_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY", {ItemName("MOTO1"), FrameLabel("Normal")}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"DUMMY_2", "DUMMY", "", "", "DUMMY", {}},
    {"JOVEN_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY_2",
     {ItemName("JOVEN"), FrameLabel("Normal"), WaitFramesAtEndDesign(40)}},
    {"JOVEN_GSTOP_TIMBRA", "ITEM", "GOTOANDSTOP", "", "JOVEN_GSTOP_NORMAL",
     {ItemName("JOVEN"), FrameLabel("Timbra"), WaitFramesAtEndDesign(40)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "JOVEN_GSTOP_TIMBRA", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "JOVEN_GSTOP_TIMBRA", {MovieName(kCortina)}},
    {"DECIDE_CELULAR2", "DECIDE", "", "", "JOVEN_GSTOP_TIMBRA",
     {Condition("HAVE@CELULAR2", "MUESTRA_PREGUNTA2"), Condition("ELSE", "MUESTRA_PREGUNTA1")}},
    {"MUESTRA_PREGUNTA1", "MOVIE", "VISIBLE", true, "", {MovieName("mcPregunta")}},
    {"MUESTRA_PREGUNTA2", "MOVIE", "VISIBLE", true, "", {MovieName("mcPregunta2")}},
    {"BRING_FORWARD_MCPREGUNTA", "MOVIE", "BRING_FORWARD", "", "JOVEN_GSTOP_TIMBRA", {MovieName("mcPregunta")}},
    {"BRING_FORWARD_MCPREGUNTA2", "MOVIE", "BRING_FORWARD", "", "JOVEN_GSTOP_TIMBRA", {MovieName("mcPregunta2")}},
};

// The motorbike rides past, -1100 over 120 frames, and the curtain and comment wait for the end of
// that ride through DUMMY_GANA1. ADD_CELULAR2 is what moves the story on: kIntro1 tests for it in
// its DECIDE row. It must stay in this flow, because the intro starts only once this flow has
// ended and so finds the item already added.
const std::vector<TaskRow> kGana1 = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"JOVEN_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY",
     {ItemName("JOVEN"), FrameLabel("Normal"), WaitFramesAtEndDesign(20)}},
    {"MUEVE_MOTO1_INICIO_MOTO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("MOTO1"), TweenFrames(120), MoveMode("TWEEN"), DeltaX(-1100)}},
    {"MOTO1_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY",
     {ItemName("MOTO1"), FrameLabel("Normal"), WaitFramesAtEndDesign(35)}},
    {"MOTO1_GSTOP_NO_ROBA", "ITEM", "GOTOANDSTOP", "", "DUMMY", {ItemName("MOTO1"), FrameLabel("NoRoba")}},
    {"DUMMY_GANA1", "DUMMY", "", "", "MUEVE_MOTO1_INICIO_MOTO", {}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY_GANA1", {MovieName(kCortina)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY_GANA1", {MovieName(kCortina)}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "DUMMY_GANA1", {ItemName("CURRENT_CHARACTER")}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "DUMMY_GANA1",
     {ItemName("CURRENT_CHARACTER")}},
    {"COMENTA_GANASTE", "PANEL", 0,
     "¡Buena decisión! Si contestabas ahí mismo, te quedabas sin celular. La llamada la puedes devolver "
     "después, desde un lugar más seguro. Ahora la situación cambia un poco...",
     "DUMMY_GANA1", {AddMessage(kEnglish), FontSize(20), ExtraWidth(140)}},
    {"ADD_CELULAR2", "ACTION", "ADD", "CELULAR2", "COMENTA_GANASTE", {}},
    {"DELAY_INTRO1", "DELAY", "", "0", "COMENTA_GANASTE",
     {ItemName("DELAY_CUARTO_CELULAR"), FriendToLunch("DELAY_CUARTO_CELULAR_INTRO1")}},
};

// The ride and the robbery run side by side. DUMMY_2 waits 30 design frames and Voltea1 is held
// for 31, so Roba starts about 61 frames into the 120-frame ride. DUMMY_GANA1 has both branches as
// parents, which joins them before the curtain closes. COMENTA_GANASTE carries the losing text
// here; ids are reused from flow to flow and a parent refers to a row of the same table. CELULAR2
// is left untouched, so the intro asks the same question again.
const std::vector<TaskRow> kPierde1 = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"JOVEN_GPLAY_CONTESTA", "ITEM", "GOTOANDPLAY", "", "DUMMY",
     {ItemName("JOVEN"), FrameLabel("Contesta"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(10)}},
    {"MUEVE_MOTO1_INICIO_MOTO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("MOTO1"), TweenFrames(120), MoveMode("TWEEN"), DeltaX(-1100)}},
    {"DUMMY_2", "DUMMY", "", "", "DUMMY", {WaitFramesAtEndDesign(30)}},
    {"MOTO1_GSTOP_VOLTEA1", "ITEM", "GOTOANDSTOP", "", "DUMMY_2",
     {ItemName("MOTO1"), FrameLabel("Voltea1"), WaitFramesAtEndDesign(31)}},
    {"MOTO1_GPLAY_ROBA", "ITEM", "GOTOANDPLAY", "", "MOTO1_GSTOP_VOLTEA1",
     {ItemName("MOTO1"), FrameLabel("Roba"), WaitMode("WAIT_ANIMATION")}},
    {"JOVEN_GSTOP_ROBAN", "ITEM", "GOTOANDSTOP", "", "MOTO1_GPLAY_ROBA", {ItemName("JOVEN"), FrameLabel("Roban")}},
    {"DUMMY_GANA1", "DUMMY", "", "", "JOVEN_GSTOP_ROBAN", {AddParent("MUEVE_MOTO1_INICIO_MOTO")}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY_GANA1", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY_GANA1", {MovieName(kCortina)}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "DUMMY_GANA1", {ItemName("CURRENT_CHARACTER")}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "DUMMY_GANA1",
     {ItemName("CURRENT_CHARACTER")}},
    {"COMENTA_GANASTE", "PANEL", 0,
     "Mala decisión. Sacar el celular en un lugar que no es seguro es una invitación para los "
     "arrebatadores de celulares. Intentémoslo otra vez.",
     "DUMMY_GANA1", {AddMessage(kEnglish), FontSize(20), ExtraWidth(140)}},
    {"DELAY_INTRO1", "DELAY", "", "0", "COMENTA_GANASTE",
     {ItemName("DELAY_CUARTO_CELULAR"), FriendToLunch("DELAY_CUARTO_CELULAR_INTRO1")}},
};

// The second half plays in CUARTO_POLLERIA and drives MOTO_LADRONES2, an item registered by that
// room, so its id must match there. The inventory and presenter are hidden again along with the
// scene change. The motorbike moves +1300 over 120 frames, while its poses change at about 60 and
// 75 frames, well inside the ride. The return hangs from the move, whose extra 30 frames make it
// leave after about 150.
const std::vector<TaskRow> kGana2 = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"JOVEN_GPLAY_ENTRA", "ITEM", "GOTOANDPLAY", "", "DUMMY",
     {ItemName("JOVEN"), FrameLabel("Entra"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(20)}},
    {"DUMMY_2", "DUMMY", "", "", "JOVEN_GPLAY_ENTRA", {}},
    {"OCULTA_INVENTARIO_2", "INVENTORY", "VISIBLE", false, "DUMMY_2", {}},
    {"A_CUARTO_POLLERIA", "SCENE", "CHANGE", "CUARTO_POLLERIA", "DUMMY_2", {WithFade(false), Position("RIGHT")}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY_2", {ItemName("CURRENT_CHARACTER")}},
    {"MUEVE_MOTO_LADRONES2_", "MOVE", "ITEM", "", "A_CUARTO_POLLERIA",
     {ItemName("MOTO_LADRONES2"), TweenFrames(120), MoveMode("TWEEN"), DeltaX(1300), WaitFramesAtEndDesign(30)}},
    {"MOTO_LADRONES2_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "A_CUARTO_POLLERIA",
     {ItemName("MOTO_LADRONES2"), FrameLabel("Normal"), WaitFramesAtEndDesign(60)}},
    {"MOTO_LADRONES2_GSTOP_MIRA_FRENTE", "ITEM", "GOTOANDSTOP", "", "MOTO_LADRONES2_GSTOP_NORMAL",
     {ItemName("MOTO_LADRONES2"), FrameLabel("MiraFrente"), WaitFramesAtEndDesign(15)}},
    {"MOTO_LADRONES2_GSTOP_MIRA_ATRAS", "ITEM", "GOTOANDSTOP", "", "MOTO_LADRONES2_GSTOP_MIRA_FRENTE",
     {ItemName("MOTO_LADRONES2"), FrameLabel("MiraAtras")}},
    {"DELAY_REGRESA", "DELAY", "", "0", "MUEVE_MOTO_LADRONES2_",
     {ItemName("DELAY_CUARTO_CELULAR"), FriendToLunch("DELAY_CUARTO_CELULAR_REGRESA")}},
};

// The single row is its own root, so it answers the floor directly, with no DUMMY ahead of it.
const std::vector<TaskRow> kMouse = {
    {"CAMINAR", "WALK", "MOUSE", "", "START", {}},
};

}  // namespace

// Registers the room's items and attaches the tables above to them; nothing plays from here.
void SF_CuartoCelularTasks() {
    // None of the calls below names the room, so this must come first. When it returns false the
    // room is left without items or flows.
    if (!EnterRoom("CUARTO_CELULAR")) return;

    AddFlow(AddPlainItem("SCENE_START", "S"), "SCENE_START", kSceneStart);
    // One item owns all six story flows. Its id and the flow names are repeated as plain strings
    // in the DELAY rows, including one in the taxi room's table, so a rename has to be made in
    // each place.
    objItem* delay = AddPlainItem("DELAY_CUARTO_CELULAR", "D");
    AddFlow(delay, "DELAY_CUARTO_CELULAR_REGRESA", kRegresa);
    AddFlow(delay, "DELAY_CUARTO_CELULAR_TITULO", kTitulo);
    AddFlow(delay, "DELAY_CUARTO_CELULAR_INTRO1", kIntro1);
    // No DELAY row names the three outcome flows. They are kept under a key instead, so that an
    // answer can start them; the key is separate from the flow name.
    KeepOutcomeFlow("FlujoCelularGana1", AddFlow(delay, "DELAY_CUARTO_CELULAR_GANA1", kGana1));
    KeepOutcomeFlow("FlujoCelularPierde1", AddFlow(delay, "DELAY_CUARTO_CELULAR_PIERDE1", kPierde1));
    KeepOutcomeFlow("FlujoCelularGana2", AddFlow(delay, "DELAY_CUARTO_CELULAR_GANA2", kGana2));

    AddPlainItem("InventoryCuartoCelular", "I");
    AddPlainItem("MouseCuartoCelular", "M");
    // The flow on the floor is named after the mouse item added just above, not after the floor
    // itself.
    AddFlow(AddPlainItem("TerrenoCuartoCelular", "T", "mcWalkRange"), "MouseCuartoCelular", kMouse);

    // The tables of this room never use this id; they address the presenter as CURRENT_CHARACTER.
    AddWorldItem("mcFenwo", "FENWO_CUARTO_CELULAR", rt::Value(), {}, true);
    // MOTO1 and JOVEN are the ids that the ITEM and MOVE rows look for, while mcMoto1 and mcJoven
    // are the clips behind them.
    AddWorldItem("mcMoto1", "MOTO1", "", {""}, true);
    AddWorldItem("mcJoven", "JOVEN", "", {""}, true);

    // The curtain and the title card stay as drawn: the title flow brings them forward, the intro hides them.
    HideRoomClips({"mcPregunta", "mcPregunta2"});
    // Both questions start hidden, but they have to accept a click as soon as the DECIDE row of
    // the intro shows one of them.
    MarkAlwaysClickable("mcPregunta");
    MarkAlwaysClickable("mcPregunta2");
}
