// Services of the other subsystems that the tick, the script step and the control flow
// call. Each answers "nothing going on" until its subsystem is built; the subsystem then
// fills in its own.
#include "executive/main_executive.h"

// Sound and movies.
bool MainExecutive::PollMovie() { return false; }

// Services that player input and choosing call.
// Sprite moves, movies, sound and music streams.
bool MainExecutive::MovieStoppableByClick() { return false; }
void MainExecutive::StopMovie() {}
// Settings dialog, save image and save slots.
