// The sample game's transition scene: the background goes from the meadow to dusk and
// back through a soft rule image, a hard one, the wave cross-fade and the stamp sequence.
#pragma once

#include <cstdint>

#include "gamedata/game_builder.h"

// Adds the scene's two rule images (category n, entries 0 and 1) for a W x H screen.
void AddSampleRuleImages(GameBuilder& game, int32_t width, int32_t height);

// The scene's script: slot `background` shows frame 1 (meadow) or 2 (dusk) at pose 0;
// picture `stamp` covers the screen in the stamp sequence.
std::string TransitionSceneScript(int32_t background, int32_t stamp);
