// Save files: composing the save image from the running game, restoring the game from an
// image, and writing or reading the slot chosen in the save/load dialog.
//
// An image is parsed whole before anything of the running game is torn down: a file
// whose counts run past its end is refused and the game goes on untouched.
#include <cstdio>

#include "archive/le_bytes.h"
#include "executive/main_executive.h"
#include "platform/cp932.h"
#include "platform/window.h"
#include "saves/executive_block_peek.h"
#include "saves/save_file_io.h"
#include "saves/save_image_layout.h"

namespace {

void AppendInt(SaveImage& image, int32_t v) {
    uint8_t b[4];
    StoreLe32(b, uint32_t(v));
    image.Append(b, 4);
}

void AppendCounted(SaveImage& image, const void* p, int32_t n) {
    AppendInt(image, n);
    image.Append(p, n);
}

void AppendState(SaveImage& image, const CData& object) {
    AppendCounted(image, object.StateData(), object.StateSize());
}

void HandBlock(CData& object, const SaveImageLayout::Span& block) { object.SetStateBlock(block.data, block.size); }

}  // namespace

std::string MainExecutive::SaveSlotPath(int32_t slot) const {
    char name[32];
    std::snprintf(name, sizeof name, "save%02d.dat", slot);
    return SaveFolderFile(saves_.save_folder, name);
}

std::string MainExecutive::QuickSavePath(int32_t n) const {
    char name[32];
    std::snprintf(name, sizeof name, "Qsave%02d.dat", n);
    return SaveFolderFile(saves_.save_folder, name);
}

std::string MainExecutive::SaveDescription() {
    if (!text_win.page.message.empty()) return BuildSaveDescription(text_win.page.message, nullptr);
    if (choice_shown) return BuildSaveDescription(std::string(), &text_win.ActiveChoiceWindow().texts);
    return std::string();
}

void MainExecutive::ComposeSaveImage() {
    draw_.MakeSaveThumbnail();
    const ByteBuffer& thumbnail = draw_.Thumbnail();
    saves_.save_image.Clear();
    AppendInt(saves_.save_image, script_.save_version);
    AppendCounted(saves_.save_image, thumbnail.Data(), thumbnail.Size());
    AppendCounted(saves_.save_image, saves_.save_title.data(), int32_t(saves_.save_title.size()));
    const std::string description = SaveDescription();
    AppendCounted(saves_.save_image, description.data(), int32_t(description.size()));

    SaveState();
    AppendState(saves_.save_image, *this);
    sound.SaveState();
    AppendState(saves_.save_image, sound);
    text_win.SaveState();
    AppendState(saves_.save_image, text_win);
    text_win.select_win.SaveState();
    AppendState(saves_.save_image, text_win.select_win);
    text_win.popup_win.SaveState();
    AppendState(saves_.save_image, text_win.popup_win);
    text_win.popup_win.SaveBoxState();
    AppendState(saves_.save_image, text_win.popup_win);
    text_win.selectpop_win.SaveState();
    AppendState(saves_.save_image, text_win.selectpop_win);
    text_win.selectpop_win.SaveBoxState();
    AppendState(saves_.save_image, text_win.selectpop_win);

    RemoveWindowLayersForSave();
    draw_.SaveState();
    AppendState(saves_.save_image, draw_);
    RefreshWindowButtonsForSave();
}

void MainExecutive::RemoveWindowLayersForSave() {
    StopClickWaitIcon();
    // The buttons of a button frame: each shown button slot, the base slot and the shown
    // extra slots lose the entry of their current picture; playing buttons lose their
    // frame pictures and play lists.
    if (text_win.frame_kind == CTextWin::kFrameButtons) {
        if (GGClickableMap* set = WindowButtonSet()) {
            auto drop_current = [this](int32_t slot) {
                AnimationSlot* s = WindowSlot(slot);
                if (!s) return;
                const int32_t picture = s->GetCurrentPicture(0);
                if (picture != -1) draw_.RemoveDisplayEntry(picture, slot);
            };
            for (const auto& button : set->buttons) {
                AnimationSlot* s = WindowSlot(button->slot);
                if (!s || s->shown != 1) continue;
                drop_current(button->slot);
                if (s->playing == 1) {
                    draw_.RemoveAnimationFrames(*s, nullptr, 0);
                    s->play.Clear();
                }
            }
            drop_current(set->base_slot);
            for (int32_t slot : set->extra_slots)
                if (AnimationSlot* s = WindowSlot(slot); s && s->shown == 1) drop_current(slot);
        }
    }
    if (staging.picture || staging.number != -1) {
        if (text_win.popup_win.shown == 1) draw_.RemoveDisplayEntry(staging.number, staging.slot);
        if (text_win.selectpop_win.shown == 1) draw_.RemoveDisplayEntry(staging.number, staging.slot);
    }
}

