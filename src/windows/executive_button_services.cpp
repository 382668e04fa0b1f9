// The executive's side of button sets and region groups: loading them at start-up, the
// archive set a script shows and waits on, the message window's own sets of a button
// frame, and the hit tests, hover and press that input and choosing call.
#include <memory>

#include "archive/lzw.h"
#include "executive/main_executive.h"
#include "windows/clickable_map.h"
#include "windows/region_group.h"

namespace {

// Given as the transition, this value leaves the drawing queued without starting a whole-screen
// transition.
constexpr int32_t kNoTransition = 9999;

// Copies out just the fields that input needs. A null button gives a default-constructed result,
// so callers can pass on the answer of Button(-1) without a test of their own.
MainExecutive::WindowButton ToWindowButton(const BottonGG* b) {
    MainExecutive::WindowButton w;
    if (!b) return w;
    w.index = b->index;
    w.script = b->script;
    w.not_during_choice = b->not_during_choice;
    w.auto_visibility = b->auto_visibility;
    w.save_snapshot = b->save_snapshot;
    return w;
}

MainExecutive::SetButton ToSetButton(const BottonGG* b) {
    MainExecutive::SetButton s;
    if (!b) return s;
    s.index = b->index;
    s.value = b->value;
    s.script = b->script;
    s.save_snapshot = b->save_snapshot;
    s.enabled = b->enabled;
    return s;
}

// Archive button set n: entry n of the button-set category, unpacked and parsed; the
// set's own index becomes n. 0 when the entry cannot be read (the set stays as it was).
int32_t LoadClickableMap(LZW& lzw, int32_t n, GGClickableMap& set) {
    if (n < 0 || n >= lzw.EntryCount('e')) return 0;
    // Set before the read, so a set whose entry cannot be read still carries its number.
    set.own_index = n;
    std::vector<uint8_t> bytes;
    if (!lzw.ReadCategoryEntry('e', n, bytes)) return 0;
    set.Parse(bytes.data(), bytes.size());
    return 1;
}

}  // namespace

// --- Start-up ---------------------------------------------------------------------------------

void MainExecutive::LoadRegionGroupsAndMaps() {
    // The staging group serves as the work area here: it is emptied, filled and copied once per
    // entry, then emptied again after the loop so that no start-up group stays in it.
    for (int32_t i = 0; i < lzw_.EntryCount('d'); ++i) {
        staging_region_group.Reset();
        LoadRegionGroup(lzw_, i, -1, staging_region_group);
        startup_region_groups.push_back(staging_region_group);
    }
    staging_region_group.Reset();
    button_sets.clear();
    for (int32_t i = 0; i < lzw_.EntryCount('e'); ++i) {
        auto set = std::make_unique<GGClickableMap>();
        // The result is not checked: a set that fails to load is still added, empty. This keeps
        // position i in button_sets equal to archive entry i, which ButtonSetAt and the kept set's
        // number rely on.
        LoadClickableMap(lzw_, i, *set);
        button_sets.push_back(std::move(set));
    }
}

void MainExecutive::ResetStagingRegionGroup() { staging_region_group.Reset(); }

GGClickableMap* MainExecutive::ButtonSetAt(int32_t n) {
    return n >= 0 && size_t(n) < button_sets.size() ? button_sets[size_t(n)].get() : nullptr;
}

// -1 tells a number without a set apart from a set that has no buttons, which gives 0.
int32_t MainExecutive::ButtonSetButtonCount(int32_t n) {
    const GGClickableMap* set = ButtonSetAt(n);
    return set ? set->ButtonCount() : -1;
}

void MainExecutive::ResetButtonSetsForTitle() {
    for (auto& set : button_sets) set->ResetButtons();
}

// --- The message window's sets ----------------------------------------------------------------

