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
void MainExecutive::StoreItemPanelVariables() {}

// Compositor.
int MainExecutive::TickSlotAnimations() { return 0; }
int MainExecutive::TickSpriteShake() { return 0; }
bool MainExecutive::TransitionRunning() { return false; }
bool MainExecutive::DisplayChangePending() { return false; }
bool MainExecutive::ScreenEffectRunning() { return false; }
void MainExecutive::StepScreenEffect() {}
void MainExecutive::CancelScreenEffect() {}
void MainExecutive::StepTransition() {}
void MainExecutive::CancelTransition() {}
void MainExecutive::StepSpriteMove() {}
void MainExecutive::UpdateAnimationObjects() {}
void MainExecutive::ResetCompositorForTitle() {}

// Sound and movies.
void MainExecutive::ResetSoundForTitle() {}
void MainExecutive::PollSound() {}
bool MainExecutive::StepMusicFadeOut() { return false; }
bool MainExecutive::PollMovie() { return false; }

// Pictures of the archive manager's cache.
void MainExecutive::ReleaseAllPictures() { lzw_.Pictures().ReleaseAll(); }

std::vector<MainExecutive::SavedPicture> MainExecutive::LoadedPictures() {
    std::vector<SavedPicture> loaded;
    for (const auto& [number, picture] : lzw_.Pictures().Entries()) {
        if (!picture || picture->number == CPicture::kNoPicture) continue;
        loaded.push_back({number, picture->x, picture->y, picture->ref_count});
    }
    return loaded;
}

void MainExecutive::RestorePicture(const SavedPicture& saved) {
    lzw_.LoadPicture(saved.number, saved.x, saved.y);
    if (PicturePtr picture = lzw_.Pictures().GetCachedPicture(saved.number))
        picture->ref_count = saved.references;
}

// Region groups and button sets.
void MainExecutive::ResetStagingRegionGroup() {}
int32_t MainExecutive::ButtonSetButtonCount(int32_t) { return -1; }
void MainExecutive::ResetButtonSetsForTitle() {}
