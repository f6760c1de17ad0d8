#pragma once
// The room builders of the first situation and of the two rooms without a story of their own, named as the
// engine derives them from the scene names ("SF_" + room + "Tasks"). Each one makes its own scene current and
// registers the room's items, flows, tasks and dialogue blocks there.

void SF_CuartoLeyendaTasks();
void SF_CuartoTaxiTasks();
void SF_CuartoPolleriaTasks();

// The taxi room's dialogue blocks (the presenter's introduction); the taxi builder's last step.
void DialogsCuartoTaxi();
