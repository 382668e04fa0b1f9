// The sample game's pictures, drawn by code: gradients and simple shapes.
#pragma once

#include <string>

#include "gamedata/picture_builder.h"

// A 1280 x 720 sky-to-meadow background.
RgbaImage DrawBackground(unsigned hue);
// A standing figure on a transparent ground.
RgbaImage DrawFigure(unsigned r, unsigned g, unsigned b);
// A round emblem, for the system-image form.
RgbaImage DrawEmblem();

// The same pictures as archive entries in the three stored forms.
std::string BackgroundEntryPng(unsigned hue);
std::string FigureEntryOwnFormat(unsigned r, unsigned g, unsigned b);
std::string EmblemEntryBmp();
