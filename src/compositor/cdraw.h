// CDraw: the compositor. Owns the W x H frame buffer that every frame is composed in,
// draws pictures into it with their masks, alpha and blend modes, and keeps the display
// list that says which picture stands where on which layer.
//
// The frame buffer is a Surface (24-bit B G R, rows bottom-up, stride W x 3). Screen
// coordinates are top-down: screen row y is memory row H - 1 - y.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "archive/cdata.h"
#include "archive/mersenne_twister.h"
#include "archive/picture.h"
#include "compositor/animation.h"
#include "compositor/animation_slot.h"
#include "compositor/animation_timeline.h"
#include "compositor/blit_kernels.h"
#include "compositor/blit_window.h"
#include "compositor/display_entry.h"
#include "compositor/gauge_item.h"
#include "compositor/screen_effect.h"
#include "compositor/screen_geometry.h"
#include "compositor/screen_transition.h"
#include "compositor/transition_screens.h"
#include "compositor/zoom_stamp.h"
#include "platform/geometry.h"
#include "platform/surface.h"

class DirtyRectQueue;
class BottonGG;
class GGClickableMap;
class LZW;
class PictureCache;
class PictureEntrySource;
struct SlotDrawServices;

class CDraw : public CData {
public:
    using DisplayList = std::multimap<int32_t, DisplayEntry>;
    using AnimationLayerMap = std::multimap<int32_t, int32_t>;

    CDraw();
    ~CDraw() override;

    // ---- Surface and state ----

    // Creates the frame buffer of the game size with `layers` display layers and fills
    // it with the background colour.
    void InitDrawSurface(int32_t width, int32_t height, int32_t layers);

    Surface& FrameBuffer() { return frame_; }
    const Surface& FrameBuffer() const { return frame_; }
    int32_t LayerCount() const { return layers_; }
    int32_t ScreenWidth() const { return width_; }
    int32_t ScreenHeight() const { return height_; }

    // Background colour as 0x00BBGGRR (white at start).
    uint32_t BackgroundColor() const { return background_; }
    void SetBackgroundColor(uint32_t colorref) { background_ = colorref; }
    void ClearScreenToBackground();
    // Fills a screen rectangle (clipped to the screen) with a 0x00BBGGRR colour.
    void FillRect(const Rect& r, uint32_t colorref);

    void SetClipRectFromPicture(const CPicture& picture);
    void SetClipRect(const Rect& r);
    void ClearClipFlag() { clip_flag_ = 0; }
    const Rect& ClipRect() const { return clip_rect_; }
    int32_t ClipFlag() const { return clip_flag_; }
    static void IntersectClipRects(Rect& out, const Rect& a, const Rect& b) {
        out = ::IntersectClipRects(a, b);
    }

    // Layers up to `limit` draw in grey (-1: none).
    void SetGreyscaleLayerLimit(int32_t limit) { grey_limit_ = limit; }
    int32_t GreyscaleLayerLimit() const { return grey_limit_; }
    void UpdateGreyscaleFlag(int32_t layer);
    int32_t GreyscaleFlag() const { return grey_flag_; }
    void SetGreyscaleFlag(int32_t flag) { grey_flag_ = flag; }

    // ---- Drawing ----

    // By the picture's format flags; nothing for picture number -1.
    void DrawPictureByFlags(CPicture& picture);
    // The draw of one area repaint: the clip rectangle (set by the caller) limits it.
    void DrawPictureClipped(CPicture& picture);
    void DrawPictureOpaque(CPicture& picture);
    void DrawPictureKeyed(CPicture& picture);
    void DrawPictureMasked(CPicture& picture);
    // A timeline entry's alpha and blend mode: mode 0 draws by the picture's own flags at
    // 255, else with the constant alpha; modes 1 to 3 the constant-alpha screen,
    // multiply and threshold dodge; alpha 0 (or below) and other modes draw nothing.
    void DrawPictureBlended(CPicture& picture, int32_t alpha, int32_t mode);
    // The constant-alpha family, always over the whole picture (alpha below 0 counts as
    // 0, above 255 as 255).
    void DrawPictureAlpha(CPicture& picture, int32_t alpha);
    void DrawPictureAlphaMode1(CPicture& picture, int32_t alpha);
    void DrawPictureAlphaMode2(CPicture& picture, int32_t alpha);
    void DrawPictureAlphaMode3(CPicture& picture, int32_t alpha);

