// The taxi room: the start scene of the game. The presenter introduces the game in front of the curtain, the
// title card shows, and the first situation plays: a lady hails a taxi at a corner that two thieves work. Its
// two questions start the outcome flows below; the right answer to the second leads to the phone-call street.
#include "engine/world/FlowRecords.h"
#include "engine/world/Item.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "game/content/TaskTable.h"

using namespace content;

namespace {

// Path of the taxi room's own curtain. Each outcome flow opens the curtain near its start and
// closes it before the comment, so the street can be rearranged unseen between two passes.
const char* const kCortina = "Main.Root.mcCuartoTaxi.mcCortina";
// Used both to register the item and in the Chain calls that point back to it, so the two cannot
// drift apart. The step to the phone-call street spells out that room's item id instead.
const char* const kDelayItem = "DELAY_CUARTO_TAXI";

// The presenter's comments after each outcome.
const char* const kComentaNoAsegurar =
    "Te robaron tus pertenencias porque no aseguraste las puertas del taxi, y los delincuentes siempre se "
    "aprovechan de nuestros descuidos para salirse con la suya: ¡inténtalo otra vez!";
// Ends the locked-doors flow. The same flow then shows the second question over the closed
// curtain, so this text leads to another decision and not to a new situation.
const char* const kComentaFacil =
    "Muy bien: siempre que subas a un vehículo, sea un auto particular o un taxi, debes asegurar las puertas "
    "para que los delincuentes no la tengan tan fácil contigo, así que pasemos a la siguiente decisión.";
// Ends the bag-on-the-floor flow, the only outcome here that leaves the taxi room.
const char* const kComentaGanaste =
    "¡Bien hecho! Una vez dentro de un vehículo, tus pertenencias deben ir siempre en el piso, donde los "
    "bujieros no puedan verlas, porque si no ven nada que puedan robar no irán por el vehículo en el que "
    "viajas; pasemos a la siguiente situación.";
// Ends the bag-on-the-lap flow. The retry it announces is of the second question alone; the first
// is not asked again.
const char* const kComentaBujiero =
    "Te has convertido en una víctima más: los bujieros esperan al acecho en los semáforos y aprovechan que "
    "el auto está detenido para romper una ventana y arrebatar lo que esté a la vista, como carteras, "
    "maletines, bolsos o mochilas. ¡Inténtalo de nuevo!";

// A curtain, presenter and comment ending shared by the outcome flows: curtain shown and brought forward, the
// presenter shown in front of it, and his comment.
std::vector<TaskRow> CommentRows(const std::string& after, const std::string& id, const char* text) {
    // All five rows hang from `after`, which must be a row of the table they are joined to. Rows
    // that should wait for the comment hang from `id`: in the bag-on-the-floor flow the five wait
    // for MUEVE_TAXI_TAXI_SALE and the Chain row waits for COMENTA_GANASTE. The curtain comes
    // before the presenter so that he ends up in front. Nothing here hides the curtain again; that
    // is left to the next flow. The other four ids are fixed, so a table that uses this helper
    // must not define them itself, nor use it twice.
    return {
        {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, after, {MovieName(kCortina)}},
        {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", after, {MovieName(kCortina)}},
        {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, after, {ItemName("CURRENT_CHARACTER")}},
        {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", after, {ItemName("CURRENT_CHARACTER")}},
        {id, "PANEL", 0, text, after, {AddMessage(kEnglish), FontSize(20), ExtraWidth(140)}},
    };
}

// Joins tables in reading order, so a + b + c keeps the rows of a first. For kNada that is 14
// rows, then the 5 comment rows, then 1 Chain row: 20 in all. It has to be declared ahead of the
// tables, which are built with it when the program starts.
std::vector<TaskRow> operator+(std::vector<TaskRow> a, const std::vector<TaskRow>& b) {
    // Because `a` is a copy, `b` can never be the vector that is growing. With a reference,
    // joining a table to itself would insert a vector's own range into itself, which std::vector
    // does not allow.
    a.insert(a.end(), b.begin(), b.end());
    // Returning a by-value parameter moves it, so the joined rows are not copied once more here.
    return a;
}

// A DELAY task with value "0": the named flow of the delay item starts as soon as this flow has ended.
TaskRow Chain(const std::string& id, const std::string& after, const std::string& item, const std::string& flow) {
    // The braces fill the row in field order, with the subtype empty. `after` is normally the
    // comment's id, which keeps the next flow from starting before the panel is finished. `item`
    // must own a flow called `flow`: for example, kNada gives kDelayItem and
    // DELAY_CUARTO_TAXI_INTRO to play the whole situation again.
    return {id, "DELAY", "", "0", after, {ItemName(item), FriendToLunch(flow)}};
}

// ---- Start flow (owner SCENE_START) ----
const std::vector<TaskRow> kSceneStart = {
    {"DUMMY", "DUMMY", "", "", "START"},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY"},
    {"DESACTIVA_VISIBILIDAD", "VISIBILITY", "DISABLED", "", "DUMMY"},
    {"MOUSE_DISABLED", "ENABLE", "DISABLED", "", "DUMMY",
        {WalkBlocked(true), MenuSceneBlocked(true), InventoryBlocked(true)}},
    Chain("DELAY_TUQ_INTRO", "DUMMY", kDelayItem, "DELAY_TUQ_INTRO"),
};

// ---- The presenter's introduction ----
const std::vector<TaskRow> kTuqIntro = {
    {"DUMMY", "DUMMY", "", "", "START"},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName(kCortina)}},
    {"ACTIVA_FENWO", "CHARACTER", "ACTIVATE", "mcFenwo", "DUMMY"},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"INTRO_1", "TALK", "", "INTRO_1", "DUMMY", {LockDialog(true), PlayVoice(false), FontSize(20)}},
    // Started by the dialogue's lines (TaskAtStart), never by a parent.
    {"FENWO_CUARTO_TAXI_GSTOP_DOBLA_BRAZOS", "ITEM", "GOTOANDSTOP", "", "",
        {ItemName("FENWO_CUARTO_TAXI"), FrameLabel("DoblaBrazos")}},
    {"FENWO_CUARTO_TAXI_GSTOP_POSE1", "ITEM", "GOTOANDSTOP", "", "",
        {ItemName("FENWO_CUARTO_TAXI"), FrameLabel("Pose1")}},
    {"FENWO_CUARTO_TAXI_GSTOP_POSE2", "ITEM", "GOTOANDSTOP", "", "",
        {ItemName("FENWO_CUARTO_TAXI"), FrameLabel("Pose2")}},
    {"ORIENTA_FRONT", "ORIENT", "", "FRONT", ""},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "INTRO_1", {ItemName("CURRENT_CHARACTER")}},
    {"BRING_FORWARD_MCTITULO", "MOVIE", "BRING_FORWARD", "", "INTRO_1", {MovieName("mcTitulo")}},
    {"MUESTRA_TITULO", "MOVIE", "VISIBLE", true, "INTRO_1", {MovieName("mcTitulo"), WaitFramesAtEndDesign(80)}},
    {"OCULTA_TITULO", "MOVIE", "VISIBLE", false, "MUESTRA_TITULO", {MovieName("mcTitulo")}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "MUESTRA_TITULO", {MovieName(kCortina)}},
    Chain("DELAY_INTRO", "MUESTRA_TITULO", kDelayItem, "DELAY_CUARTO_TAXI_INTRO"),
};

