// The university room (scene "CUARTO_UNIVERSIDAD"): armed robbers in a car stop a student and demand his
// backpack. Answer 1 (he resists) ends with the shot and a replay; answer 2 (he hands it over) leads to the
// presenter's closing comments and the end of the game.
#include "engine/world/Item.h"
#include "game/content/RoomBuilders.h"
#include "game/content/RoomHelpers.h"
#include "game/content/TaskTable.h"

using namespace content;

namespace {

// Curtain path shared by the title, intro and outcome flows; other clips, such as mcTitulo, go by
// bare name. The title flow leaves the curtain up, the intro lifts it and raises it again behind
// the question, and both outcomes begin by lifting it, so each flow relies on the state the
// previous one left.
const char* const kCortina = "Main.Root.mcCuartoUniversidad.mcCortina";

// The first string of a row is the task's id and the fifth is the task it follows, with START as
// the root. Rows with the same parent, such as OCULTA_INVENTARIO and DELAY_TITULO, do not wait for
// one another. DUMMY is reused by the other tables, so a parent is looked for within its own flow.
// The "0" delay hands over to the title flow through FriendToLunch, whose text must match the name
// given to AddFlow.
const std::vector<TaskRow> kSceneStart = {
    {"DESACTIVA_VISIBILIDAD", "VISIBILITY", "DISABLED", "", "START", {}},
    {"DUMMY", "DUMMY", "", "", "DESACTIVA_VISIBILIDAD", {}},
    {"OCULTA_INVENTARIO", "INVENTORY", "VISIBLE", false, "DUMMY", {}},
    {"DELAY_TITULO", "DELAY", "", "0", "DUMMY",
     {ItemName("DELAY_CUARTO_UNIVERSIDAD"), FriendToLunch("DELAY_CUARTO_UNIVERSIDAD_TITULO")}},
};

// The curtain comes forward before the title in row order, so that the title ends up above it;
// keep the two rows in that order. MUESTRA_TITULO holds for 50 design frames, and both the hiding
// of the title and the delay into the intro hang from it. The curtain is not lowered here, which
// covers the placing of the actors at the start of the intro.
const std::vector<TaskRow> kTitulo = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"A_CUARTO_UNIVERSIDAD", "SCENE", "CHANGE", "CUARTO_UNIVERSIDAD", "DUMMY", {WithFade(false)}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCTITULO", "MOVIE", "BRING_FORWARD", "", "DUMMY", {MovieName("mcTitulo")}},
    {"MUESTRA_TITULO", "MOVIE", "VISIBLE", true, "DUMMY", {MovieName("mcTitulo"), WaitFramesAtEndDesign(50)}},
    {"OCULTA_TITULO", "MOVIE", "VISIBLE", false, "MUESTRA_TITULO", {MovieName("mcTitulo")}},
    {"DELAY_INTRO", "DELAY", "", "0", "MUESTRA_TITULO",
     {ItemName("DELAY_CUARTO_UNIVERSIDAD"), FriendToLunch("DELAY_CUARTO_UNIVERSIDAD_INTRO")}},
};

