// The executive's side of the item-list panel: instruction 133 opens it over a capture of
// the screen and stops the script; the loop then feeds it once per pass in RunMode 4; when
// it closes the capture is drawn back, so the panel never stays on the screen, and the
// script goes on with the next instruction.
#include "archive/picture_cache.h"
#include "executive/main_executive.h"

namespace {

class PanelServices : public ItemPanelServices {
public:
    PanelServices(LZW& lzw, CDraw& draw, DirtyRectQueue& dirty) : lzw_(lzw), draw_(draw), dirty_(dirty) {}
    PicturePtr LoadPicture(int32_t n, int32_t x, int32_t y) override {
        if (n < 0 || n >= lzw_.Pictures().Count()) return nullptr;
        lzw_.LoadPicture(n, x, y);
        return lzw_.Pictures().GetCachedPicture(n);
    }
    void ReleasePicture(int32_t n, int32_t count) override { lzw_.Pictures().ReleaseReferences(n, count); }
    void DrawAndQueue(CPicture& picture, Point at) override {
        // Placed at every draw: one picture may stand for several items.
        picture.x = at.x;
        picture.y = at.y;
        picture.screen_rect = Rect::FromSize(at.x, at.y, picture.width, picture.height);
        draw_.DrawPictureByFlags(picture);
        dirty_.QueueRect(picture.screen_rect);
    }

private:
    LZW& lzw_;
    CDraw& draw_;
    DirtyRectQueue& dirty_;
};

}  // namespace

void MainExecutive::LoadItemPanelDefinition() {
    std::vector<std::pair<int32_t, int32_t>> pairs;
    lzw_.LoadItemPanelPairs(pairs);
    item_panel_.SetDefinition(std::move(pairs));
}

// 133: no operands; the panel opens over a capture of the screen and the script stops
// until it closes.
void MainExecutive::OpOpenItemListPanel() {
    item_panel_.saved_run_mode = run_mode;
    script_.running = 0;
    run_mode = 4;
    const Surface& frame = draw_.FrameBuffer();
    item_panel_capture_ = NewPicture();
    item_panel_capture_->Allocate(frame.Width(), frame.Height(), 0);
    draw_.CaptureScreenToPicture(*item_panel_capture_);
    item_panel_.Open([this](int32_t variable) { return GetVariable(variable); });
}

void MainExecutive::RunItemPanelPass(const MessageRecord& message) {
    switch (message.code) {
        case Msg::MouseMove: item_panel_.SetMouse(PointX(message.lParam), PointY(message.lParam)); break;
        case Msg::LButtonUp:
            item_panel_.SetClick(ItemListPanel::kClickLeft);
            return;  // acted on in the next pass
        case Msg::RButtonUp: item_panel_.SetClick(ItemListPanel::kClickRight); break;
        default: break;
    }
    PanelServices services(lzw_, draw_, screen_.dirty_rects);
    if (item_panel_.Update(services)) LeaveItemPanel(true);
}

void MainExecutive::AbandonItemPanel() {
    if (run_mode != 4) return;
    PanelServices services(lzw_, draw_, screen_.dirty_rects);
    item_panel_.Close(services);
    LeaveItemPanel(false);
}

void MainExecutive::LeaveItemPanel(bool resume_script) {
    // The screen under the panel comes back before the script goes on.
    if (item_panel_capture_) {
        draw_.DrawPictureByFlags(*item_panel_capture_);
        QueueDirtyArea(0, 0, draw_.ScreenWidth(), draw_.ScreenHeight());
        item_panel_capture_.reset();
    }
    run_mode = item_panel_.saved_run_mode;
    if (resume_script) script_.running = 1;
}

void MainExecutive::StoreItemPanelVariables() {
    const std::vector<int32_t>& variables = item_panel_.ItemVariables();
    const std::vector<int32_t>& values = item_panel_.EnabledValues();
    for (size_t i = 0; i < variables.size() && i < values.size(); ++i) SetVariable(variables[i], values[i]);
}
