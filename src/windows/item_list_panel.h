// ItemListPanel: a full-screen overlay that lists up to 29 items as pictures, shows the
// preview of the item the player clicked, and closes by its close button or a right
// click. Item k is listed when its variable was non-zero when the panel opened.
//
// The definition is a list of (kind, value) pairs: kind 0 values are the panel's picture
// numbers in order (0-28 the items' normal pictures, 29-57 their hover pictures, 58-86
// their previews, 87 the background, 88 the close button), kind 2 values the items'
// variables; kinds 1 and 3 are kept but not used. A definition with fewer pictures or
// variables than that lists the missing items as disabled and leaves the missing
// pictures out.
//
// The panel draws straight into the frame buffer through its services and queues what
// it drew; it takes no display-list entries or slots.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "archive/picture.h"
#include "platform/geometry.h"

// What the panel needs of the compositor and the picture cache.
class ItemPanelServices {
public:
    virtual ~ItemPanelServices() = default;
    // Picture n made resident at (x, y) with one reference taken; null when it does not
    // exist. A damaged entry throws ScriptException.
    virtual PicturePtr LoadPicture(int32_t n, int32_t x, int32_t y) = 0;
    // Gives back `count` references of picture n.
    virtual void ReleasePicture(int32_t n, int32_t count) = 0;
    // Draws the picture by its format with its top left at `at`, and queues the
    // rectangle it covers.
    virtual void DrawAndQueue(CPicture& picture, Point at) = 0;
};

class ItemListPanel {
public:
    static constexpr int32_t kItems = 29;
    static constexpr int32_t kClickNone = 0;
    static constexpr int32_t kClickLeft = 1;
    static constexpr int32_t kClickRight = 9999;

    // The definition, read at start-up and on a return to the title.
    void SetDefinition(std::vector<std::pair<int32_t, int32_t>> pairs) { pairs_ = std::move(pairs); }
    const std::vector<std::pair<int32_t, int32_t>>& Definition() const { return pairs_; }

    // Opening: the pairs walked into picture numbers and item variables; `value_of`
    // gives each item variable's value now. The screen capture is the caller's.
    template <typename ValueOf>
    void Open(ValueOf value_of) {
        BeginOpen();
        for (const auto& [kind, value] : pairs_) {
            if (kind == 0) picture_numbers_.push_back(value);
            if (kind == 1) kind1_.push_back(value);
            if (kind == 2) {
                variables_.push_back(value);
                enabled_.push_back(value_of(value));
            }
            if (kind == 3) kind3_.push_back(value);
        }
    }

    // The loop's inputs for the next update.
    void SetMouse(int32_t x, int32_t y) {
        mouse_ = Point{x, y};
    }
    void SetClick(int32_t click) { click_ = click; }

    // One pass; true when the panel closed in it (the caller restores the run mode and
    // the screen). The first pass after opening builds the panel.
    bool Update(ItemPanelServices& services);
    // Closing: every reference the panel took is given back.
    void Close(ItemPanelServices& services);

    bool Built() const { return built_ != 0; }
    // Set from opening until the first tick after closing takes the items' variables.
    int32_t active = 0;
    int32_t saved_run_mode = 0;
    const std::vector<int32_t>& ItemVariables() const { return variables_; }
    const std::vector<int32_t>& EnabledValues() const { return enabled_; }
    const std::vector<int32_t>& ListedItems() const { return listed_; }
    int32_t Selected() const { return selected_; }
    const Rect& ItemRect(int32_t i) const { return item_rects_[size_t(i)]; }

private:
    void BeginOpen();
    void Build(ItemPanelServices& services);
    PicturePtr Take(ItemPanelServices& services, int32_t index, int32_t x, int32_t y);
    // Item k's place in the list (its listing position i).
    static Point ListPlace(int32_t i);
    static bool Holds(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

    std::vector<std::pair<int32_t, int32_t>> pairs_;
    std::vector<int32_t> picture_numbers_;
    std::vector<int32_t> variables_;
    std::vector<int32_t> enabled_;
    std::vector<int32_t> kind1_;
    std::vector<int32_t> kind3_;
    // References taken on cached pictures, by number.
    std::map<int32_t, int32_t> references_;

    int32_t built_ = 0;
    int32_t click_ = kClickNone;
    Point mouse_{-1, -1};
    std::array<PicturePtr, kItems> normal_{}, hover_{}, preview_{};
    PicturePtr background_;
    PicturePtr close_button_;
    std::array<Rect, kItems> item_rects_{};
    std::array<Point, kItems> item_places_{};  // by item number
    std::vector<int32_t> listed_;
    int32_t selected_ = -1;
    Rect close_rect_;
};