void MainExecutive::RefreshWindowButtonsForSave() {
    if (text_win.shown != 1) return;
    ShowClickWaitIcon();
    if (text_win.frame_kind != CTextWin::kFrameButtons) return;
    GGClickableMap* set = WindowButtonSet();
    if (!set) return;
    // Puts slot `slot`'s current picture back at its pose; false when it has none.
    auto add_current = [this](int32_t slot) {
        AnimationSlot* s = WindowSlot(slot);
        if (!s) return false;
        const int32_t picture = s->GetCurrentPicture(0);
        const int32_t layer = s->CurrentLayer();
        if (picture < 0 || layer <= 0) return false;
        const SlotPosition p = s->PosePosition(s->pose);
        draw_.AddDisplayEntry(lzw_.Pictures(), lzw_, picture, Point{p.x, p.y}, layer, slot, 1,
                              DisplayEntry::kCommitted, -1);
        return true;
    };
    for (const auto& button : set->buttons) {
        if (button->drawn != 1 || !add_current(button->slot)) continue;
        AnimationSlot* s = WindowSlot(button->slot);
        s->shown = 1;
        if (s->playing == 1) draw_.ReloadSlotPictures(lzw_.Pictures(), lzw_, *s, slot_animation);
    }
    add_current(set->base_slot);
    for (int32_t slot : set->extra_slots) {
        if (AnimationSlot* s = WindowSlot(slot)) {
            s->pose_changed = 0;
            s->previous_pose = -1;
        }
        add_current(slot);
    }
}

AnimationSlot* MainExecutive::WindowSlot(int32_t slot) {
    return slot >= 0 && slot < draw_.SlotCount() ? draw_.Slot(slot) : nullptr;
}

bool MainExecutive::ResumeSavedScript() {
    if (!LoadScriptText(script_.current_script)) return false;
    CurrentScript().SeekLine(script_.restore_line_index);
    return true;
}

bool MainExecutive::SaveImageRestorable(const uint8_t* data, size_t size) {
    SaveImageLayout layout;
    if (!ParseSaveImageLayout(data, size, layout)) return false;
    const auto& block = layout.blocks[SaveBlock::Executive];
    const ExecutiveBlockPeek peek = PeekExecutiveBlock(block.data, block.size, int32_t(vars_.variable_arrays.size()));
    // Every picture the block makes resident must decode, and the saved script must exist.
    for (int32_t n : peek.pictures)
        if (!lzw_.Pictures().Loads(n, lzw_)) return false;
    return ScriptAvailable(peek.has_script ? peek.script : script_.current_script);
}

bool MainExecutive::ScriptAvailable(int32_t n) {
    if (script_loader_) {
        ScriptText scratch;
        return script_loader_(n, scratch);
    }
    return lzw_.HasScript(n);
}