// ---- The situation: the lady hails the taxi and gets in; the first question ----
const std::vector<TaskRow> kSituation = {
    {"DUMMY", "DUMMY", "", "", "START"},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"CHOROS_TAXI_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY",
        {ItemName("CHOROS_TAXI"), FrameLabel("Normal")}},
    {"MUEVE_CHOROS_TAXI_CHORO_INICIO", "MOVE", "ITEM", "", "DUMMY",
        {ItemName("CHOROS_TAXI"), MoveMode("DIRECT"), GuideMovieName("mcGuiaChoroInicio")}},
    {"MUEVE_TAXI_TAXI_INICIO", "MOVE", "ITEM", "", "DUMMY",
        {ItemName("TAXI"), MoveMode("DIRECT"), GuideMovieName("mcGuiaTaxiInicio")}},
    {"MUESTRA_SENORA", "ITEM", "VISIBLE", true, "DUMMY", {ItemName("SENORA")}},
    {"SENORA_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY", {ItemName("SENORA"), FrameLabel("Normal")}},
    {"TAXI_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY", {ItemName("TAXI"), FrameLabel("Normal")}},
    {"SENORA_GPLAY_ESTIRA_MANO", "ITEM", "GOTOANDPLAY", "", "DUMMY",
        {ItemName("SENORA"), FrameLabel("EstiraMano"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(20)}},
    {"MUEVE_TAXI_TAXI_PARA", "MOVE", "ITEM", "", "SENORA_GPLAY_ESTIRA_MANO",
        {ItemName("TAXI"), GuideMovieName("mcGuiaTaxiPara"), TweenFrames(20), MoveMode("TWEEN"),
         WaitFramesAtEndDesign(20)}},
    {"OCULTA_SENORA", "ITEM", "VISIBLE", false, "MUEVE_TAXI_TAXI_PARA", {ItemName("SENORA")}},
    {"TAXI_GPLAY_SUBE", "ITEM", "GOTOANDPLAY", "", "MUEVE_TAXI_TAXI_PARA",
        {ItemName("TAXI"), FrameLabel("Sube"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(20)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "TAXI_GPLAY_SUBE", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "TAXI_GPLAY_SUBE", {MovieName(kCortina)}},
    {"MUESTRA_PREGUNTA", "MOVIE", "VISIBLE", true, "TAXI_GPLAY_SUBE", {MovieName("mcPregunta")}},
    {"BRING_FORWARD_MCPREGUNTA", "MOVIE", "BRING_FORWARD", "", "TAXI_GPLAY_SUBE", {MovieName("mcPregunta")}},
};

// ---- First question, first answer: she does nothing; the bag is snatched through the door ----
const std::vector<TaskRow> kNada = std::vector<TaskRow>{
    {"DUMMY", "DUMMY", "", "", "START"},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina), WaitFramesAtEndDesign(20)}},
    {"MUESTRA_CHOROS_TAXI", "ITEM", "VISIBLE", true, "OCULTA_CORTINA", {ItemName("CHOROS_TAXI")}},
    {"CHOROS_TAXI_GPLAY_CHORO1_SALE", "ITEM", "GOTOANDPLAY", "", "OCULTA_CORTINA",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Sale"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(40)}},
    {"CHOROS_TAXI_GSTOP_ABRE_PUERTA", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_CHORO1_SALE",
        {ItemName("CHOROS_TAXI"), FrameLabel("AbrePuerta")}},
    {"TAXI_GPLAY_ABRE_PUERTA", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GPLAY_CHORO1_SALE",
        {ItemName("TAXI"), FrameLabel("AbrePuerta"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(20)}},
    {"CHOROS_TAXI_GSTOP_ROBA_CARTERA1", "ITEM", "GOTOANDSTOP", "", "TAXI_GPLAY_ABRE_PUERTA",
        {ItemName("CHOROS_TAXI"), FrameLabel("RobaCartera1"), WaitFramesAtEndDesign(10)}},
    {"CHOROS_TAXI_GPLAY_ROBA_CARTERA1", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GSTOP_ROBA_CARTERA1",
        {ItemName("CHOROS_TAXI"), FrameLabel("RobaCartera1"), WaitMode("WAIT_ANIMATION")}},
    {"TAXI_GSTOP_ROBA_CARTERA1", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_ROBA_CARTERA1",
        {ItemName("TAXI"), FrameLabel("RobaCartera1")}},
    {"CHOROS_TAXI_GPLAY_ROBA_CARTERA1B", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GPLAY_ROBA_CARTERA1",
        {ItemName("CHOROS_TAXI"), FrameLabel("RobaCartera1b"), WaitMode("WAIT_ANIMATION"),
         WaitFramesAtEndDesign(10)}},
    {"CHOROS_TAXI_GSTOP_CHORO1_SALE", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_ROBA_CARTERA1B",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Sale")}},
    {"MUEVE_CHOROS_TAXI_CHORO1_INICIO_CORRE", "MOVE", "ITEM", "", "CHOROS_TAXI_GSTOP_CHORO1_SALE",
        {ItemName("CHOROS_TAXI"), MoveMode("DIRECT"), GuideMovieName("mcChoro1InicioCorre")}},
    {"CHOROS_TAXI_GSTOP_CHORO1_CORRE", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_ROBA_CARTERA1B",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Corre")}},
    {"MUEVE_CHOROS_TAXI_TAXI_SEMAFORO", "MOVE", "ITEM", "", "CHOROS_TAXI_GPLAY_ROBA_CARTERA1B",
        {ItemName("CHOROS_TAXI"), GuideMovieName("mcGuiaChoro1Sale"), TweenFrames(25), MoveMode("TWEEN")}},
} + CommentRows("MUEVE_CHOROS_TAXI_TAXI_SEMAFORO", "COMENTA_NOASEGURAR", kComentaNoAsegurar) + std::vector<TaskRow>{
    Chain("DELAY_INTRO", "COMENTA_NOASEGURAR", kDelayItem, "DELAY_CUARTO_TAXI_INTRO"),
};