// Entered from the title and again from the lost ending, which skips the title, so it hides the
// presenter and resets car, mother and student itself. From DUMMY_2 two branches run side by side:
// the student walks, waits 40 frames and looks scared, while the car slides for 60 frames and then
// plays Frena, Detiene and Detiene2. The student is hidden once Detiene ends, and the question
// waits for the car branch alone through DUMMY_4. Changing the car's timing therefore moves the
// question, while changing the walk does not.
const std::vector<TaskRow> kIntro = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"OCULTA_CURRENT_CHARACTER", "ITEM", "VISIBLE", false, "DUMMY", {ItemName("CURRENT_CHARACTER")}},
    {"MUEVE_AUTO_ROBA_INICIO_CARRO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("AUTO_ROBA"), MoveMode("DIRECT"), GuideMovieName("mcGuiaInicioCarro")}},
    {"AUTO_ROBA_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "DUMMY", {ItemName("AUTO_ROBA"), FrameLabel("Normal")}},
    {"MUEVE_MAMA_MAMA_INICIO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("MAMA"), MoveMode("DIRECT"), GuideMovieName("mcGuiaMamaInicio")}},
    // Placed standing, facing front: a replay comes here with the student still lying where the lost ending
    // left him, and his walk only starts two frames after the curtain lifts.
    {"MUEVE_ESTUDIANTE_CUARTO_UNIVERSIDAD_ESTUDIANTE_INICIO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), MoveMode("DIRECT"), GuideMovieName("mcGuiaEstudianteInicio"),
      Position("FRONT")}},
    {"DUMMY_2", "DUMMY", "", "", "MUEVE_ESTUDIANTE_CUARTO_UNIVERSIDAD_ESTUDIANTE_INICIO", {}},
    {"MUEVE_AUTO_ROBA_PARADA_AUTO", "MOVE", "ITEM", "", "DUMMY_2",
     {ItemName("AUTO_ROBA"), GuideMovieName("mcGuiaParadaAuto"), TweenFrames(60), MoveMode("TWEEN")}},
    {"CAMINAR_ESTUDIANTE_ESTUDIANTE_CAMINA", "WALK", "MOVIE", "", "DUMMY_2",
     {MovieName("mcGuiaEstudianteCamina"), CharacterMovieName("mcEstudiante"), Position("LEFT"),
      WaitFramesAtEndDesign(40)}},
    {"AUTO_ROBA_GPLAY_FRENA", "ITEM", "GOTOANDPLAY", "", "MUEVE_AUTO_ROBA_PARADA_AUTO",
     {ItemName("AUTO_ROBA"), FrameLabel("Frena"), WaitMode("WAIT_ANIMATION")}},
    {"AUTO_ROBA_GPLAY_DETIENE", "ITEM", "GOTOANDPLAY", "", "AUTO_ROBA_GPLAY_FRENA",
     {ItemName("AUTO_ROBA"), FrameLabel("Detiene"), WaitMode("WAIT_ANIMATION")}},
    {"AUTO_ROBA_GPLAY_DETIENE2", "ITEM", "GOTOANDPLAY", "", "AUTO_ROBA_GPLAY_DETIENE",
     {ItemName("AUTO_ROBA"), FrameLabel("Detiene2"), WaitMode("WAIT_ANIMATION")}},
    {"OCULTA_CURRENT_CHARACTER_2", "ITEM", "VISIBLE", false, "AUTO_ROBA_GPLAY_DETIENE",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD")}},
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD_GSTOP_PARADO_ASUSTADO", "ITEM", "GOTOANDSTOP", "",
     "CAMINAR_ESTUDIANTE_ESTUDIANTE_CAMINA",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), FrameLabel("ParadoAsustado")}},
    {"DUMMY_4", "DUMMY", "", "", "AUTO_ROBA_GPLAY_DETIENE2", {}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "DUMMY_4", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "DUMMY_4", {MovieName(kCortina)}},
    {"MUESTRA_PREGUNTA", "MOVIE", "VISIBLE", true, "DUMMY_4", {MovieName("mcPregunta")}},
    {"BRING_FORWARD_MCPREGUNTA", "MOVIE", "BRING_FORWARD", "", "DUMMY_4", {MovieName("mcPregunta")}},
};

// The closing comments stay for their whole reading time and keep the presenter's expression.
std::vector<Setting> Closing() {
    // Builds a new settings list for each panel of the winning flow. The panel of the losing flow
    // spells out its own list instead, because it adds the Triste expression and does not set
    // ClickToClose.
    return {AddMessage(kEnglish), FontSize(20), RestoreExpresion(false), ExtraWidth(200), ClickToClose(false)};
}