bool MainExecutive::RestoreFromSaveImage() {
    // A damaged image is refused while the running game is still whole.
    const size_t image_size = size_t(std::max(saves_.save_image.Size(), 0));
    if (!SaveImageRestorable(saves_.save_image.Data(), image_size)) return false;
    SaveImageLayout layout;
    ParseSaveImageLayout(saves_.save_image.Data(), image_size, layout);
    const auto& blocks = layout.blocks;

    // The screen, the music streams, the voice and effects, and the cached pictures go.
    draw_.ClearDisplayList();
    StopStreamsForRestore();
    sound.StopVoice();
    sound.StopSe();
    sound.StopBgVoice();
    lzw_.Pictures().ReleaseAll();

    // The title up to its first zero byte.
    saves_.save_title.assign(reinterpret_cast<const char*>(layout.title.data), size_t(layout.title.size));
    if (size_t zero = saves_.save_title.find('\0'); zero != std::string::npos) saves_.save_title.resize(zero);

    // The executive, then its active text area.
    HandBlock(*this, blocks[SaveBlock::Executive]);
    LoadState();
    // A saved image holds RunMode 0 or 1 (the menu that composes it opens from either); any
    // other value would leave the game in a dialog, timeline or panel that is not there.
    if (run_mode != 0 && run_mode != 1) run_mode = 0;
    if (script_.second_text_area == 1)
        text_win.SwitchToArea2();
    else if (script_.second_text_area == 0)
        text_win.SwitchToArea1();
    text_win.page.previous_message.clear();

    // The sound block waits in the sound manager until the sound is restored below.
    HandBlock(sound, blocks[SaveBlock::Sound]);

    // The message window, its choice windows and the compositor.
    HandBlock(text_win, blocks[SaveBlock::TextWin]);
    text_win.LoadState();
    HandBlock(text_win.select_win, blocks[SaveBlock::SelectWin]);
    text_win.select_win.LoadState();
    HandBlock(text_win.popup_win, blocks[SaveBlock::PopupList]);
    text_win.popup_win.LoadState();
    HandBlock(text_win.popup_win, blocks[SaveBlock::PopupBox]);
    text_win.popup_win.LoadBoxState();
    HandBlock(text_win.selectpop_win, blocks[SaveBlock::SelectpopList]);
    text_win.selectpop_win.LoadState();
    HandBlock(text_win.selectpop_win, blocks[SaveBlock::SelectpopBox]);
    text_win.selectpop_win.LoadBoxState();
    HandBlock(draw_, blocks[SaveBlock::Draw]);
    draw_.LoadState();

    // The screen background, the saved script at its line.
    draw_.ClearScreenToBackground();
    ResumeSavedScript();

    // The icon's frames off the list, slots playing again, pictures attached.
    RemoveIconFrameEntries(ClickWaitIcon());
    ReloadSlotsAfterLoad();
    draw_.AttachCachedPictures(lzw_.Pictures());

    // The whole screen is composed again and the message window set up with its fonts.
    draw_.RedrawAll();
    SetUpMessageWindow();
    for (int i = 0; i < 3; ++i) font_choice_copies[i] = text_win.font_choice[i];

    // The window with its own buttons drawn afresh.
    if (button_set_wait == 0) {
        ShowMessageWindow(false);
        GGClickableMap* buttons = text_win.shown == 1 && skip_mode == 0 ? WindowButtonSet() : nullptr;
        if (buttons) {
            for (auto& b : buttons->buttons) b->drawn = 0;
            if (draw_.UpdateClickableMapButtons(*buttons, lzw_, slot_animation, -1, BottonGG::kNormal, enabled_only,
                                                text_win.auto_flag) == 1)
                QueueDirtyRect(buttons->bounds);
        }
    }
    text_win.button_script = 0;
    text_win.page.click_wait_suspended = 0;
    // The menu visit that loaded this save ends here without its return instruction: its
    // snapshot flag (which records every line as unread) and input lock go with it.
    save_snapshot = 0;
    OpUnlockInput();
    // The sound block (the music file, the background voice, the streams' flags),
    // the background voice played again and the first stream saved as playing restarted.
    sound.LoadState();
    if (sound.bg_voice_on) PlaySetBgVoice();
    RestartStreamsAfterRestore();

    // When a button set was waiting, its buttons start again from their normal state
    // (only the enabled ones of an enabled-only show) and it waits for the player.
    if (button_set_wait != 0) {
        if (GGClickableMap* set = CurrentButtonSet()) {
            ReshowClickableMap();
            set->transition = 0;
            if (set->UsesColourMap()) set->colour_picture = lzw_.LoadClickableMapPicture(set->colour_picture_number);
            if (MessageShown()) set->window_alpha = text_win.window_alpha;
            for (const auto& button : set->buttons) {
                if (enabled_only && !button->enabled) continue;
                if (AnimationSlot* slot = WindowSlot(button->slot)) slot->ClearPlayState();
            }
            StartTransition(set->transition, 1);
            run_mode = 1;
        }
        kept_list = 0;
        if (message_click_wait) SuspendMessageClickWait();
        return true;
    }
    const Surface& frame = draw_.FrameBuffer();
    QueueDirtyArea(0, 0, frame.Width(), frame.Height());
    text_win.CreateFonts(text_win.text_size);
    // A restored message that waits gets its click-wait icon placed again by the redraw,
    // at the end of its own text rather than where the icon stood before the load.
    if (text_win.page.wait_for_click) text_win.page.icon_replace_request = 1;
    RedrawMessageWindow();
    if (choice_shown) {
        const int32_t mode = text_win.page.choice_display_mode;
        if (mode == 3) {
            ShowPopupChoices();
        } else if (mode == 1 || mode == 2) {
            // A list inside the message window is drawn again and waits for the player,
            // as when a menu script returns to it.
            text_win.select_win.redraw = 1;
            DrawChoices();
            run_mode = 1;
            SetMessageWaitForClick(1);
        } else {
            ShowSelectpopChoices();
        }
    }
    if (slot_animation && !TransitionRunning() && !DisplayChangePending() && !choice_shown)
        slot_animation = TickSlotAnimations();
    kept_list = 0;
    kept_set = 0;
    resume_selection_request = 0;
    RestoreAutoModeSetAside();
    text_win.current_ms_per_char = text_win.configured_ms_per_char;
    OpEnableRightClickMenu();
    return true;
}