// ---- First question, second answer: she locks the doors; the thief gives up ----
const std::vector<TaskRow> kAsegura = std::vector<TaskRow>{
    {"DUMMY", "DUMMY", "", "", "START"},
    {"TAXI_GPLAY_ECHA_SEGURO", "ITEM", "GOTOANDPLAY", "", "DUMMY",
        {ItemName("TAXI"), FrameLabel("EchaSeguro"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(10)}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"MUESTRA_CHOROS_TAXI", "ITEM", "VISIBLE", true, "TAXI_GPLAY_ECHA_SEGURO", {ItemName("CHOROS_TAXI")}},
    {"CHOROS_TAXI_GPLAY_CHORO1_SALE", "ITEM", "GOTOANDPLAY", "", "TAXI_GPLAY_ECHA_SEGURO",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Sale"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(10)}},
    {"CHOROS_TAXI_GSTOP_MUEVE_MANIJA", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_CHORO1_SALE",
        {ItemName("CHOROS_TAXI"), FrameLabel("MueveManija"), WaitFramesAtEndDesign(40)}},
    {"CHOROS_TAXI_GSTOP_CHORO1_PIERDE", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GSTOP_MUEVE_MANIJA",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Pierde"), WaitFramesAtEndDesign(20)}},
    {"CHOROS_TAXI_GSTOP_CHORO1_PIERDE2", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GSTOP_CHORO1_PIERDE",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Pierde2"), WaitFramesAtEndDesign(40)}},
    {"CHOROS_TAXI_GPLAY_CHORO1_PIERDE2", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GSTOP_CHORO1_PIERDE2",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro1Pierde2"), WaitMode("WAIT_ANIMATION"),
         WaitFramesAtEndDesign(30)}},
} + CommentRows("CHOROS_TAXI_GPLAY_CHORO1_PIERDE2", "COMENTA_FACIL", kComentaFacil) + std::vector<TaskRow>{
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "COMENTA_FACIL", {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_PREGUNTA2", "MOVIE", "VISIBLE", true, "COMENTA_FACIL", {MovieName("mcPregunta2")}},
    {"BRING_FORWARD_MCPREGUNTA2", "MOVIE", "BRING_FORWARD", "", "COMENTA_FACIL", {MovieName("mcPregunta2")}},
};

// ---- Second question, first answer: the bag goes on the floor; the thief finds nothing to take ----
const std::vector<TaskRow> kBolsoPiso = std::vector<TaskRow>{
    {"DUMMY", "DUMMY", "", "", "START"},
    {"DUMMY_2", "DUMMY", "", "", "DUMMY", {WaitFramesAtEndDesign(50)}},
    {"SEMAFORO_GSTOP_AMBAR", "ITEM", "GOTOANDSTOP", "", "DUMMY_2",
        {ItemName("SEMAFORO"), FrameLabel("Ambar"), WaitFramesAtEndDesign(30)}},
    {"SEMAFORO_GSTOP_ROJO", "ITEM", "GOTOANDSTOP", "", "SEMAFORO_GSTOP_AMBAR",
        {ItemName("SEMAFORO"), FrameLabel("Rojo")}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"TAXI_GPLAY_APAGA_PUERTA", "ITEM", "GOTOANDPLAY", "", "DUMMY",
        {ItemName("TAXI"), FrameLabel("ApagaPuerta"), WaitMode("WAIT_ANIMATION")}},
    {"TAXI_GSTOP_BAJA_CARTERA", "ITEM", "GOTOANDSTOP", "", "TAXI_GPLAY_APAGA_PUERTA",
        {ItemName("TAXI"), FrameLabel("BajaCartera"), WaitFramesAtEndDesign(30)}},
    {"TAXI_GPLAY_ENCIENDE_PUERTA", "ITEM", "GOTOANDPLAY", "", "TAXI_GSTOP_BAJA_CARTERA",
        {ItemName("TAXI"), FrameLabel("EnciendePuerta"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(10)}},
    {"MUEVE_TAXI_TAXI_SEMAFORO", "MOVE", "ITEM", "", "TAXI_GPLAY_ENCIENDE_PUERTA",
        {ItemName("TAXI"), GuideMovieName("mcGuiaTaxiSemaforo"), TweenFrames(20), MoveMode("TWEEN"),
         WaitFramesAtEndDesign(30)}},
    {"MUEVE_CHOROS_TAXI_CHORO2", "MOVE", "ITEM", "", "MUEVE_TAXI_TAXI_SEMAFORO",
        {ItemName("CHOROS_TAXI"), MoveMode("DIRECT"), GuideMovieName("mcGuiaChoro2")}},
    {"MUESTRA_CHOROS_TAXI", "ITEM", "VISIBLE", true, "MUEVE_TAXI_TAXI_SEMAFORO", {ItemName("CHOROS_TAXI")}},
    {"CHOROS_TAXI_GPLAY_CHORO2_SALE", "ITEM", "GOTOANDPLAY", "", "MUEVE_TAXI_TAXI_SEMAFORO",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro2Sale"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(20)}},
    {"CHOROS_TAXI_GSTOP_CHORO2_MIRA", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_CHORO2_SALE",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro2Mira"), WaitFramesAtEndDesign(40)}},
    {"CHOROS_TAXI_GSTOP_CHORO2_PARADO", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GSTOP_CHORO2_MIRA",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro2Parado"), WaitFramesAtEndDesign(20)}},
    {"SEMAFORO_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GSTOP_CHORO2_PARADO",
        {ItemName("SEMAFORO"), FrameLabel("Normal"), WaitFramesAtEndDesign(10)}},
    {"MUEVE_TAXI_TAXI_SALE", "MOVE", "ITEM", "", "SEMAFORO_GSTOP_NORMAL",
        {ItemName("TAXI"), GuideMovieName("mcGuiaTaxiSale"), TweenFrames(20), MoveMode("TWEEN"),
         WaitFramesAtEndDesign(20)}},
} + CommentRows("MUEVE_TAXI_TAXI_SALE", "COMENTA_GANASTE", kComentaGanaste) + std::vector<TaskRow>{
    // On to the phone-call street.
    Chain("DELAY_TITULO_2", "COMENTA_GANASTE", "DELAY_CUARTO_CELULAR", "DELAY_CUARTO_CELULAR_TITULO"),
};

