// The grandmother's room (scene "CUARTO_ABUELITA"): a false kidnapping call. Two callers claim to hold her
// grandson and demand a deposit; answer 1 (she pays) plays the loss and the call again, answer 2 (she tells
// them off and hangs up) leads on to the university room.
#include "engine/world/Item.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "game/content/TaskTable.h"

using namespace content;

namespace {

// Full path of the curtain clip, shared by the loss, hang-up, title and intro flows, so a change
// of path is made once.
const char* const kCortina = "Main.Root.mcCuartoAbuelita.mcCortina";

// Each row holds a task's name, type, action and parameter, then the task it follows, then its
// settings. START marks the head of a flow; any other name there ties the row to that task, so
// renaming a task means changing every row, Condition and line setting that mentions it. This flow
// only hides the inventory and the presenter, then hands over to the intro flow of the delay item.
const std::vector<TaskRow> kSceneStart = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"OCULTA_FENWO_CUARTO_ABUELITA", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("FENWO_CUARTO_ABUELITA")}},
    {"DELAY_INTRO", "DELAY", "", "0", "DUMMY",
     {ItemName("DELAY_CUARTO_ABUELITA"), FriendToLunch("DELAY_CUARTO_ABUELITA_INTRO")}},
};

// Loss flow. The callers' 10-frame fade and the 20-frame wait of DUMMY_2 both follow the hang-up,
// and the story goes on from the wait. The trip to CUARTO_LEYENDA holds for 60 design frames
// before the return here. Triste stays locked until LIBERA_EXPRESION, ahead of ABUELA_PIERDE_3,
// whose lines carry their own expressions. At the end the curtain comes forward before the
// presenter, so he stands in front of it, and the call is launched again. START_CARTOON_SORPRENDE
// and NIETO_GSTOP_ASOMBRADO follow no task: dialogue lines start them.
const std::vector<TaskRow> kPierde = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"EXPRESION_ARROCHADO", "EXPRESION", "", "Arrochado", "DUMMY", {}},
    {"ABUELA_PIERDE_1", "TALK", "", "ABUELA_PIERDE_1", "EXPRESION_ARROCHADO", {LockDialog(true), PlayVoice(false)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_CUELGA", "ITEM", "GOTOANDSTOP", "", "ABUELA_PIERDE_1",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Cuelga")}},
    {"DUMMY_2", "DUMMY", "", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_CUELGA", {WaitFramesAtEndDesign(20)}},
    {"APAGA_CHOROS_ABUELA", "ITEM", "ALPHA", 100, "ABUELITA_CUARTO_ABUELITA_GSTOP_CUELGA",
     {ItemName("CHOROS_ABUELA"), AlphaMode("TWEEN"), AlphaFrom(100), AlphaTo(0), TweenFrames(10)}},
    {"ORIENTA_LEFT", "ORIENT", "", "LEFT", "DUMMY_2", {}},
    {"EXPRESION_TRISTE_2", "EXPRESION", "LOCK", "Triste", "ORIENTA_LEFT", {CharacterName("CURRENT_CHARACTER")}},
    {"COMENTA_SALVAR", "PANEL", 0, "Tengo unos ahorritos guardados para una emergencia... ¡Tengo que salvar a mi nieto!",
     "ORIENTA_LEFT", {ExtraWidth(100), AddMessage(kEnglish)}},
    {"ABUELITA_CUARTO_ABUELITA_GPLAY_SACA_DINERO", "ITEM", "GOTOANDPLAY", "", "COMENTA_SALVAR",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("SacaDinero"), WaitMode("WAIT_ANIMATION"),
      WaitFramesAtEndDesign(30)}},
    {"A_CUARTO_LEYENDA", "SCENE", "CHANGE", "CUARTO_LEYENDA", "ABUELITA_CUARTO_ABUELITA_GPLAY_SACA_DINERO",
     {WithFade(false), WaitFramesAtEndDesign(60)}},
    {"A_CUARTO_ABUELITA", "SCENE", "CHANGE", "CUARTO_ABUELITA", "A_CUARTO_LEYENDA",
     {WithFade(false), WaitFramesAtEndDesign(20)}},
    {"ORIENTA_LEFT_2", "ORIENT", "", "LEFT", "A_CUARTO_LEYENDA", {}},
    {"COMENTA_LIBEREN", "PANEL", 0,
     "Ya hice el depósito en el banco, tal como me dijeron. Ahora solo me queda esperar que liberen a mi nieto.",
     "A_CUARTO_ABUELITA", {AddMessage(kEnglish), ExtraWidth(100)}},
    {"MUESTRA_NIETO", "ITEM", "VISIBLE", true, "COMENTA_LIBEREN", {ItemName("NIETO")}},
    {"NIETO_GPLAY_ENTRA", "ITEM", "GOTOANDPLAY", "", "COMENTA_LIBEREN",
     {ItemName("NIETO"), FrameLabel("Entra"), WaitMode("WAIT_ANIMATION"), WaitFramesAtEndDesign(10)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_VOLTEA", "ITEM", "GOTOANDSTOP", "", "NIETO_GPLAY_ENTRA",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Voltea")}},
    {"LIBERA_EXPRESION", "EXPRESION", "UNLOCK", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_VOLTEA",
     {CharacterName("CURRENT_CHARACTER")}},
    {"ABUELA_PIERDE_3", "TALK", "", "ABUELA_PIERDE_3", "ABUELITA_CUARTO_ABUELITA_GSTOP_VOLTEA",
     {LockDialog(true), PlayVoice(false), WaitFramesAtEndDesign(10)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_MIRA_CAMARA", "ITEM", "GOTOANDSTOP", "", "ABUELA_PIERDE_3",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("MiraCamara"), WaitFramesAtEndDesign(60)}},
    {"START_CARTOON_SORPRENDE", "SOUND", "NO_WAIT", "", "",
     {SoundID("cartoon_sorprende"), StopAllSounds(false), SoundLoops(1)}},
    {"NIETO_GSTOP_ASOMBRADO", "ITEM", "GOTOANDSTOP", "", "",
     {ItemName("NIETO"), FrameLabel("Asombrado"), WaitFramesAtEndDesign(30)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "ABUELITA_CUARTO_ABUELITA_GSTOP_MIRA_CAMARA", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_MIRA_CAMARA",
     {MovieName(kCortina)}},
    {"ACTIVA_FENWO", "CHARACTER", "ACTIVATE", "mcFenwo", "ABUELITA_CUARTO_ABUELITA_GSTOP_MIRA_CAMARA", {}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_MIRA_CAMARA",
     {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "ABUELITA_CUARTO_ABUELITA_GSTOP_MIRA_CAMARA",
     {ItemName("CURRENT_CHARACTER")}},
    {"COMENTA_LOGRAN", "PANEL", 0,
     "Esta vez la engañaron. Pero conocer esta estafa tan común hace más fácil reaccionar bien cuando nos "
     "toca a nosotros. Intentémoslo de nuevo.",
     "MUESTRA_CURRENT_CHARACTER", {AddMessage(kEnglish), FontSize(20), ExtraWidth(200)}},
    {"DELAY_INTRO", "DELAY", "", "0", "COMENTA_LOGRAN",
     {ItemName("DELAY_CUARTO_ABUELITA"), FriendToLunch("DELAY_CUARTO_ABUELITA_INTRO")}},
};

// Hang-up flow. Amargo is locked until the grandson's entrance has played, then released for
// NIETO_1, whose lines go from Normal to Alegre. ACTIVA_FENWO must stay ahead of the two
// CURRENT_CHARACTER rows beside it, since they are meant for the presenter and not for the
// grandmother. DELAY_TITULO leaves the room: its item and flow names belong to the university room
// and have to match what is registered there.
const std::vector<TaskRow> kCuelga = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"EXPRESION_AMARGO", "EXPRESION", "LOCK", "Amargo", "DUMMY",
     {CharacterName("CURRENT_CHARACTER"), WaitFramesAtEndDesign(20)}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"COMENTA_TONTERIAS", "PANEL", 0,
     "¡No me hagan perder el tiempo con tonterías! Mejor pónganse a buscar un trabajo honrado.",
     "EXPRESION_AMARGO", {AddMessage(kEnglish)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_CUELGA", "ITEM", "GOTOANDSTOP", "", "COMENTA_TONTERIAS",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Cuelga")}},
    {"DUMMY_2", "DUMMY", "", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_CUELGA", {WaitFramesAtEndDesign(20)}},
    {"APAGA_CHOROS_ABUELA", "ITEM", "ALPHA", 100, "ABUELITA_CUARTO_ABUELITA_GSTOP_CUELGA",
     {ItemName("CHOROS_ABUELA"), AlphaMode("TWEEN"), AlphaFrom(100), AlphaTo(0), TweenFrames(10)}},
    {"ORIENTA_LEFT", "ORIENT", "", "LEFT", "DUMMY_2", {}},
    {"COMENTA_SOBRA", "PANEL", 0,
     "A mí nadie me va a estafar. ¡No me sobra la plata para regalársela a los delincuentes!",
     "ORIENTA_LEFT", {AddMessage(kEnglish), WaitFramesAtEndDesign(20)}},
    {"MUESTRA_NIETO", "ITEM", "VISIBLE", true, "COMENTA_SOBRA", {ItemName("NIETO")}},
    {"NIETO_GPLAY_ENTRA", "ITEM", "GOTOANDPLAY", "", "COMENTA_SOBRA",
     {ItemName("NIETO"), FrameLabel("Entra"), WaitMode("WAIT_ANIMATION")}},
    {"LIBERA_EXPRESION", "EXPRESION", "UNLOCK", "", "NIETO_GPLAY_ENTRA", {CharacterName("CURRENT_CHARACTER")}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_VOLTEA", "ITEM", "GOTOANDSTOP", "", "NIETO_GPLAY_ENTRA",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Voltea")}},
    {"NIETO_1", "TALK", "", "NIETO_1", "NIETO_GPLAY_ENTRA",
     {LockDialog(true), PlayVoice(false), WaitFramesAtEndDesign(30)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "NIETO_1", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "NIETO_1", {MovieName(kCortina)}},
    {"ACTIVA_FENWO", "CHARACTER", "ACTIVATE", "mcFenwo", "NIETO_1", {}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "NIETO_1", {ItemName("CURRENT_CHARACTER")}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "NIETO_1", {ItemName("CURRENT_CHARACTER")}},
    {"COMENTA_BIEN", "PANEL", 0,
     "¡Muy bien! Las llamadas en las que te piden dinero son siempre una estafa. Lo correcto es decirles que "
     "dejen de molestar y colgar. Pasemos a la siguiente situación.",
     "MUESTRA_CURRENT_CHARACTER", {AddMessage(kEnglish), ExtraWidth(200), FontSize(20), RestoreExpresion(false)}},
    {"DELAY_TITULO", "DELAY", "", "0", "COMENTA_BIEN",
     {ItemName("DELAY_CUARTO_UNIVERSIDAD"), FriendToLunch("DELAY_CUARTO_UNIVERSIDAD_TITULO")}},
};