    // Copies the screen under the picture's rectangle (clipped to the screen) into its
    // colour plane and numbers it 9999.
    void CaptureScreenToPicture(CPicture& picture);

    // The blit windows of a picture: the whole picture, and its draw rectangle (which
    // clears the draw-rectangle flag unless the picture is fixed).
    BlitWindow ComputeDrawClip(const CPicture& picture) const;
    BlitWindow ComputeDrawClipRect(CPicture& picture);
    // The window of the last blit.
    const BlitWindow& LastBlitWindow() const { return blit_; }

    // The kernels the blits use (tests compare variants).
    void SetBlitKernels(const BlitKernels& kernels) { kernels_ = &kernels; }
    const BlitKernels& Kernels() const { return *kernels_; }

    // ---- Display list ----

    // Loads picture `number` at `pos` through the cache (one reference added), lowers
    // its reference count by 2 for entries not tied to a slot, and places it. An entry
    // of a real slot replaces the slot's entry on the same layer (keeping its place in
    // the layer) and erases the slot's entries on other layers. Returns a copy.
    DisplayEntry AddDisplayEntry(PictureCache& cache, PictureEntrySource& source, int32_t number,
                                 Point pos, int32_t layer, int32_t slot, int32_t visible,
                                 int32_t state, int32_t extra);
    // The same for a slot entry whose picture is not loaded (null picture).
    DisplayEntry AddPlaceholderEntry(int32_t number, Point pos, int32_t layer, int32_t slot,
                                     int32_t visible, int32_t state, int32_t extra);

    // 0 when any entry on layers 0..count - 1 has the picture number, else 1.
    int32_t IsPictureNotShown(int32_t number) const;
    int32_t IsAnimationNotShown(int32_t animation) const;
    // The first entry in layer order with the number and slot; its picture is null
    // when none matches.
    DisplayEntry FindDisplayEntry(int32_t number, int32_t slot) const;
    // The position just after the first entry of `slot` in `layer` (the layer's end
    // when there is none).
    DisplayList::iterator FindSlotEntryInLayer(int32_t slot, int32_t layer);

    // Erases the first entry in layer order with the number and slot.
    void RemoveDisplayEntry(int32_t number, int32_t slot);
    // Repaints the picture's area without the entries that show this picture number at
    // its place, erasing them; returns the layer of the last one erased, or -1.
    int32_t RemoveEntryAndRepaint(CPicture& picture);
    // Repaints the area of the entry's picture without the entries of its slot and
    // picture number, erasing them; -1 when the entry has no picture or none was erased.
    int32_t RemoveDisplayEntryAndRepaint(const DisplayEntry& entry);
    // Erases every entry of layers 0..count - 1 (no repaint).
    void ClearDisplayList();
    // State 1 on every entry and the pending flag; 1 when there was any entry.
    int32_t SetAllEntriesPendingRemoval();

    // Applies the pending adds and removes of the layers that are not hidden, then
    // redraws the whole screen.
    void CommitDisplayList(int32_t finish);
    void RedrawAll();
    void RedrawArea(const CPicture& picture);
    void RedrawRect(const Rect& r);
    // How many times the display list has been drawn (whole or clipped) since construction.
    uint64_t RedrawCount() const { return redraw_count_; }
    // Updates the greyscale flag for the layer, then 1 when the layer is hidden.
    int32_t IsLayerHidden(int32_t layer);
    void SetTransparencyLevelOnAll(uint8_t level);

    // Pending removals erased, entries without a picture loaded again (one reference
    // each, not lowered).
    void ReloadDisplayListPictures(PictureCache& cache, PictureEntrySource& source);
    // After a load: every entry not of a frame program takes the cached picture of its
    // number.
    void AttachCachedPictures(const PictureCache& cache);

