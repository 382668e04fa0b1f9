/*
 * Supplies the two halves of a transition demonstration: greyscale rule images added to the game,
 * and the script text that switches a background back and forth. The script refers to transitions
 * by number only, so the images must be added to the same game separately, in the order used here.
 */
#include "sample_transitions.h"

#include <cmath>

#include "gamedata/rule_image_builder.h"

void AddSampleRuleImages(GameBuilder& game, int32_t width, int32_t height) {
    // 0: a ramp from the centre outwards (transition 1001, soft edge).
    game.AddEntry('n', BuildRuleImageEntry(RuleBytes(width, height, RadialRule(width, height)), width));
    // 1: diagonal blinds (transition 10002, hard edge): bands of 64 pixels that open one
    // after another from the left.
    game.AddEntry('n', BuildRuleImageEntry(RuleBytes(width, height,
                                                     [width](int32_t x, int32_t r) {
                                                         // The sum peaks at 189 + 59 = 248, so it fits a
                                                         // byte. With width 1280, x = 640 and r = 10, band is
                                                         // 10 and the value 30 + 30 = 60.
                                                         const int32_t band = (x + r) % 64;
                                                         return uint8_t(band * 3 + (x * 60) / width);
                                                     }),
                                           width));
}

std::string TransitionSceneScript(int32_t background, int32_t stamp) {
    // The trailing space matters, as each step appends its frame number directly: background 3
    // yields "slot 3 1 2 0 1001 1".
    const std::string slot = "slot " + std::to_string(background) + " 1 ";
    return "# Transitions: rule images, a wave and stamps between the meadow and dusk.\n"
           "> 規則画像（やわらかい縁）で夕暮れへ。\n" +
           slot + "2 0 1001 1\nPageBreak\n"
           "> 規則画像（くっきりした縁）で草原へ。\n" +
           slot + "1 0 10002 1\nPageBreak\n"
           "> 波を打ちながら夕暮れへ。\n" +
           slot + "2 0 20 1\nPageBreak\n"
           "> 紋章のスタンプで覆って、草原へ。\n" +
           slot + "1 0 9999 1\nStampTransition " + std::to_string(stamp) + " 40\nPageBreak\n";
}