// ---- Second question, second answer: the bag stays on her lap; the window is smashed ----
const std::vector<TaskRow> kBolsoFalda = std::vector<TaskRow>{
    {"DUMMY", "DUMMY", "", "", "START"},
    {"SEMAFORO_GSTOP_AMBAR", "ITEM", "GOTOANDSTOP", "", "DUMMY",
        {ItemName("SEMAFORO"), FrameLabel("Ambar"), WaitFramesAtEndDesign(20)}},
    {"SEMAFORO_GSTOP_ROJO", "ITEM", "GOTOANDSTOP", "", "SEMAFORO_GSTOP_AMBAR",
        {ItemName("SEMAFORO"), FrameLabel("Rojo")}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"MUEVE_TAXI_TAXI_SEMAFORO", "MOVE", "ITEM", "", "SEMAFORO_GSTOP_ROJO",
        {ItemName("TAXI"), GuideMovieName("mcGuiaTaxiSemaforo"), TweenFrames(20), MoveMode("TWEEN"),
         WaitFramesAtEndDesign(30)}},
    {"MUEVE_CHOROS_TAXI_CHORO2", "MOVE", "ITEM", "", "MUEVE_TAXI_TAXI_SEMAFORO",
        {ItemName("CHOROS_TAXI"), MoveMode("DIRECT"), GuideMovieName("mcGuiaChoro2")}},
    {"MUESTRA_CHOROS_TAXI", "ITEM", "VISIBLE", true, "MUEVE_TAXI_TAXI_SEMAFORO", {ItemName("CHOROS_TAXI")}},
    {"CHOROS_TAXI_GPLAY_CHORO2_SALE", "ITEM", "GOTOANDPLAY", "", "MUEVE_TAXI_TAXI_SEMAFORO",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro2Sale"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(20)}},
    {"CHOROS_TAXI_GSTOP_CHORO2_MIRA", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_CHORO2_SALE",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro2Mira"), WaitFramesAtEndDesign(40)}},
    {"CHOROS_TAXI_GPLAY_TIRA_BUJIA", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GSTOP_CHORO2_MIRA",
        {ItemName("CHOROS_TAXI"), FrameLabel("TiraBujia"), WaitMode("WAIT_ANIMATION")}},
    {"CHOROS_TAXI_GPLAY_TIRA_BUJIA2", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GPLAY_TIRA_BUJIA",
        {ItemName("CHOROS_TAXI"), FrameLabel("TiraBujia2"), WaitMode("WAIT_ANIMATION")}},
    {"TAXI_GPLAY_ROMPE_LUNA", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GPLAY_TIRA_BUJIA",
        {ItemName("TAXI"), FrameLabel("RompeLuna"), WaitMode("WAIT_ANIMATION")}},
    {"CHOROS_TAXI_GPLAY_ROBA", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GPLAY_TIRA_BUJIA2",
        {ItemName("CHOROS_TAXI"), FrameLabel("Roba"), WaitMode("WAIT_ANIMATION")}},
    {"TAXI_GSTOP_LUNA_ROTA", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_ROBA",
        {ItemName("TAXI"), FrameLabel("LunaRota")}},
    {"CHOROS_TAXI_GPLAY_ROBA2", "ITEM", "GOTOANDPLAY", "", "CHOROS_TAXI_GPLAY_ROBA",
        {ItemName("CHOROS_TAXI"), FrameLabel("Roba2"), WaitMode("WAIT_ANIMATION")}},
    {"CHOROS_TAXI_GSTOP_CHORO2_CORRE", "ITEM", "GOTOANDSTOP", "", "CHOROS_TAXI_GPLAY_ROBA2",
        {ItemName("CHOROS_TAXI"), FrameLabel("Choro2Corre"), WaitFramesAtEndDesign(40)}},
    {"MUEVE_CHOROS_TAXI_CHORO2_SALE", "MOVE", "ITEM", "", "CHOROS_TAXI_GPLAY_ROBA2",
        {ItemName("CHOROS_TAXI"), GuideMovieName("mcGuiaChoro2Sale"), TweenFrames(20), MoveMode("TWEEN")}},
} + CommentRows("MUEVE_CHOROS_TAXI_CHORO2_SALE", "COMENTA_BUJIERO", kComentaBujiero) + std::vector<TaskRow>{
    {"DUMMY_2", "DUMMY", "", "", "COMENTA_BUJIERO"},
    // The street is put back behind the curtain while the second question shows again.
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY_2", {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_PREGUNTA2", "MOVIE", "VISIBLE", true, "DUMMY_2", {MovieName("mcPregunta2")}},
    {"BRING_FORWARD_MCPREGUNTA2", "MOVIE", "BRING_FORWARD", "", "DUMMY_2", {MovieName("mcPregunta2")}},
    {"MUEVE_TAXI_TAXI_PARA", "MOVE", "ITEM", "", "DUMMY_2",
        {ItemName("TAXI"), MoveMode("DIRECT"), GuideMovieName("mcGuiaTaxiPara")}},
    {"TAXI_GSTOP_APAGA_PUERTA", "ITEM", "GOTOANDSTOP", "", "DUMMY_2", {ItemName("TAXI"), FrameLabel("ApagaPuerta")}},
    {"CHOROS_TAXI_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY_2",
        {ItemName("CHOROS_TAXI"), FrameLabel("Normal")}},
    {"MUEVE_CHOROS_TAXI_CHORO_INICIO", "MOVE", "ITEM", "", "DUMMY_2",
        {ItemName("CHOROS_TAXI"), MoveMode("DIRECT"), GuideMovieName("mcGuiaChoroInicio")}},
    {"SEMAFORO_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY_2", {ItemName("SEMAFORO"), FrameLabel("Normal")}},
};

