// Services of the other subsystems that the tick, the script step and the control flow
// call. Each answers "nothing going on" until its subsystem is built; the subsystem then
// fills in its own.
#include "executive/main_executive.h"

// Movies are not built yet (instruction 72 is an unbuilt handler, the README says movies
// do not play): no movie ever plays, so these answer that none does and stop nothing.
bool MainExecutive::PollMovie() { return false; }

bool MainExecutive::MovieStoppableByClick() { return false; }
void MainExecutive::StopMovie() {}
// Settings dialog, save image and save slots.
