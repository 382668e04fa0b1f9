/*
 * Fills a surface or capture from a colour function, and drives a transition by hand on a manual
 * clock. A test begins with BeginWhole or BeginRect, calls Start, then calls Step repeatedly; all
 * of them work on the rig's one frame and one ScreenTransition. HashMatches compares the frame
 * afterwards.
 */
#include "compositor/transition_golden.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

void FillSurface(Surface& s, const PixelFunction& f) {
    for (int32_t r = 0; r < s.Height(); ++r)
        for (int32_t x = 0; x < s.Width(); ++x) f(x, r, s.MemoryRow(r) + size_t(x) * 3);
}

void MakeCapture(CPicture& p, const Rect& r, const PixelFunction& f) {
    p.Allocate(r.Width(), r.Height(), 0);
    p.color_only = 1;
    p.x = r.left;
    p.y = r.top;
    p.screen_rect = r;
    for (int32_t row = 0; row < p.height; ++row)
        for (int32_t x = 0; x < p.width; ++x) f(x, row, p.ColorRow(row) + size_t(x) * 3);
}

bool HashMatches(const Surface& s, uint64_t want, const std::string& name) {
    const uint64_t got = FrameHash(s);
    if (got == want) return true;
    const std::string path = TestOutputPath(name + "-got.png");
    WriteSurfacePng(s, path);
    std::printf("%s: hash 0x%016llxull, frame written to %s\n", name.c_str(), (unsigned long long)got,
                path.c_str());
    return false;
}

void TransitionRig::BeginWhole(const PixelFunction& old_look, const PixelFunction& new_look) {
    FillSurface(frame, old_look);
    display_pending = 1;
    ScreenChangeSteps steps;
    steps.commit = [&] { FillSurface(frame, new_look); };
    t.BeginScreen(1, steps);
}

void TransitionRig::BeginRect(const Rect& r, const PixelFunction& old_look, const PixelFunction& new_look) {
    FillSurface(frame, old_look);
    MakeCapture(t.new_screen, r, new_look);
    // The black fill only gives the picture its size and place; CaptureScreen then takes the old
    // look from the frame, so the frame must be filled first.
    MakeCapture(t.old_screen, r, [](int32_t, int32_t, uint8_t* p) { p[0] = p[1] = p[2] = 0; });
    t.CaptureScreen(t.old_screen);
    t.Prepare();
}

void TransitionRig::Start(int32_t number, int32_t speed) {
    t.pending = 1;
    t.Start(number, speed, clock, TransitionStart{});
}

bool TransitionRig::Step(int32_t number) {
    // The delay is read from the transition before each tick, so Start must have run first.
    clock.Advance(uint32_t(t.step_delay));
    return t.Tick(number, clock, random);
}