    const DisplayList& Entries() const { return display_list_; }
    AnimationLayerMap& AnimationLayers() { return animation_layers_; }
    const AnimationLayerMap& AnimationLayers() const { return animation_layers_; }
    void SetHiddenLayers(std::vector<int32_t> layers) { hidden_layers_ = std::move(layers); }
    void SetHiddenLayerSwitch(int32_t on) { hidden_switch_ = on; }
    int32_t HiddenLayerSwitch() const { return hidden_switch_; }
    int32_t PendingFlag() const { return pending_flag_; }
    void ClearPendingFlag() { pending_flag_ = 0; }
    void SetPendingFlag() { pending_flag_ = 1; }
    // Inserts an entry as it is under its layer, after the layer's other entries.
    DisplayEntry& InsertDisplayEntry(DisplayEntry entry) { return InsertEntry(std::move(entry)); }
    // On (1), a removal repaints the picture's screen rectangle instead of its placement.
    void SetRemovalRepaintSwitch(int32_t on) { removal_repaint_switch_ = on; }
    int32_t RemovalRepaintSwitch() const { return removal_repaint_switch_; }

    // ---- Screen transitions (cdraw_transitions.cpp) ----
    ScreenTransition& Transition() { return transition_; }
    const ScreenTransition& Transition() const { return transition_; }
    // When the display list has a pending change: the old screen is captured (running
    // slot animations finished first with `finish`), the list committed with `finish`, the
    // message window redrawn by `redraw_message`, the new screen captured and the old one
    // drawn back; then the transition is prepared and the pending flag cleared.
    void BeginScreenTransition(int32_t finish, const std::function<void()>& redraw_message = {});
    // A slot change: the sprite-change mode from the slot's changed flags, the change
    // itself (which fills both screen pictures), then the preparation.
    void BeginSlotTransition(int32_t frame_changed, int32_t pose_changed,
                             const std::function<void()>& change_picture);
    void SelectSpriteChangeMode(int32_t frame_changed, int32_t pose_changed) {
        transition_.SelectSpriteChangeMode(frame_changed, pose_changed);
    }
    void PrepareTransition() { transition_.Prepare(); }
    void StartTransition(int32_t number, int32_t speed, Clock& clock, const TransitionStart& start) {
        transition_.Start(number, speed, clock, start);
    }
    // The timing gate and one step of the target's transition; true when a step ran.
    bool TickTransition(Clock& clock);
    void TransitionFinishCopy() { transition_.FinishCopy(); }
    void ClearTransitionParams() { transition_.ClearParams(); }
    // Makes the whole-screen slot (9999) the target, with transition `number`.
    void SetWholeScreenTransition(int32_t number);
    // The transition number of the target; none when the target is not the whole screen
    // (a slot target finishes at once until animation slots carry their numbers).
    std::optional<int32_t> TransitionTargetNumber() const;
    int32_t WholeScreenSlotIndex() const { return slot_count_; }  // the slot count
    MersenneTwister& Random() { return random_; }

    // Rule image `index` of category n replaces the previous one: 1 when loaded; 0 when
    // the index is outside the category, the entry cannot be read, or its colour plane
    // holds fewer than W x H bytes (one rule byte per screen pixel). A decoding error
    // throws as for pictures.
    int32_t LoadTransitionMask(LZW& lzw, int32_t index);
    const CPicture* RuleImage() const { return rule_image_.get(); }
    // One step of the rule-image kinds (soft 1000-1999, hard 10000-11999), the wave kinds
    // (16, 18, 19, 20) and the geometric kinds (17, 21-24); TickTransition runs them.
    void TransitionMaskSoft();
    void TransitionMaskHard();
    void TransitionRowWave();
    void TransitionColumnWave();
    void TransitionTanWave();
    void TransitionWaveFade();
    void TransitionCentreZoom();
    void TransitionRotate();
    void TransitionSqueeze();
    void TransitionTilt();
    void TransitionZoomFactor();
    // The gates of the scripted zoom (2000) and the stamp sequence (2001), which the tick
    // calls instead of TickTransition while their flag is set: one step once more than
    // the step delay has passed since the last one (the clock read again after the
    // step), else nothing; they never sleep. True when a step ran.
    bool TickZoomTransition(Clock& clock);
    void StepZoomTransition();
    bool TickStampSequence(Clock& clock, LZW& lzw);
    void StepStampSequence(LZW& lzw);