GGClickableMap* MainExecutive::WindowButtonSet() {
    if (text_win.frame_kind != CTextWin::kFrameButtons) return nullptr;
    // The first set stands for both: they are filled together, so later calls skip the parse and
    // the picture load.
    if (!window_button_sets[0]) {
        // Built once, from the system data's two button-set blocks.
        for (int i = 0; i < 2; ++i) {
            // Set 0 comes from system blob 1 and set 1 from blob 2. An empty blob still gives a
            // set, without buttons, so neither pointer is null afterwards.
            auto set = std::make_unique<GGClickableMap>();
            const ByteBuffer& blob = lzw_.SystemBlob(i + 1);
            if (blob.Data() && blob.Length() > 0) set->Parse(blob.Data(), size_t(blob.Length()));
            set->window_set = 1;
            window_button_sets[i] = std::move(set);
        }
        for (auto& set : window_button_sets)
            if (set->colour_picture_number != -1) set->colour_picture = lzw_.LoadClickableMapPicture(set->colour_picture_number);
    }
    return window_button_sets[text_win.current_buttons == 1 ? 1 : 0].get();
}

namespace {

// Follows the same rule as the return of WindowButtonSet: 1 means the second set, any other number
// the first. It dereferences nothing, so the sets must have been built before its result is used.
GGClickableMap* WindowSetOf(std::unique_ptr<GGClickableMap> (&sets)[2], int32_t n) {
    return sets[n == 1 ? 1 : 0].get();
}

}  // namespace

void MainExecutive::QueueWindowButtons(int32_t n, int32_t transition) {
    // This call does two jobs: it builds both sets on first use, and it ends the method when the
    // window's frame has no buttons. The set drawn is then chosen by n, which need not be the one
    // in current_buttons.
    if (!WindowButtonSet()) return;
    GGClickableMap& set = *WindowSetOf(window_button_sets, n);
    set.window_alpha = text_win.window_alpha;
    draw_.QueueClickableMap(set, lzw_, slot_animation, text_win.auto_flag, 0);
    if (transition != kNoTransition) StartWholeScreenTransition(transition, 1);
}

void MainExecutive::DrawWindowButtonsNow(int32_t n) {
    if (!WindowButtonSet()) return;
    GGClickableMap& set = *WindowSetOf(window_button_sets, n);
    set.window_alpha = text_win.window_alpha;
    // Index -1 means that no button is under the mouse, so the set is updated without a hovered
    // button before it is drawn at once.
    draw_.UpdateClickableMapButtons(set, lzw_, slot_animation, -1, BottonGG::kHover, 0, text_win.auto_flag);
    draw_.DrawClickableMap(set, lzw_, text_win.auto_flag, 0, slot_animation);
    QueueDirtyRect(set.bounds);
}

void MainExecutive::QueueWindowButtonsRemoval(int32_t n, int32_t transition) {
    if (!WindowButtonSet()) return;
    GGClickableMap& set = *WindowSetOf(window_button_sets, n);
    set.window_alpha = text_win.window_alpha;
    draw_.QueueClickableMapRemoval(set, lzw_, transition);
    // The second argument is 0 for a removal, where the methods that show a set pass 1.
    if (transition != kNoTransition) StartWholeScreenTransition(transition, 0);
}

void MainExecutive::UpdateMessageWindowButtons() {
    GGClickableMap* set = WindowButtonSet();
    if (!set) return;
    // Back from the script a window button called: the press froze the set and took its
    // pictures off, so every button is drawn in its normal look again.
    set->frozen = 0;
    // -2 is neither a button index nor the -1 passed to the update below, so the remembered index
    // cannot equal the new one.
    set->last_index = -2;
    for (auto& b : set->buttons) b->changed = 1;
    set->window_alpha = text_win.window_alpha;
    if (draw_.UpdateClickableMapButtons(*set, lzw_, slot_animation, -1, BottonGG::kHover, 0, text_win.auto_flag) == 1)
        QueueDirtyRect(set->bounds);
}