// Title flow. It changes to this scene itself, so it can be launched from another room. The
// curtain is brought forward first and the title after it, which leaves the title on top.
// MUESTRA_TITULO holds for 50 design frames; then the title is hidden and the intro launched, and
// it is the intro that removes the curtain.
const std::vector<TaskRow> kTitulo = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"A_CUARTO_ABUELITA", "SCENE", "CHANGE", "CUARTO_ABUELITA", "DUMMY", {WithFade(false)}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCTITULO", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName("mcTitulo")}},
    {"MUESTRA_TITULO", "MOVIE", "VISIBLE", true, "DUMMY", {MovieName("mcTitulo"), WaitFramesAtEndDesign(50)}},
    {"DELAY_INTRO", "DELAY", "", "0", "MUESTRA_TITULO",
     {ItemName("DELAY_CUARTO_ABUELITA"), FriendToLunch("DELAY_CUARTO_ABUELITA_INTRO")}},
    {"OCULTA_TITULO", "MOVIE", "VISIBLE", false, "MUESTRA_TITULO", {MovieName("mcTitulo")}},
};

// The call, written so that it can be replayed: it first hides the curtain and the grandson, makes
// the grandmother current and unlocks her expression. Her poses hold 40, 30, 20 and 20 design
// frames, so the callers appear some 110 frames after the ring. DECIDE then picks one of two tasks
// with the same dialogue: the first time ABUELITA_15_A plays and ABUELITA_INTRO is added; on a
// replay ABUELITA_15_B plays and nothing is added. Both paths meet in DUMMY_2, which brings up the
// question. The other rows without a predecessor are started by dialogue lines.
const std::vector<TaskRow> kIntro = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_FENWO_CUARTO_ABUELITA", "ITEM", "VISIBLE", false, "DUMMY",
     {ItemName("FENWO_CUARTO_ABUELITA"), WaitFramesAtEndDesign(30)}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"ACTIVA_ABUELITA", "CHARACTER", "ACTIVATE", "mcAbuelita", "DUMMY", {}},
    {"EXPRESION_NORMAL", "EXPRESION", "", "Normal", "DUMMY", {}},
    {"ORIENTA_LEFT", "ORIENT", "", "LEFT", "DUMMY", {}},
    {"OCULTA_NIETO", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("NIETO")}},
    {"LIBERA_EXPRESION", "EXPRESION", "UNLOCK", "", "DUMMY", {CharacterName("CURRENT_CHARACTER")}},
    {"START_TELEFONO", "SOUND", "NO_WAIT", "", "DUMMY", {SoundID("telefono"), StopAllSounds(false), SoundLoops(1)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_TIMBRA", "ITEM", "GOTOANDSTOP", "", "DUMMY",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Timbra"), WaitFramesAtEndDesign(40)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_TIMBRA_MIRA", "ITEM", "GOTOANDSTOP", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_TIMBRA",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("TimbraMira"), WaitFramesAtEndDesign(30)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_CONTESTA", "ITEM", "GOTOANDSTOP", "",
     "ABUELITA_CUARTO_ABUELITA_GSTOP_TIMBRA_MIRA",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Contesta"), WaitFramesAtEndDesign(20)}},
    {"ABUELITA_CUARTO_ABUELITA_GSTOP_HABLA", "ITEM", "GOTOANDSTOP", "", "ABUELITA_CUARTO_ABUELITA_GSTOP_CONTESTA",
     {ItemName("ABUELITA_CUARTO_ABUELITA"), FrameLabel("Habla"), WaitFramesAtEndDesign(20)}},
    {"MUESTRA_CHOROS_ABUELA", "ITEM", "VISIBLE", true, "ABUELITA_CUARTO_ABUELITA_GSTOP_HABLA",
     {ItemName("CHOROS_ABUELA")}},
    {"ENCIENDE_CHOROS_ABUELA", "ITEM", "ALPHA", 0, "ABUELITA_CUARTO_ABUELITA_GSTOP_HABLA",
     {ItemName("CHOROS_ABUELA"), AlphaMode("TWEEN"), AlphaFrom(0), AlphaTo(100), TweenFrames(10)}},
    {"DECIDE_ABUELITO_INTRO", "DECIDE", "", "", "ENCIENDE_CHOROS_ABUELA",
     {Condition("HAVE@ABUELITA_INTRO", "ABUELITA_15_B"), Condition("ELSE", "ABUELITA_15_A")}},
    {"ABUELITA_15_A", "TALK", "", "ABUELITA_15", "", {LockDialog(true), PlayVoice(false), WaitFramesAtEndDesign(20)}},
    {"ADD_ABUELITA_INTRO", "ACTION", "ADD", "ABUELITA_INTRO", "ABUELITA_15_A", {}},
    {"ABUELITA_15_B", "TALK", "", "ABUELITA_15", "", {LockDialog(true), PlayVoice(false), WaitFramesAtEndDesign(20)}},
    {"MUESTRA_NUBE_NIETO", "ITEM", "VISIBLE", true, "", {ItemName("NUBE_NIETO")}},
    {"OCULTA_NUBE_NIETO", "ITEM", "VISIBLE", false, "", {ItemName("NUBE_NIETO")}},
    {"CHOROS_ABUELA_GSTOP_COMPLICE", "ITEM", "GOTOANDSTOP", "", "",
     {ItemName("CHOROS_ABUELA"), FrameLabel("Complice")}},
    {"CHOROS_ABUELA_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "", {ItemName("CHOROS_ABUELA"), FrameLabel("Normal")}},
    {"DUMMY_2", "DUMMY", "", "", "", {AddFinishParent("ABUELITA_15_A"), AddFinishParent("ABUELITA_15_B")}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY_2", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY_2", {MovieName(kCortina)}},
    {"MUESTRA_PREGUNTA", "MOVIE", "VISIBLE", true, "DUMMY_2", {MovieName("mcPregunta")}},
    {"BRING_FORWARD_MCPREGUNTA", "MOVIE", "BRING_FORWARD", "", "DUMMY_2", {MovieName("mcPregunta")}},
};

// A single task tied straight to START, with no DUMMY as common parent because nothing else runs
// beside it.
const std::vector<TaskRow> kMouse = {
    {"CAMINAR", "WALK", "MOUSE", "", "START", {}},
};

// The callers speak from the guide clips beside the picture of them; "NIETO" is the grandson's item.
const std::vector<LineRow> kLines = {
    {"ABUELITA_15", "CURRENT_CHAR", "ABUELITA_16", "Normal", "Normal", "¿Aló? ¿Quién habla?", {}},
    {"ABUELITA_16", "mcGuiaChoro1", "ABUELITA_17", "Asombrado", "Asombrado",
     "Señora, escúcheme bien: tenemos secuestrado a un familiar suyo. No cuelgue y escuche.", {}},
    {"ABUELITA_17", "mcGuiaChoro2", "ABUELITA_18", "Asombrado", "Asombrado",
     "¡ABUELITA, ME HAN SECUESTRADO! ¡TENGO MUCHO MIEDO!",
     {LineExtraWidth(80), TaskAtStart("CHOROS_ABUELA_GSTOP_COMPLICE")}},
    {"ABUELITA_18", "CURRENT_CHAR", "ABUELITA_19", "Asombrado", "Asombrado", "¡¿ERES TÚ, JORGITO?!",
     {TaskAtStart("MUESTRA_NUBE_NIETO")}},
    {"ABUELITA_19", "mcGuiaChoro2", "ABUELITA_20", "Arrochado", "Arrochado",
     "¡SÍ, ABUELITA, SOY YO! ¡AYÚDAME, POR FAVOR!", {TaskAtEnd("OCULTA_NUBE_NIETO")}},
    {"ABUELITA_20", "mcGuiaChoro1", "", "Arrochado", "Arrochado",
     "Si quiere volver a ver sano y salvo a su nieto, deposite ahora mismo cinco mil dólares. No tiene mucho "
     "tiempo.",
     {LineExtraWidth(80), LineDeltaY(40), TaskAtStart("CHOROS_ABUELA_GSTOP_NORMAL"), FinishDialog(true)}},
    {"NIETO_1", "NIETO", "NIETO_2", "Normal", "Normal", "¡Hola, abuelita!", {}},
    {"NIETO_2", "CURRENT_CHAR", "NIETO_3", "Normal", "Normal", "¡Hola, hijito! ¿Todo bien?", {}},
    {"NIETO_3", "NIETO", "NIETO_4", "Normal", "Normal",
     "Sí, abuelita, todo bien. Acabo de llegar de jugar fútbol con mis amigos.", {}},
    {"NIETO_4", "CURRENT_CHAR", "", "Alegre", "Alegre", "¡Qué bueno, hijito! El deporte es muy sano.",
     {FinishDialog(true)}},
    {"ABUELA_PIERDE_1", "CURRENT_CHAR", "ABUELA_PIERDE_2", "Arrochado", "Arrochado",
     "Está bien, haré el depósito... ¡Pero por favor no le hagan daño a mi nieto!", {}},
    {"ABUELA_PIERDE_2", "mcGuiaChoro1", "ABUELA_PIERDE_3", "Arrochado", "Arrochado",
     "Todo depende de usted, señora. Anote: cuenta número 0123-4567-89 del Banco Nacional. Deposite ahora "
     "mismo.",
     {LineDeltaY(20), LineExtraWidth(150), FinishDialog(true)}},
    {"ABUELA_PIERDE_3", "CURRENT_CHAR", "ABUELA_PIERDE_4", "Triste", "Triste",
     "¡Jorgito, hijito! ¡Qué alivio, te soltaron los secuestradores!", {}},
    {"ABUELA_PIERDE_4", "NIETO", "ABUELA_PIERDE_5", "Asombrado", "Asombrado",
     "¿Secuestradores? ¿De qué secuestradores me hablas, abuelita?", {TaskAtStart("NIETO_GSTOP_ASOMBRADO")}},
    {"ABUELA_PIERDE_5", "CURRENT_CHAR", "ABUELA_PIERDE_6", "Asombrado", "Asombrado",
     "¿Pero no te habían secuestrado?", {TaskAtStart("START_CARTOON_SORPRENDE")}},
    {"ABUELA_PIERDE_6", "NIETO", "", "Arrochado", "Arrochado",
     "¡Para nada! Estaba jugando fútbol con mis amigos y recién acabo de llegar.", {FinishDialog(true)}},
};

}  // namespace