    // The scripted zoom and the stamp sequence's data.
    ScriptedZoomStamp zoom_stamp;
    // The held fill picture (-1 none).
    int32_t held_fill_number = -1;
    PicturePtr held_fill;

    // ---- Animation slots, frame programs, slot changes and shakes ----
    // Reads entry (category, n) of the script archive; false when it cannot be read.
    using SlotEntryReader = std::function<bool(char category, int32_t n, std::vector<uint8_t>& out)>;
    // Start-up: the program list from category p, one slot per category-f entry and the
    // whole-screen slot 9999 at index slot count. The archive's picture cache becomes the
    // cache of the slots' bookkeeping.
    void BuildAnimationSlots(LZW& lzw);
    void BuildAnimationSlots(int32_t slot_count, int32_t program_count, const SlotEntryReader& read);
    void BuildAnimationDataList(int32_t program_count, const SlotEntryReader& read);
    // The cache (and its entry source) that slot entries take and release pictures in.
    void SetSlotPictureServices(PictureCache* cache, PictureEntrySource* source) {
        slot_cache_ = cache;
        slot_source_ = source;
    }
    int32_t SlotCount() const { return slot_count_; }
    int32_t ProgramCount() const { return int32_t(programs_.size()); }
    // Slot by index: 0 .. slot count - 1 the game's slots, slot count the whole-screen
    // slot; null outside.
    AnimationSlot* Slot(int32_t index);
    AnimationSlot& WholeScreenSlot() { return *slots_.back(); }
    const AnimationData* ProgramAt(int32_t n) const;
    // The frame-list animations cached by number.
    AnimationCache& Animations() { return animations_; }

    // Shown flag 0, the pictures released (with the cache), the play state cleared.
    void ResetAnimationSlot(int32_t slot, PictureCache* cache);
    void ReleaseSlotPictures(PictureCache& cache, AnimationSlot& slot);
    void ReleaseSlotPicturesKeepCurrent(PictureCache& cache, AnimationSlot& slot);
    // After a load: a playing slot's frames expanded again and their pictures loaded.
    void ReloadSlotPictures(PictureCache& cache, PictureEntrySource& source, AnimationSlot& slot,
                            int32_t& animating);
    // Every pass while slots play: row 0 of each playing slot's program stepped and its
    // frame shown. 1 while any slot on the list plays.
    int32_t TickAnimations(const SlotDrawServices& services, int32_t elapsed);
    // Milliseconds until TickAnimations will change what a playing slot shows: 0 when a
    // step is due now (or the next change cannot be told ahead), -1 when no playing slot
    // will change by itself (stopped, on hidden layers, or none).
    int32_t MillisecondsToNextSlotChange();
    // Every pass while slots shake; 1 while any slot on the list shakes.
    int32_t TickSpriteShake(const SlotDrawServices& services, int32_t elapsed);
    // Removes a playing slot's frame overlays and frees its frame pictures (mode 0 or 1).
    void RemoveAnimationFrames(AnimationSlot& slot, DirtyRectQueue* dirty, int32_t mode);
    // The sprite change inside one rectangle: the old look captured into the old-screen
    // picture, the change applied, the new look captured, the old look drawn back. The
    // sprite-change mode is the transition's (BeginSlotTransition calls one of them).
    void ChangeStaticSlotPicture(const SlotDrawServices& services, AnimationSlot& slot);
    void ChangeAnimatingSlotPicture(const SlotDrawServices& services, AnimationSlot& slot);
    // Before a whole-screen capture: every animated slot frozen at its picture.
    void FinishAllAnimations(const SlotDrawServices& services);