// The walk flow of the floor: registered, but walking stays blocked for the whole game.
const std::vector<TaskRow> kWalk = {
    {"CAMINAR", "WALK", "MOUSE", "", "START"},
};

}  // namespace

// Attaches the tables above to the room's items and adds the presenter's lines. The story then
// runs by itself from flow to flow, stopping at the two questions, where an answer picks one of
// the kept outcome flows.
void SF_CuartoTaxiTasks() {
    // The helpers below take no room argument, so the room has to be entered first. On false
    // neither the items nor the dialogue are added.
    if (!EnterRoom("CUARTO_TAXI")) return;

    // Besides hiding the inventory, this flow blocks walking, the scene menu and the inventory. No
    // table here lifts that block, so the player acts through the question clips alone. It then
    // passes to the presenter's introduction.
    AddFlow(AddPlainItem("SCENE_START", "S"), "SCENE_START", kSceneStart);

    // Six flows share this item. They are reached by name or by their kept key, so the order of
    // the calls below need not follow the order of play: the first one registered belongs to the
    // second question.
    objItem* delays = AddPlainItem(kDelayItem, "D");
    // Here the taxi waits for the light: it sets off only after amber has been held for 20 design
    // frames and red is set. After TiraBujia the thief's next animation and the breaking window
    // run side by side. Once the comment is over, DUMMY_2 restores the state the second question
    // starts from: the taxi back at mcGuiaTaxiPara with the lady aboard, the thieves at their
    // starting point, the light at Normal. There is no Chain row, as the flow ends with the
    // question on show.
    KeepOutcomeFlow("FlujoTaxiBolsoFalda", AddFlow(delays, "DELAY_CUARTO_TAXI_BOLSO_FALDA", kBolsoFalda));
    // The light and the bag run as two separate branches with no join. Red comes after 50 + 30 =
    // 80 design frames. The taxi reaches the light after 30 + 10 + 20 = 60 frames plus the two
    // door animations, so those must last about 20 frames together or it arrives before red.
    // Change any of these waits with the other branch in mind. The thief looks for 40 frames,
    // stands for 20, the light returns to Normal and the taxi drives off before the comment. The
    // last row starts a flow owned by another room's item.
    KeepOutcomeFlow("FlujoTaxiBolsoPiso", AddFlow(delays, "DELAY_CUARTO_TAXI_BOLSO_PISO", kBolsoPiso));
    // The presenter is activated before the rows that address CURRENT_CHARACTER. The TALK row
    // holds the flow until the dialogue ends, since the title rows hang from it. The title needs a
    // VISIBLE row because it is hidden at registration below, unlike the card of the phone-call
    // street. It stays for 80 design frames, then title and curtain go and the situation starts.
    AddFlow(delays, "DELAY_TUQ_INTRO", kTuqIntro);
    // The curtain opens while the doors are being locked, and the thief comes 10 frames after that
    // animation ends. The label Choro1Pierde2 is used twice: first stopped on for 40 design
    // frames, then played, which gives a still pose before the movement. After the comment the
    // presenter is hidden and mcPregunta2 appears over the curtain, which is still closed. The
    // taxi has not moved from mcGuiaTaxiPara, the position both second answers count on.
    KeepOutcomeFlow("FlujoTaxiAsegura", AddFlow(delays, "DELAY_CUARTO_TAXI_ASEGURA", kAsegura));
    // The thief waits until the curtain has been open for 20 design frames, so the street is seen
    // before anything happens. The scene then alternates between two clips: the taxi opens its
    // door after the thief has come out, and changes to RobaCartera1 only after his snatching
    // animation. The comment waits for the 25-frame run to mcGuiaChoro1Sale. The Chain row leads
    // back to the situation, so the first question is asked again.
    KeepOutcomeFlow("FlujoTaxiNada", AddFlow(delays, "DELAY_CUARTO_TAXI_NADA", kNada));
    // Played on the first pass and again after kNada, so it resets the street before acting.
    // Without that a replay would start with the lady hidden and the taxi already at the stop. She
    // stretches out her hand, then the taxi drives up in 20 frames and waits 20. Her own clip is
    // hidden at the moment the taxi's Sube animation starts, because from then on the taxi clip
    // shows her. The curtain closes and the first question comes in front of it.
    AddFlow(delays, "DELAY_CUARTO_TAXI_INTRO", kSituation);

    AddPlainItem("InventoryCuartoTaxi", "I");
    AddPlainItem("MouseCuartoTaxi", "M");
    // The flow takes its name from the mouse item registered just above; the floor itself is bound
    // to the mcWalkRange clip.
    AddFlow(AddPlainItem("TerrenoCuartoTaxi", "T", "mcWalkRange"), "MouseCuartoTaxi", kWalk);

    // The presenter is addressed in three ways: by clip name when he is activated, by this id in
    // the pose rows, and as CURRENT_CHARACTER elsewhere.
    AddWorldItem("mcFenwo", "FENWO_CUARTO_TAXI", rt::Value(), {}, true);
    // One item plays both thieves. The Choro1 and Choro2 labels select which is seen, and direct
    // moves put the clip at the matching guide first. It starts hidden, and each of the four
    // outcome flows shows it when the thief is due.
    AddWorldItem("mcChorosTaxi", "CHOROS_TAXI", "", {""}, true);
    // Holds more than the car: after Sube its frames also show the lady, the door, the bag and the
    // window, so its frame has to be reset along with its position.
    AddWorldItem("mcTaxi", "TAXI", "", {""}, true);
    // Only the two bag flows change the light, and both put it back to Normal, so a second try
    // finds it as the first did.
    AddWorldItem("mcSemaforo", "SEMAFORO", "", {""}, true);
    // The lady while she stands on the pavement. She is not in the hidden list below, because the
    // situation opens with her in view.
    AddWorldItem("mcSenora", "SENORA", "", {""}, true);

    // The questions keep their clicks when the scene disables its other children; the guide clips are
    // markers for MOVE tasks and never show.
    MarkAlwaysClickable("mcPregunta");
    // The second question can come back several times without the room being entered again, as the
    // wrong bag answer shows it anew.
    MarkAlwaysClickable("mcPregunta2");
    // mcChoro1InicioCorre is a guide too, although its name lacks the usual mcGuia prefix. MOVE
    // rows find guides by these names, so renaming one means changing both places. The curtain is
    // left out on purpose of this list's effect: it stays as drawn and covers the street until the
    // situation hides it.
    HideRoomClips({"mcPregunta", "mcTitulo", "mcPregunta2", "mcChorosTaxi", "mcGuiaChoro2Sale", "mcGuiaTaxiSale",
                   "mcGuiaChoro2", "mcGuiaTaxiSemaforo", "mcChoro1InicioCorre", "mcGuiaChoro1Sale",
                   "mcGuiaChoroInicio", "mcGuiaTaxiInicio", "mcGuiaTaxiPara"});

    // Supplies the lines that the TALK row of kTuqIntro plays, so the introduction depends on this
    // call having been made.
    DialogsCuartoTaxi();
}