// Registers the flows before most of the items they use: the intro table mentions NUBE_NIETO and
// ABUELITA_15, which are added further down. The tables therefore refer to items, clips and blocks
// by name, and a misspelled name is not noticed by the C++ compiler.
void SF_CuartoAbuelitaTasks() {
    // Items and clip lookups go to the current scene, so carrying on after a failure would fill
    // whichever room was current before.
    if (!EnterRoom("CUARTO_ABUELITA")) return;

    AddFlow(AddPlainItem("SCENE_START", "S"), "SCENE_START", kSceneStart);
    // One delay item owns four flows; DELAY rows choose between them by the name given to
    // FriendToLunch, which must equal the name registered here.
    objItem* delay = AddPlainItem("DELAY_CUARTO_ABUELITA", "D");
    // No row in these tables launches the loss or the hang-up flow. They are reached through these
    // two fields of the root, so the field names have to agree with what the question clip reads.
    KeepOutcomeFlow("FlujoAbuelitaPierde", AddFlow(delay, "DELAY_CUARTO_ABUELITA_PIERDE", kPierde));
    KeepOutcomeFlow("FlujoAbuelitaCuelga", AddFlow(delay, "DELAY_CUARTO_ABUELITA_CUELGA", kCuelga));
    AddFlow(delay, "DELAY_CUARTO_ABUELITA_TITULO", kTitulo);
    // Launched from three places: the scene start, the end of the loss flow and the title flow.
    AddFlow(delay, "DELAY_CUARTO_ABUELITA_INTRO", kIntro);

    AddPlainItem("InventoryCuartoAbuelita", "I");
    AddPlainItem("MouseCuartoAbuelita", "M");
    AddFlow(AddPlainItem("TerrenoCuartoAbuelita", "T", "mcWalkRange"), "MouseCuartoAbuelita", kMouse);

    // The flows move her by frame labels such as Timbra, Habla and Cuelga, and she takes no clicks
    // of her own.
    AddWorldItem("mcAbuelita", "ABUELITA_CUARTO_ABUELITA", rt::Value(), {}, true);
    // Passes false because the events are removed by hand below, after AlwaysForward is set; the
    // result may be null, hence the test.
    if (objItem* fenwo = AddWorldItem("mcFenwo", "FENWO_CUARTO_ABUELITA", rt::Value(), {}, false)) {
        fenwo->AlwaysForward = true;
        fenwo->RemoveItemEvents();
    }
    // These four pass a blank first text and one blank further text, so each has an entry for both
    // languages.
    AddWorldItem("mcNubeNieto", "NUBE_NIETO", "", {""}, true);
    AddWorldItem("mcNieto", "NIETO", "", {""}, true);
    AddWorldItem("mcChorosAbuela", "CHOROS_ABUELA", "", {""}, true);
    AddWorldItem("mcTelevisorAbuelita", "TELEVISOR_ABUELITA", "", {""}, true);

    // The curtain is not in this list, so it starts as drawn until a flow hides it. The cloud, the
    // grandson and the callers return through ITEM rows, the question and the title through MOVIE
    // rows. No row shows the two guide clips: they only serve as speakers of the callers' lines.
    HideRoomClips({"mcNubeNieto", "mcNieto", "mcChorosAbuela", "mcGuiaChoro2", "mcGuiaChoro1", "mcPregunta",
                   "mcTitulo"});
    // The question has no item here, so the mark goes on the clip itself.
    MarkAlwaysClickable("mcPregunta");
    DialogsCuartoAbuelita();
}

// Registers four conversations, entered by TALK rows at ABUELITA_15, NIETO_1, ABUELA_PIERDE_1 and
// ABUELA_PIERDE_3. ABUELA_PIERDE_2 names ABUELA_PIERDE_3 as its next line but also finishes the
// dialogue, which lets the loss flow change scenes before its second TALK picks up there. Lines
// can also drive tasks: ABUELITA_18 shows the cloud as it starts and ABUELITA_19 hides it as it
// ends, so it stays up for two lines. Tasks named this way must exist in the flow that plays the
// line.
void DialogsCuartoAbuelita() {
    AddLines(kLines);
}