bool MainExecutive::WriteSaveImageFile(const std::string& path) {
    // No image was composed (the save instruction ran outside a menu visit): an empty file
    // would replace a good save.
    if (saves_.save_image.Size() <= 0) return false;
    return WriteFileReplacing(path, saves_.save_image.Data(), size_t(saves_.save_image.Size()));
}

bool MainExecutive::ReadSaveImageFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    if (!ReadWholeSaveFile(path, bytes)) return false;
    if (!SaveImageRestorable(bytes.data(), bytes.size())) return false;
    saves_.save_image.Clear();
    saves_.save_image.Append(bytes.data(), int32_t(bytes.size()));
    return true;
}

void MainExecutive::SaveOrLoadSlotFile() {
    if (!saves_.slot_chosen || saves_.chosen_slot == -1) {
        LeaveSaveLoadDialog();
        return;
    }
    if (saves_.save_load_mode == 0) {
        if (WriteSaveImageFile(saves_.chosen_slot_path)) {
            SetVariable(saves_.save_result_variable, 1);
            static const std::string kSaved = Sjis("セーブしました");
            platform_.window->MessageBox(kSaved, script_.game_title, MessageBoxFlags::IconInformation);
        } else {
            static const std::string kSaveFailed = Sjis("セーブ失敗しました\nファイルに書き込めません");
            platform_.window->MessageBox(kSaveFailed, script_.game_title, MessageBoxFlags::IconError);
        }
        LeaveSaveLoadDialog();
        return;
    }
    if (saves_.chosen_slot_status == 0) {
        LeaveSaveLoadDialog();
        return;
    }
    if (!ReadSaveImageFile(saves_.chosen_slot_path)) {
        static const std::string kLoadFailed = Sjis("ロード失敗しました\nファイルを開けません");
        platform_.window->MessageBox(kLoadFailed, script_.game_title, MessageBoxFlags::IconError);
        LeaveSaveLoadDialog();
        return;
    }
    SetVariable(saves_.save_result_variable, 1);
    LeaveSaveLoadDialog();
    RestoreFromSaveImage();
}

void MainExecutive::LeaveSaveLoadDialog() {
    run_mode = wait_.kept_run_mode;
    text_win.button_script = 0;
    if (text_win.page.message.empty()) text_win.page.message = text_win.saved_page.message;
}
