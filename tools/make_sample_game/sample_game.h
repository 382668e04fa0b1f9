// The sample game: a few scenes that show what the runtime does.
#pragma once

#include "gamedata/game_builder.h"

GameBuilder BuildSampleGame();
