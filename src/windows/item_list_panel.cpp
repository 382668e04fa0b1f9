/*
 * Runs the panel as a cycle: BeginOpen resets the lists, the first Update builds the pictures and
 * places, later ones redraw everything and act on the stored click, and Close gives the pictures
 * back. Pictures are obtained through Take, whose counts in references_ tell Close what to
 * release.
 */
#include "windows/item_list_panel.h"

namespace {

constexpr int32_t kHoverBase = 29;
constexpr int32_t kPreviewBase = 58;
constexpr int32_t kBackground = 87;
constexpr int32_t kCloseButton = 88;
constexpr Point kClosePlace{675, 571};
constexpr int32_t kCloseWidth = 121, kCloseHeight = 29;
constexpr int32_t kListLeft = 38, kListTop = 45, kListPitch = 33;
constexpr Point kPreviewPlace{250, 0};

}  // namespace

// Empties references_ without releasing anything, so an open panel must go through Close first.
void ItemListPanel::BeginOpen() {
    picture_numbers_.clear();
    variables_.clear();
    enabled_.clear();
    kind1_.clear();
    kind3_.clear();
    references_.clear();
    built_ = 0;
    active = 1;
}

PicturePtr ItemListPanel::Take(ItemPanelServices& services, int32_t index, int32_t x, int32_t y) {
    if (index < 0 || size_t(index) >= picture_numbers_.size()) return nullptr;
    const int32_t n = picture_numbers_[size_t(index)];
    PicturePtr p = services.LoadPicture(n, x, y);
    if (!p) return nullptr;
    // Counted by picture number, not by index: a number used for two items reaches 2, and Close
    // returns both references in one call.
    ++references_[n];
    return p;
}

Point ItemListPanel::ListPlace(int32_t i) { return Point{kListLeft, kListTop + kListPitch * i}; }

void ItemListPanel::Build(ItemPanelServices& services) {
    built_ = 1;
    selected_ = -1;
    // Drops a click that arrived before the panel was built, so it cannot act on the new list.
    click_ = kClickNone;
    background_ = Take(services, kBackground, 0, 0);
    close_button_ = Take(services, kCloseButton, kClosePlace.x, kClosePlace.y);
    close_rect_ = Rect::FromSize(kClosePlace.x, kClosePlace.y, kCloseWidth, kCloseHeight);
    listed_.clear();
    normal_.fill(nullptr);
    hover_.fill(nullptr);
    preview_.fill(nullptr);
    item_rects_.fill(Rect{});
    for (int32_t k = 0; k < kItems; ++k) {
        // Items the definition has no variable for are disabled.
        if (size_t(k) >= enabled_.size() || enabled_[size_t(k)] == 0) continue;
        // Rectangles go by listing position i, pictures and places by item number k. If only items
        // 0 and 4 are enabled, item 4 has i = 1, its rectangle in item_rects_[1] and its top at 45
        // + 33 = 78.
        const int32_t i = int32_t(listed_.size());
        const Point at = ListPlace(i);
        const int32_t y = at.y;
        item_places_[size_t(k)] = at;
        listed_.push_back(k);
        normal_[size_t(k)] = Take(services, k, kListLeft, y);
        hover_[size_t(k)] = Take(services, kHoverBase + k, kListLeft, y);
        preview_[size_t(k)] = Take(services, kPreviewBase + k, kPreviewPlace.x, kPreviewPlace.y);
        // Without a normal picture the rectangle is empty, so Holds fails for each point and the
        // item can be neither hovered nor selected.
        const int32_t w = normal_[size_t(k)] ? normal_[size_t(k)]->width : 0;
        const int32_t h = normal_[size_t(k)] ? normal_[size_t(k)]->height : 0;
        item_rects_[size_t(i)] = Rect::FromSize(kListLeft, y, w, h);
    }
    if (background_) services.DrawAndQueue(*background_, Point{0, 0});
    for (int32_t k : listed_)
        if (normal_[size_t(k)]) services.DrawAndQueue(*normal_[size_t(k)], item_places_[size_t(k)]);
}

bool ItemListPanel::Update(ItemPanelServices& services) {
    if (!built_) Build(services);
    if (background_) services.DrawAndQueue(*background_, Point{0, 0});
    if (click_ == kClickLeft) {
        // Cleared before acting, so one click counts for one pass only.
        click_ = kClickNone;
        for (size_t i = 0; i < listed_.size(); ++i)
            if (Holds(item_rects_[i], mouse_)) selected_ = listed_[i];
        if (Holds(close_rect_, mouse_)) {
            Close(services);
            return true;
        }
    }
    if (click_ == kClickRight) {
        Close(services);
        return true;
    }
    if (selected_ >= 0 && preview_[size_t(selected_)]) services.DrawAndQueue(*preview_[size_t(selected_)], kPreviewPlace);
    for (size_t i = 0; i < listed_.size(); ++i) {
        const size_t k = size_t(listed_[i]);
        CPicture* p = Holds(item_rects_[i], mouse_) ? hover_[k].get() : normal_[k].get();
        if (p) services.DrawAndQueue(*p, item_places_[k]);
    }
    // The close button is drawn only under the mouse, but its rectangle takes clicks even when the
    // picture is null.
    if (close_button_ && Holds(close_rect_, mouse_)) services.DrawAndQueue(*close_button_, kClosePlace);
    return false;
}

void ItemListPanel::Close(ItemPanelServices& services) {
    built_ = 0;
    click_ = kClickNone;
    // Releasing by count and then emptying the map means a second Close gives nothing back twice.
    // variables_ and enabled_ are left alone, because they are still read after closing.
    for (const auto& [n, count] : references_) services.ReleasePicture(n, count);
    references_.clear();
    normal_.fill(nullptr);
    hover_.fill(nullptr);
    preview_.fill(nullptr);
    background_.reset();
    close_button_.reset();
    listed_.clear();
    kind1_.clear();
    picture_numbers_.clear();
}