// A miss leaves i at -1, for which Button gives null and the caller gets a default WindowButton.
MainExecutive::WindowButton MainExecutive::HitWindowButton(int32_t x, int32_t y) {
    GGClickableMap* set = WindowButtonSet();
    if (!set) return {};
    int32_t i = -1;
    if (!set->UsesColourMap())
        i = set->button_rects.HitTest(Point{x, y});
    else if (x >= 1 && y >= 1)
        i = set->HitTestColourMap(x, y, false);
    return ToWindowButton(set->Button(i));
}

MainExecutive::WindowButton MainExecutive::WindowButtonAt(int32_t index) {
    GGClickableMap* set = WindowButtonSet();
    return set ? ToWindowButton(set->Button(index)) : WindowButton{};
}

void MainExecutive::PressWindowButton(const WindowButton& button) {
    GGClickableMap* set = WindowButtonSet();
    // The button is a copy of an earlier hit; only its index is used here, and a negative one
    // means there is nothing to press.
    if (!set || button.index < 0) return;
    draw_.PressMessageWindowButton(*set, lzw_, button.index, slot_animation);
    QueueDirtyRect(set->bounds);
}

void MainExecutive::HoverWindowButtons(int32_t x, int32_t y) {
    // Hovering needs a shown window that waits for a click, with no input lock, no running
    // transition and no script called by a window button.
    if (input_lock || text_win.shown != 1 || TransitionRunning() || !MessageClickWait() || text_win.button_script)
        return;
    GGClickableMap* set = WindowButtonSet();
    if (!set) return;
    int32_t i = -1;
    if (!set->UsesColourMap())
        i = set->button_rects.HitTest(Point{x, y});
    else if (x >= 0 && y >= 0)
        i = set->HitTestColourMap(x, y, false);
    // Null when the mouse is over no button. The method still goes on to the update then, with i
    // at -1, so that leaving a button is handled as well as entering one.
    const BottonGG* b = set->Button(i);
    // A button that may not act now is not hovered at all.
    if (b && ((b->not_during_choice == 1 && choice_shown) || (b->auto_visibility == 1 && text_win.auto_flag) ||
              (b->auto_visibility == 2 && !text_win.auto_flag)))
        return;
    set->window_alpha = text_win.window_alpha;
    // A result of 0 ends the method before the redraw and the sound, so the hover sound depends on
    // the update reporting a change and not on each mouse move.
    if (draw_.UpdateClickableMapButtons(*set, lzw_, slot_animation, i, BottonGG::kHover, 0, text_win.auto_flag) == 0)
        return;
    QueueDirtyRect(set->bounds);
    if (b && b->hover_sound != -1) PlayButtonSound(b->hover_sound);
}

// --- The archive set a script shows -----------------------------------------------------------

bool MainExecutive::HasCurrentButtonSet() { return CurrentButtonSet() != nullptr; }

MainExecutive::SetButton MainExecutive::HitButtonSet(int32_t x, int32_t y, bool only_enabled) {
    GGClickableMap* set = CurrentButtonSet();
    return set ? ToSetButton(set->Button(set->HitTest(x, y, only_enabled))) : SetButton{};
}

MainExecutive::SetButton MainExecutive::ButtonSetButton(int32_t index) {
    GGClickableMap* set = CurrentButtonSet();
    return set ? ToSetButton(set->Button(index)) : SetButton{};
}

int32_t MainExecutive::ButtonSetRectCount() {
    const GGClickableMap* set = CurrentButtonSet();
    return set ? int32_t(set->button_rects.Rects().size()) : 0;
}

int32_t MainExecutive::ButtonSetResultVariable() { return button_set_result_variable; }

int32_t MainExecutive::ButtonSetCancelValue() {
    const GGClickableMap* set = CurrentButtonSet();
    return set ? set->cancel_value : -1;
}

