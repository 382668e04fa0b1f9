// Services of the other subsystems that the tick, the script step and the control flow
// call. Each answers "nothing going on" until its subsystem is built; the subsystem then
// fills in its own.
#include "executive/main_executive.h"

// Message window.
void MainExecutive::ProcessTextRecord() {
    // The next raw line becomes the current line.
    if (next_line.data_length > 0) {
        current_line = next_line;
        next_line.Clear();
        operands.line_ended = 0;
    }
}
int MainExecutive::StepTypewriter() { return 0; }
void MainExecutive::EndClickWait() {}
int MainExecutive::AutoModeTimer(int32_t) { return 0; }
void MainExecutive::ShowClickWaitIcon() {}
void MainExecutive::StopClickWaitIcon() {}
void MainExecutive::FinishMessage() {}
void MainExecutive::HoldMessageForClick() {}
void MainExecutive::RestoreAutoModeSetAside() {}
void MainExecutive::UpdateMessageWindowButtons() {}
void MainExecutive::RestoreCharacterDelay() {}
void MainExecutive::ResetMessagePage() {}
void MainExecutive::SetCurrentLineRead() {}
void MainExecutive::ClearCurrentLineRead() {}
bool MainExecutive::ChoiceListComplete() { return false; }
void MainExecutive::AddChoiceFromTextLine() {}
int MainExecutive::LayoutRecordInstant() { return 0; }
void MainExecutive::ResetMessageWindowForTitle() {}
void MainExecutive::ResumeSelection() {}
void MainExecutive::RefreshMessageWindow(bool) {}
void MainExecutive::RedrawMessageWindow() {}
void MainExecutive::RedrawMessageText() {}
void MainExecutive::QueueMessageButtonsRemoval() {}
void MainExecutive::StoreItemPanelVariables() {}

// Compositor.
int MainExecutive::TickSlotAnimations() { return 0; }
int MainExecutive::TickSpriteShake() { return 0; }
bool MainExecutive::ScreenEffectRunning() { return false; }
void MainExecutive::StepScreenEffect() {}
void MainExecutive::CancelScreenEffect() {}
void MainExecutive::StepSpriteMove() {}
void MainExecutive::UpdateAnimationObjects() {}
void MainExecutive::StartScreenEffect(int32_t, int32_t, int32_t, int32_t) {}
bool MainExecutive::SlotFrameState(int32_t, int32_t&, int32_t&) { return false; }

// Sound and movies.
void MainExecutive::ResetSoundForTitle() {}
void MainExecutive::PollSound() {}
bool MainExecutive::StepMusicFadeOut() { return false; }
bool MainExecutive::PollMovie() { return false; }

// Region groups and button sets.
void MainExecutive::ResetStagingRegionGroup() {}
int32_t MainExecutive::ButtonSetButtonCount(int32_t) { return -1; }
void MainExecutive::ResetButtonSetsForTitle() {}
