// Instruction 79 and the frame routine of a playing animation timeline: the loop calls
// RunTimelineFrame instead of the tick while RunMode is 3, and the routine hands the
// slots back to the display list by the timeline's closing records when it ends.
#include <algorithm>

#include "archive/script_exception.h"
#include "compositor/animation_timeline.h"
#include "executive/main_executive.h"

// 79: timeline number, click-skip flag. A number that names no timeline plays nothing.
void MainExecutive::OpEnterLayerChangeMode() {
    const int32_t n = FetchIntArg();
    const int32_t click_skip = FetchIntArg();
    if (n < 0 || n >= lzw_.EntryCount('m')) return;
    timeline_.click_skip = click_skip;
    // An entry that cannot be read plays the empty timeline, which ends at once.
    if (!LoadAnimationTimeline(lzw_, n, draw_.Timeline())) draw_.Timeline().Clear();
    timeline_.active = 1;
    run_mode = 3;
    StopClickWaitIcon();
}

bool MainExecutive::TimelineClickSkips() const { return timeline_.click_skip == 1; }

void MainExecutive::RunTimelineFrame(bool skip) {
    if (!script_.running) return;
    try {
        StepTimelineFrame(skip);
    } catch (const ScriptException& e) {
        ReportScriptError(e);
    } catch (const std::exception& e) {
        ReportScriptError(ScriptErrorFrom(e));
    }
}

void MainExecutive::StepTimelineFrame(bool skip) {
    sound.PollBgmFileLoop();  // the music file loops while the timeline plays too
    AnimationTimeline& timeline = draw_.Timeline();
    // A skip, or skipping to the next unread page, runs the timeline to its end at once.
    const bool to_end = skip || skip_to_unread == 1;
    draw_.PlayTimelineRow(to_end ? std::max(timeline.TotalTime(), 10) : wait_.frame_time);
    if (!timeline.Finished()) return;
    timeline_.active = 0;
    ApplyTimelineClosingRecords();
    timeline.Clear();
    run_mode = 0;
    draw_.SetPendingFlag();
}

void MainExecutive::ApplyTimelineClosingRecords() {
    PictureCache& cache = lzw_.Pictures();
    for (const TimelineClosingRecord& c : draw_.Timeline().ClosingRecords()) {
        // Records naming no slot of the game are passed over.
        if (c.slot < 0 || c.slot >= draw_.SlotCount()) continue;
        AnimationSlot& s = *draw_.Slot(c.slot);
        if (c.action == 0 || c.action == 2) {
            s.SelectFrame(c.frame);
            const SlotPosition at = s.SelectPose(c.pose);
            // Variant 1 takes up a frame program again so that the tick plays it on.
            if (c.variant == 1 && s.playing) {
                slot_animation = 1;
                draw_.ReloadSlotPictures(cache, lzw_, s, slot_animation);
            }
            draw_.AddDisplayEntry(cache, lzw_, s.GetCurrentPicture(-1), Point{at.x, at.y}, s.CurrentLayer(), c.slot,
                                  0, DisplayEntry::kPendingAdd, -1);
        } else if (c.action == 1) {
            // The slot's entry leaves the screen at the next commit; its pictures go now.
            if (s.CurrentLayer() >= 0) {
                const SlotPosition at = s.PosePosition(s.pose);
                draw_.AddPlaceholderEntry(s.GetCurrentPicture(1), Point{at.x, at.y}, s.CurrentLayer(), c.slot, 0,
                                          DisplayEntry::kPendingRemove, -1);
            }
            if (c.variant == 1) {
                s.play.ClearAll();
                s.ClearPlayState();
            }
            draw_.ReleaseSlotPictures(cache, s);
            s.shown = 0;
            s.previous_playing = 0;
        }
    }
}