// The student's reaction and the car's exit both start from DUMMY, but the presenter waits just
// for the car: Suben plays, then the car slides by -500 over 60 frames. ACTIVA_FENWO stands before
// the CURRENT_CHARACTER rows because they act on whoever is current, and he comes forward after
// the curtain so that it does not cover him. The panels form a chain, each one the parent of the
// next. FIN_ZUVOZ follows the last panel and takes the thumb animation as an added parent, since
// that runs beside COMENTA_FINAL3.
const std::vector<TaskRow> kGana = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"MUESTRA_ESTUDIANTE_CUARTO_UNIVERSIDAD", "ITEM", "VISIBLE", true, "DUMMY",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD")}},
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD_GSTOP_RENDIDO_2", "ITEM", "GOTOANDSTOP", "", "DUMMY",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), FrameLabel("Rendido"), WaitFramesAtEndDesign(40)}},
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD_GSTOP_DESCONCERTADO", "ITEM", "GOTOANDSTOP", "",
     "ESTUDIANTE_CUARTO_UNIVERSIDAD_GSTOP_RENDIDO_2",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), FrameLabel("Desconcertado")}},
    {"AUTO_ROBA_GPLAY_SUBEN", "ITEM", "GOTOANDPLAY", "", "DUMMY",
     {ItemName("AUTO_ROBA"), FrameLabel("Suben"), WaitMode("WAIT_ANIMATION")}},
    {"AUTO_ROBA_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "AUTO_ROBA_GPLAY_SUBEN",
     {ItemName("AUTO_ROBA"), FrameLabel("Normal")}},
    {"MUEVE_AUTO_ROBA_MAMA_INICIO", "MOVE", "ITEM", "", "AUTO_ROBA_GPLAY_SUBEN",
     {ItemName("AUTO_ROBA"), TweenFrames(60), MoveMode("TWEEN"), DeltaX(-500)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "MUEVE_AUTO_ROBA_MAMA_INICIO", {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "MUEVE_AUTO_ROBA_MAMA_INICIO", {MovieName(kCortina)}},
    {"ACTIVA_FENWO", "CHARACTER", "ACTIVATE", "mcFenwo", "MUEVE_AUTO_ROBA_MAMA_INICIO", {}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "", "MUEVE_AUTO_ROBA_MAMA_INICIO",
     {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "MUEVE_AUTO_ROBA_MAMA_INICIO",
     {ItemName("CURRENT_CHARACTER")}},
    {"LIBERA_EXPRESION", "EXPRESION", "UNLOCK", "", "MUEVE_AUTO_ROBA_MAMA_INICIO",
     {CharacterName("CURRENT_CHARACTER")}},
    {"EXPRESION_NORMAL", "EXPRESION", "", "Normal", "MUEVE_AUTO_ROBA_MAMA_INICIO", {}},
    {"COMENTA_LOGRAN", "PANEL", 0,
     "Buena decisión: da mucha cólera que te quiten las cosas por las que tanto trabajaste, pero nada vale "
     "tanto como para arriesgar lo más valioso que tienes, que es tu vida. Las cosas materiales se pueden "
     "volver a conseguir; la vida, no.",
     "MUEVE_AUTO_ROBA_MAMA_INICIO", Closing()},
    {"COMENTA_FINAL1", "PANEL", 0,
     "Yo también estoy harto de que las cosas, en lugar de mejorar, hayan empeorado cada vez más. Con tu "
     "apoyo me comprometo a solucionarlas de una vez con la mano firme que hace falta.",
     "COMENTA_LOGRAN", Closing()},
    {"COMENTA_FINAL2", "PANEL", 0,
     "Te doy mi palabra de que no me temblará la mano para tomar las decisiones que haya que tomar. Tengo un "
     "equipo con experiencia y un plan listo para enfrentar el problema desde el primer día de julio, sin "
     "perder más tiempo.",
     "COMENTA_FINAL1", Closing()},
    {"FENWO_CUARTO_UNIVERSIDAD_GPLAY_PULGAR", "ITEM", "GOTOANDPLAY", "", "COMENTA_FINAL2",
     {ItemName("FENWO_CUARTO_UNIVERSIDAD"), FrameLabel("Pulgar"), WaitMode("WAIT_ANIMATION")}},
    {"EXPRESION_ALEGRE", "EXPRESION", "LOCK", "Alegre", "COMENTA_FINAL2", {CharacterName("CURRENT_CHARACTER")}},
    {"COMENTA_FINAL3", "PANEL", 0, "¡JUNTOS PODEMOS HACER DE NUESTRO PAÍS UN MEJOR LUGAR PARA VIVIR!",
     "COMENTA_FINAL2", Closing()},
    {"FIN_ZUVOZ", "FINISH_GAME", "", "Demo", "COMENTA_FINAL3",
     {AddParent("FENWO_CUARTO_UNIVERSIDAD_GPLAY_PULGAR"), FinishScene("SceneDemo"), StopAllSounds(false)}},
};

// The intro left the student hidden, so the struggle plays on the car clip alone and he reappears
// at DUMMY_2, when the car switches to Mochila. Shot, fall and boarding then follow strictly one
// after another. Once Suben ends, the car's 60-frame exit and the mother's 50-frame slide overlap.
// She is hidden on arrival because MadreLlora is a label of the student's clip and takes over the
// picture. After the comment, the "0" delay launches the intro flow rather than the title, which
// makes the replay.
const std::vector<TaskRow> kPierde = {
    {"DUMMY", "DUMMY", "", "", "START", {}},
    {"OCULTA_CORTINA", "MOVIE", "VISIBLE", false, "DUMMY", {MovieName(kCortina)}},
    {"MUESTRA_MAMA", "ITEM", "VISIBLE", true, "DUMMY", {ItemName("MAMA")}},
    {"MUEVE_MAMA_MAMA_INICIO", "MOVE", "ITEM", "", "DUMMY",
     {ItemName("MAMA"), MoveMode("DIRECT"), GuideMovieName("mcGuiaMamaInicio")}},
    {"AUTO_ROBA_GPLAY_FORJECEO", "ITEM", "GOTOANDPLAY", "", "DUMMY",
     {ItemName("AUTO_ROBA"), FrameLabel("Forjeceo"), WaitMode("WAIT_ANIMATION")}},
    {"DUMMY_2", "DUMMY", "", "", "AUTO_ROBA_GPLAY_FORJECEO", {}},
    {"MUESTRA_ESTUDIANTE_CUARTO_UNIVERSIDAD", "ITEM", "VISIBLE", true, "DUMMY_2",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD")}},
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD_GSTOP_PARADO_SHOCK", "ITEM", "GOTOANDSTOP", "", "DUMMY_2",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), FrameLabel("ParadoShock")}},
    {"AUTO_ROBA_GSTOP_MOCHILA", "ITEM", "GOTOANDSTOP", "", "DUMMY_2", {ItemName("AUTO_ROBA"), FrameLabel("Mochila")}},
    {"AUTO_ROBA_GPLAY_DISPARA", "ITEM", "GOTOANDPLAY", "", "AUTO_ROBA_GSTOP_MOCHILA",
     {ItemName("AUTO_ROBA"), FrameLabel("Dispara"), WaitMode("WAIT_ANIMATION")}},
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MUERE", "ITEM", "GOTOANDPLAY", "", "AUTO_ROBA_GPLAY_DISPARA",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), FrameLabel("Muere"), WaitMode("WAIT_ANIMATION")}},
    {"DUMMY_3", "DUMMY", "", "", "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MUERE", {}},
    {"AUTO_ROBA_GPLAY_SUBEN", "ITEM", "GOTOANDPLAY", "", "DUMMY_3",
     {ItemName("AUTO_ROBA"), FrameLabel("Suben"), WaitMode("WAIT_ANIMATION")}},
    {"AUTO_ROBA_GSTOP_NORMAL", "ITEM", "GOTOANDSTOP", "", "AUTO_ROBA_GPLAY_SUBEN",
     {ItemName("AUTO_ROBA"), FrameLabel("Normal")}},
    {"MUEVE_AUTO_ROBA_MAMA_INICIO", "MOVE", "ITEM", "", "AUTO_ROBA_GPLAY_SUBEN",
     {ItemName("AUTO_ROBA"), TweenFrames(60), MoveMode("TWEEN"), DeltaX(-500)}},
    {"MUEVE_MAMA_ESTUDIANTE_CAMINA", "MOVE", "ITEM", "", "AUTO_ROBA_GSTOP_NORMAL",
     {ItemName("MAMA"), GuideMovieName("mcGuiaEstudianteCamina"), TweenFrames(50), MoveMode("TWEEN")}},
    {"OCULTA_MAMA", "ITEM", "VISIBLE", false, "MUEVE_MAMA_ESTUDIANTE_CAMINA", {ItemName("MAMA")}},
    {"ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA", "ITEM", "GOTOANDPLAY", "", "MUEVE_MAMA_ESTUDIANTE_CAMINA",
     {ItemName("ESTUDIANTE_CUARTO_UNIVERSIDAD"), FrameLabel("MadreLlora"), WaitMode("WAIT_ANIMATION"),
      WaitFramesAtEndDesign(20)}},
    {"MUESTRA_CORTINA", "MOVIE", "VISIBLE", true, "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA",
     {MovieName(kCortina)}},
    {"BRING_FORWARD_MCCORTINA", "MOVIE", "BRING_FORWARD", "", "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA",
     {MovieName(kCortina)}},
    {"ACTIVA_FENWO", "CHARACTER", "ACTIVATE", "mcFenwo", "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA", {}},
    {"BRING_FORWARD_CURRENT_CHARACTER", "ITEM", "BRING_FORWARD", "",
     "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA", {ItemName("CURRENT_CHARACTER")}},
    {"MUESTRA_CURRENT_CHARACTER", "ITEM", "VISIBLE", true, "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA",
     {ItemName("CURRENT_CHARACTER")}},
    {"COMENTA_LOGRAN", "PANEL", 0,
     "Lamentablemente, escenas tan tristes como esta se ven todos los días: los delincuentes salvajes no "
     "dudan en apretar el gatillo, y por eso es importante mantener la calma y no resistirse, pues está en "
     "juego tu vida y quienes más sufrirían son los que más te quieren. Intentémoslo otra vez.",
     "ESTUDIANTE_CUARTO_UNIVERSIDAD_GPLAY_MADRE_LLORA",
     {AddMessage(kEnglish), FontSize(20), Expresion("Triste"), RestoreExpresion(false), ExtraWidth(200)}},
    {"DELAY_INTRO", "DELAY", "", "0", "COMENTA_LOGRAN",
     {ItemName("DELAY_CUARTO_UNIVERSIDAD"), FriendToLunch("DELAY_CUARTO_UNIVERSIDAD_INTRO")}},
};

// A single task straight from START: the walk takes its target from the mouse instead of a guide
// clip, unlike the student's walk in the intro.
const std::vector<TaskRow> kMouse = {
    {"CAMINAR", "WALK", "MOUSE", "", "START", {}},
};

}  // namespace

void SF_CuartoUniversidadTasks() {
    // This has to come first: the calls below take no scene and work on the current one, both for
    // adding items and for finding child clips. When the scene is missing nothing at all is
    // registered.
    if (!EnterRoom("CUARTO_UNIVERSIDAD")) return;

    AddFlow(AddPlainItem("SCENE_START", "S"), "SCENE_START", kSceneStart);
    // One delay item carries four flows. A DELAY row picks the item with ItemName and the flow
    // with FriendToLunch, so renaming either here means changing the tables too.
    objItem* delay = AddPlainItem("DELAY_CUARTO_UNIVERSIDAD", "D");
    AddFlow(delay, "DELAY_CUARTO_UNIVERSIDAD_TITULO", kTitulo);
    AddFlow(delay, "DELAY_CUARTO_UNIVERSIDAD_INTRO", kIntro);
    // No table here launches the two outcome flows by name. They are reached through these
    // document fields, so the field names are a contract with the question clips that read them.
    KeepOutcomeFlow("FlujoUniversidadGana", AddFlow(delay, "DELAY_CUARTO_UNIVERSIDAD_GANA", kGana));
    KeepOutcomeFlow("FlujoUniversidadPierde", AddFlow(delay, "DELAY_CUARTO_UNIVERSIDAD_PIERDE", kPierde));

    AddPlainItem("InventoryCuartoUniversidad", "I");
    AddPlainItem("MouseCuartoUniversidad", "M");
    // The flow is attached to the mcWalkRange terrain item, yet it bears the id of the plain mouse
    // item added just above.
    AddFlow(AddPlainItem("TerrenoCuartoUniversidad", "T", "mcWalkRange"), "MouseCuartoUniversidad", kMouse);

    // These three keep their pointer handling; their mouse flows have no task.
    for (const auto& [clip, id] : {std::pair{"mcQuorin", "QUORIN_CUARTO_UNIVERSIDAD"},
                                   std::pair{"mcEstudiante", "ESTUDIANTE_CUARTO_UNIVERSIDAD"},
                                   std::pair{"mcFenwo", "FENWO_CUARTO_UNIVERSIDAD"}}) {
        // The ids match the ItemName values used in the tables, and an item that could not be
        // added is skipped without stopping the other two.
        if (objItem* item = AddPlainItem(id, "W", clip)) item->AddFriend("MOUSE");
    }
    // AUTO_ROBA and MAMA are the ids through which the tables move, show and animate these two
    // clips.
    AddWorldItem("mcAutoRoba", "AUTO_ROBA", "", {""}, true);
    AddWorldItem("mcMama", "MAMA", "", {""}, true);

    // The two guides are hidden, not removed, because the tables still name them as positions for
    // the student and the mother. The question stays hidden until MUESTRA_PREGUNTA shows it.
    HideRoomClips({"mcGuiaEstudianteCamina", "mcGuiaEstudianteInicio", "mcPregunta"});
    MarkAlwaysClickable("mcPregunta");
}