// The presenter's introduction in the taxi room: six spoken lines, played by the TALK task "INTRO_1" of the
// flow "DELAY_TUQ_INTRO". Lines 2 to 5 start his pose tasks as they begin; the last one ends the dialogue.
void DialogsCuartoTaxi() {
    // Spoken by the scene's current character (the presenter), with the "Normal" expression throughout.
    auto line = [](const char* name, const char* next, const char* text, std::vector<LineSetting> settings) {
        // `settings` is the lambda's own copy, so adding to it changes nothing for the caller. The
        // shared width goes in front of the line's own settings: INTRO_6 ends up with
        // LineExtraWidth(100), then FinishDialog(true).
        settings.insert(settings.begin(), LineExtraWidth(100));
        // The settings are not needed after this, so they are moved into the row. Speaker and
        // expressions are fixed here, which leaves each call to give just its name, successor,
        // text and extras.
        return LineRow{name, "CURRENT_CHAR", next, "Normal", "Normal", text, std::move(settings)};
    };
    // The lines form a chain through `next`, from INTRO_1 to INTRO_6, whose successor is empty.
    // FinishDialog on the last one releases the title rows waiting on the TALK task. The names
    // given to TaskAtStart must equal row ids in kTuqIntro: those rows have no parent, so with a
    // misspelt name the pose would not be started by its line.
    AddLines({
        line("INTRO_1", "INTRO_2",
             "¡Hola! Soy Fenwo Zuvoz Tuqivo, aunque muchos me conocen como Tuq.", {}),
        line("INTRO_2", "INTRO_3",
             "Al igual que tú, estoy preocupado por la creciente ola de delincuencia que golpea a todas las "
             "regiones de nuestro país.",
             {TaskAtStart("FENWO_CUARTO_TAXI_GSTOP_POSE1")}),
        line("INTRO_3", "INTRO_4",
             "El problema tiene muchas causas: la policía no se da abasto, malos jueces y fiscales dejan libres "
             "a delincuentes avezados y las leyes son demasiado blandas.",
             {TaskAtStart("ORIENTA_FRONT")}),
        line("INTRO_4", "INTRO_5",
             "Pero aún hay algo que nosotros mismos podemos hacer para no convertirnos en víctimas, o para no "
             "salir lastimados cuando un robo ya está en marcha.",
             {TaskAtStart("FENWO_CUARTO_TAXI_GSTOP_POSE2")}),
        line("INTRO_5", "INTRO_6",
             "En este juego te presento cuatro situaciones basadas en los tipos de robo más comunes en nuestras "
             "calles. En cada una tú eliges qué hacer, y cada una de tus decisiones tendrá su propio desenlace.",
             {TaskAtStart("FENWO_CUARTO_TAXI_GSTOP_DOBLA_BRAZOS")}),
        line("INTRO_6", "",
             "El juego es sencillo y no necesita más instrucciones, así que espero que elijas bien. ¡Pasemos a "
             "la primera situación!",
             {FinishDialog(true)}),
    });
}
