#pragma once
// The room builders, named as the engine derives them from the scene names ("SF_" + room + "Tasks"). Each one
// makes its own scene current and registers the room's items, flows and tasks there; a room with dialogue
// blocks registers them last, with the function beside its builder.

void SF_CuartoTaxiTasks();
void DialogsCuartoTaxi();  // the presenter's introduction
void SF_CuartoCelularTasks();
void SF_CuartoPolleriaTasks();
void SF_CuartoAbuelitaTasks();
void DialogsCuartoAbuelita();  // the grandmother's sixteen dialogue blocks
void SF_CuartoLeyendaTasks();
void SF_CuartoUniversidadTasks();