// Only 1 selects the toward value; any other argument gives the away value. Without a current set
// the answer is -1, which is also the default of both fields.
int32_t MainExecutive::ButtonSetWheelValue(int32_t a) {
    const GGClickableMap* set = CurrentButtonSet();
    if (!set) return -1;
    return a == 1 ? set->wheel_toward_value : set->wheel_away_value;
}

void MainExecutive::ResetButtonSet() {
    GGClickableMap* set = CurrentButtonSet();
    if (!set) return;
    set->ResetButtons();
    // Keeps the saved copy of the enabled flags in step with the buttons, which ResetButtons has
    // just set to 0.
    button_set_enabled.assign(set->buttons.size(), 0);
}

// Only the number is dropped; the set stays in button_sets with its state and can be made current
// again.
void MainExecutive::ReleaseButtonSet() { button_set_number = -1; }

void MainExecutive::KeepButtonSetAside() {
    GGClickableMap* set = CurrentButtonSet();
    if (!set) return;
    // own_index works as a position in button_sets because start-up stores entry i at position i.
    // RestoreKeptButtonSet looks the set up by it and takes the result variable from the set
    // itself.
    kept_button_set = set->own_index;
    if (MessageShown()) set->window_alpha = text_win.window_alpha;
    draw_.DrawClickableMap(*set, lzw_, text_win.auto_flag, enabled_only, slot_animation);
    QueueDirtyRect(set->bounds);
}

void MainExecutive::RestoreKeptButtonSet() {
    GGClickableMap* set = ButtonSetAt(kept_button_set);
    // A kept number without a set leaves no set current, and the result variable is then
    // untouched.
    button_set_number = set ? kept_button_set : -1;
    if (set) button_set_result_variable = set->result_variable;
}

void MainExecutive::HoverClickableMap(int32_t x, int32_t y) {
    GGClickableMap* set = CurrentButtonSet();
    if (!set || TransitionRunning()) return;
    // The same enabled_only flag goes to the hit test, the update and the sound check below, so in
    // an enabled-only show a disabled button makes no sound.
    const int32_t i = set->HitTest(x, y, enabled_only != 0);
    if (draw_.UpdateClickableMapButtons(*set, lzw_, slot_animation, i, BottonGG::kHover, enabled_only,
                                        text_win.auto_flag) == 0)
        return;
    QueueDirtyRect(set->bounds);
    const BottonGG* b = set->Button(i);
    if (b && b->hover_sound != -1 && (!enabled_only || b->enabled == 1)) PlayButtonSound(b->hover_sound);
}

void MainExecutive::MakeButtonSetCurrent(int32_t s, int32_t r, int32_t t) {
    GGClickableMap* set = ButtonSetAt(s);
    if (!set) return;
    button_set_number = s;
    // The variable is stored twice: the set's copy serves RestoreKeptButtonSet, the executive's
    // copy serves ReshowClickableMap.
    set->result_variable = button_set_result_variable = r;
    set->transition = t;
    // Loaded at each show, because ResetButtons drops the picture after a pick, cancel or hide.
    if (set->colour_picture_number != -1) set->colour_picture = lzw_.LoadClickableMapPicture(set->colour_picture_number);
    // The save block records the per-button enabled flags of an enabled-only set.
    button_set_mode = enabled_only ? 1 : 0;
    // Rebuilt from the buttons, so flags set by MarkSetButton before the set was shown are
    // included.
    button_set_enabled.clear();
    for (const auto& b : set->buttons) button_set_enabled.push_back(b->enabled);
    if (MessageShown()) set->window_alpha = text_win.window_alpha;
    draw_.QueueClickableMap(*set, lzw_, slot_animation, text_win.auto_flag, enabled_only);
    if (t != kNoTransition) StartWholeScreenTransition(t, 1);
}

