// Services of the other subsystems that the tick, the script step and the control flow
// call. Each answers "nothing going on" until its subsystem is built; the subsystem then
// fills in its own.
#include "executive/main_executive.h"

// Message window.
void MainExecutive::StoreItemPanelVariables() {}

// Sound and movies.
void MainExecutive::ResetSoundForTitle() {}
void MainExecutive::PollSound() {}
bool MainExecutive::StepMusicFadeOut() { return false; }
bool MainExecutive::PollMovie() { return false; }

// Region groups and button sets.
void MainExecutive::ResetStagingRegionGroup() {}
int32_t MainExecutive::ButtonSetButtonCount(int32_t) { return -1; }
void MainExecutive::ResetButtonSetsForTitle() {}

// Services that player input and choosing call.
// Sprite moves, movies, sound and music streams.
bool MainExecutive::MovieStoppableByClick() { return false; }
void MainExecutive::StopMovie() {}
bool MainExecutive::MusicFileFading() { return false; }
void MainExecutive::StopWaitedVoice() {}
void MainExecutive::StreamFadeTick() {}
// Settings dialog, save image and save slots.
void MainExecutive::RunSettingsDialog() {}
void MainExecutive::ScanSaveSlots() {}
// Window buttons and archive button sets.
MainExecutive::WindowButton MainExecutive::HitWindowButton(int32_t, int32_t) { return {}; }
MainExecutive::WindowButton MainExecutive::WindowButtonAt(int32_t) { return {}; }
void MainExecutive::PressWindowButton(const WindowButton&) {}
void MainExecutive::HoverWindowButtons(int32_t, int32_t) {}
bool MainExecutive::HasCurrentButtonSet() { return false; }
MainExecutive::SetButton MainExecutive::HitButtonSet(int32_t, int32_t, bool) { return {}; }
MainExecutive::SetButton MainExecutive::ButtonSetButton(int32_t) { return {}; }
int32_t MainExecutive::ButtonSetRectCount() { return 0; }
int32_t MainExecutive::ButtonSetResultVariable() { return button_set_result_variable; }
int32_t MainExecutive::ButtonSetCancelValue() { return -1; }
int32_t MainExecutive::ButtonSetWheelValue(int32_t) { return -1; }
void MainExecutive::ResetButtonSet() {}
void MainExecutive::ReleaseButtonSet() {}
void MainExecutive::KeepButtonSetAside() {}
void MainExecutive::RestoreKeptButtonSet() {}
void MainExecutive::HoverClickableMap(int32_t, int32_t) {}
void MainExecutive::MakeButtonSetCurrent(int32_t, int32_t, int32_t) {}
void MainExecutive::QueueButtonSetRemoval(int32_t, int32_t) {}