    // ---- Button sets (button_set_drawing.cpp) ----
    // A set shows frames of animation slots at their poses; `animating` is the executive's
    // slot-animation flag, set when a playing slot's program is taken up; `auto_mode` is
    // the message window's auto flag. The set's bounds grow by every picture drawn.
    // The whole set at once (committed and repainted).
    void DrawClickableMap(GGClickableMap& set, LZW& lzw, int32_t auto_mode, int32_t enabled_only,
                          int32_t& animating);
    // The whole set as pending additions; the caller starts the whole-screen transition.
    void QueueClickableMap(GGClickableMap& set, LZW& lzw, int32_t& animating, int32_t auto_mode,
                           int32_t enabled_only);
    // The set's pictures as pending removals, the slots carrying `transition`.
    void QueueClickableMapRemoval(GGClickableMap& set, LZW& lzw, int32_t transition);
    // Button i (-1 none) takes state s, every other button but the held one normal; the
    // looks that changed are drawn. 0 when nothing was to be done (same button, s not 2).
    int32_t UpdateClickableMapButtons(GGClickableMap& set, LZW& lzw, int32_t& animating, int32_t i,
                                      int32_t s, int32_t enabled_only, int32_t auto_mode);
    // The press of window button i: the set's pictures leave the screen; returns the
    // button's value, -1 for no button.
    int32_t PressMessageWindowButton(GGClickableMap& set, LZW& lzw, int32_t i, int32_t& animating);

    // ---- The save thumbnail, numbers and gauges ----
    // Fills the thumbnail buffer from the frame buffer: (W / 8) x (H / 8) pixels, one
    // per whole 8 x 8 block, 3 bytes each, rows bottom-up.
    void MakeSaveThumbnail();
    const ByteBuffer& Thumbnail() const { return thumbnail_; }
    // The numbers and gauges on the screen, each found by its (x, y).
    using GaugeItems = std::vector<std::unique_ptr<GaugeItem>>;
    GaugeItems& Numbers() { return numbers_; }
    GaugeItems& Gauges() { return gauges_; }

    // ---- The animation timeline (timeline_player.cpp) ----
    AnimationTimeline& Timeline() { return timeline_; }
    const AnimationTimeline& Timeline() const { return timeline_; }
    // One frame: the timeline steps by `ms`; a new row repaints the whole screen from the
    // background with the row's slots.
    void PlayTimelineRow(int32_t ms);

    // ---- Save block ----
    void SaveState() override;
    void LoadState() override;

    // ---- Where the picture lies on the screen (full screen), and the quake offsets ----
    ScreenGeometry geometry;