void MainExecutive::QueueButtonSetRemoval(int32_t s, int32_t t) {
    GGClickableMap* set = ButtonSetAt(s);
    if (!set) return;
    // The set being removed becomes the current one, and nothing here clears that number;
    // ReleaseButtonSet does.
    button_set_number = s;
    set->transition = t;
    draw_.QueueClickableMapRemoval(*set, lzw_, t);
    if (t != kNoTransition) StartWholeScreenTransition(t, 0);
}

void MainExecutive::MarkSetButton(int32_t n, int32_t m) {
    GGClickableMap* set = ButtonSetAt(n);
    // m counts from 1: m = 3 marks the button at index 2, while m = 0 becomes -1, finds no button
    // and changes nothing.
    BottonGG* b = set ? set->Button(m - 1) : nullptr;
    if (!b) return;
    b->enabled = 1;
    // The saved flags describe the current set alone, so marking a button of another set must
    // leave them as they are.
    if (n == button_set_number && size_t(m - 1) < button_set_enabled.size()) button_set_enabled[size_t(m - 1)] = 1;
}

void MainExecutive::ReshowClickableMap() {
    GGClickableMap* set = CurrentButtonSet();
    if (!set) return;
    // The saved set: its result variable, and for an enabled-only show its per-button
    // enabled flags with the enabled-only flag, apply whether or not it is drawn again.
    set->result_variable = button_set_result_variable;
    enabled_only = button_set_mode == 1 ? 1 : 0;
    // The loop stops at the shorter of the two lists, so a saved list of another length cannot run
    // past either end.
    if (button_set_mode == 1)
        for (size_t i = 0; i < set->buttons.size() && i < button_set_enabled.size(); ++i)
            set->buttons[i]->enabled = button_set_enabled[i];
    if (set->redraw_request != 1) return;
    if (MessageShown()) set->window_alpha = text_win.window_alpha;
    draw_.QueueClickableMap(*set, lzw_, slot_animation, text_win.auto_flag, enabled_only);
    if (set->transition != kNoTransition) StartWholeScreenTransition(set->transition, 1);
    // Reached only when the set is drawn again. With a run_mode other than 0, EndClickWait returns
    // before it ends a message wait.
    run_mode = 1;
}

void MainExecutive::PlayButtonSound(int32_t n) {
    // Both numbers are recorded before the test of se_on, so they change even while sound effects
    // are off.
    last_button_sound = n;
    sound.last_se_id = n;
    if (!sound.se_on) return;
    if (lzw_.ReadSoundEffectEntry(n, sound.SoundData()) && sound.LoadBuffer(SoundSlot::kButtonSe)) sound.PlayButtonSe();
}

// --- The staging region group -----------------------------------------------------------------

// 33: the staging group's pictures leave the screen and the cache; the group is emptied.
void MainExecutive::OpClearRegionGroup() {
    for (int32_t n : staging_region_group.placed_pictures) {
        const DisplayEntry e = draw_.FindDisplayEntry(n, DisplayEntry::kNoSlot);
        if (!e.picture) continue;
        // A picture that may move takes over the place of its display entry before it is removed.
        // With an entry at (100, 40) and a picture of 64 by 32, the rectangle starts at (100, 40)
        // and has that size.
        if (!e.picture->fixed_position) {
            e.picture->x = e.x;
            e.picture->y = e.y;
            e.picture->screen_rect = Rect::FromSize(e.x, e.y, e.picture->width, e.picture->height);
        }
        RemovePlacedObject(e, 0);
    }
    // A second pass, so that releasing starts only after every placed object has been removed.
    // Each number is looked up again, and only those that still give a picture are released.
    for (int32_t n : staging_region_group.placed_pictures)
        if (draw_.FindDisplayEntry(n, DisplayEntry::kNoSlot).picture) lzw_.Pictures().ReleasePicture(n);
    // Must follow both passes, since they read the group's list of placed pictures.
    staging_region_group.Reset();
    button_set_wait = 0;
    draw_.RedrawAll();
    QueueDirtyArea(0, 0, draw_.FrameBuffer().Width(), draw_.FrameBuffer().Height());
}
