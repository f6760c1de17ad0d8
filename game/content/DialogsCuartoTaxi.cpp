// The presenter's introduction in the taxi room: six spoken lines, played by the TALK task "INTRO_1" of the
// flow "DELAY_TUQ_INTRO". Lines 2 to 5 start his pose tasks as they begin; the last one ends the dialogue.
#include "game/content/Rooms.h"
#include "game/content/StoryRooms.h"

using namespace content;

void DialogsCuartoTaxi() {
    // Spoken by the scene's current character (the presenter), with the "Normal" expression throughout.
    auto line = [](const char* name, const char* next, const char* text, std::vector<LineSetting> settings) {
        settings.insert(settings.begin(), LineExtraWidth(100));
        return LineRow{name, "CURRENT_CHAR", next, "Normal", "Normal", text, std::move(settings)};
    };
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