    // ---- Timed screen effects (screen_effect.cpp) ----
    // They share the transition's step, step count, delay and clock words and use its
    // new-screen picture as the capture; none of the starts touches the clock.
    void StartWhiteFlash();
    void StartQuake();
    // Count n of 0 or below starts nothing; 2n steps, t / n ms apart.
    void StartColourFlash(int32_t count, int32_t duration_ms, uint32_t colorref);
    void StartZoomFlash(int32_t count, int32_t duration_ms, int32_t zoom);
    // One step when more than the step delay has passed since the last transition or
    // effect step (1; the caller queues the whole screen), else 0 without sleeping.
    int32_t TickScreenEffect(Clock& clock, int32_t frame_time);
    // The capture drawn zoomed about the screen centre by the zoom flash's factor.
    void DrawZoomFrame();
    // Stops the running effect where it is (the quake offset keeps its value).
    void CancelScreenEffect();
    bool ScreenEffectRunning() const { return effect_.flag != 0; }
    ScreenEffect& Effect() { return effect_; }
    const ScreenEffect& Effect() const { return effect_; }

private:
    // The erase-and-repaint walk of the two removals above (display_list.cpp).
    template <typename Erase>
    int32_t EraseAndRepaintShownLayers(Erase erase);
    // After a sprite change's add: whether the old entry still stands on its own layer.
    bool OldEntryStandsBeside(const DisplayEntry& old_entry, const DisplayEntry& added, int32_t old_picture,
                              int32_t slot);
    struct BlitPlanes;
    bool PreparePlanes(const CPicture& picture, const BlitWindow& w, bool masks, bool alpha,
                       BlitPlanes& out) const;
    BlitWindow WindowFor(CPicture& picture);
    void RunRows(const BlitPlanes& p, const BlitWindow& w, RowKernel kernel, int32_t level);
    void DrawFamilyAlpha(CPicture& picture, int32_t alpha, int32_t fn);
    void DrawLayersClipped();
    // Transition helpers (cdraw_transition_kinds.cpp).
    void StepOtherTransitionKind(int32_t number);
    TransitionScreens WholeScreens();
    TransitionFill FillForTransitions() const;
    void EndWithFinalCopy(bool clear_display_and_zoom);
    void EndRuleTransition();
    DisplayEntry& InsertEntry(DisplayEntry entry);
    DisplayEntry& PlaceEntry(DisplayEntry entry);
    bool LayerInRange(int32_t layer) const { return layer >= 0 && layer < layers_; }
    // Slot bookkeeping of the display list.
    AnimationSlot* RealSlot(int32_t slot);
    void CommitSlotEntry(DisplayList::iterator& it, int32_t layer, int32_t finish, bool& advanced);
    void SaveSlotBlocks();
    void LoadSlotBlock(int32_t slot, std::span<const uint8_t> bytes);
    // Button-set pieces: one look element shown committed, taken off, or queued.
    void ShowSetElement(GGClickableMap& set, LZW& lzw, int32_t slot_index, int32_t frame, int32_t pose,
                        int32_t& animating, bool remove_frames_first);
    void TakeSetElementOff(GGClickableMap& set, int32_t slot_index, int32_t pose, int32_t frame_to_select);
    void QueueSetElement(GGClickableMap& set, LZW& lzw, int32_t slot_index, int32_t frame, int32_t pose,
                         int32_t& animating, bool remove_frames_first);
    // What showing and queueing a set element share: the slot's frame and pose selected and
    // its pictures loaded, and its entry added with the set's window alpha, committed and
    // the slot shown (`now`), or pending until the next composition.
    DisplayEntry PlaceSetElement(GGClickableMap& set, LZW& lzw, int32_t slot_index, int32_t frame, int32_t pose,
                                 int32_t& animating, bool remove_frames_first, bool now);
    bool TakeAutoLookOff(GGClickableMap& set, const BottonGG& b);
    // A picture made resident through the slots' cache at a place; null without one.
    PicturePtr LoadSlotPicture(int32_t number, SlotPosition at);
    // The sprite change's two placements of a slot picture: a committed, shown entry of
    // slot `slot` on `layer`, and the screen rectangle the picture would cover.
    DisplayEntry AddSlotEntry(int32_t picture, SlotPosition where, int32_t layer, int32_t slot);
    Rect SlotPictureRect(int32_t picture, SlotPosition where);
    // Whether a committed, visible entry of the slot shows the picture at (x, y) on the layer.
    bool FrameShownAt(int32_t layer, int32_t slot, int32_t picture, int32_t x, int32_t y) const;

    Surface frame_;
    uint64_t redraw_count_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t layers_ = 0;

    DisplayList display_list_;
    // The node of the last entry a repaint took off, kept empty for the next insertion, so
    // that a frame replacing a frame allocates nothing.
    DisplayList::node_type spare_node_;
    AnimationLayerMap animation_layers_;

    Rect clip_rect_;
    int32_t clip_flag_ = 0;
    BlitWindow blit_;
    uint32_t background_ = 0xFFFFFF;
    int32_t pending_flag_ = 0;

    std::vector<int32_t> hidden_layers_;
    int32_t hidden_switch_ = 0;
    int32_t grey_limit_ = -1;
    int32_t grey_flag_ = 0;
    int32_t removal_repaint_switch_ = 0;

    const BlitKernels* kernels_;

    // Declared after the frame buffer and the pending flag that it refers to.
    ScreenTransition transition_{frame_, pending_flag_};
    // The rule image of the running rule transition, and the coordinate tables of the
    // geometric and wave kinds.
    PicturePtr rule_image_;
    TransitionTables transition_tables_;
    int32_t whole_screen_transition_ = ScreenTransition::kNoTransition;
    ScreenEffect effect_;
    MersenneTwister random_;

    // Animation slots: the game's slots, then the whole-screen slot.
    std::vector<std::unique_ptr<AnimationSlot>> slots_;
    std::vector<std::unique_ptr<AnimationData>> programs_;
    int32_t slot_count_ = 0;
    PictureCache* slot_cache_ = nullptr;
    PictureEntrySource* slot_source_ = nullptr;
    AnimationCache animations_;
    AnimationTimeline timeline_;

    ByteBuffer thumbnail_;
    GaugeItems numbers_;
    GaugeItems gauges_;
};
