// The sample game's pictures, drawn by code: gradients and simple shapes.
#pragma once

#include <string>

#include "gamedata/picture_builder.h"

// A 1280 x 720 sky-to-meadow background.
RgbaImage DrawBackground(unsigned hue);
// How a figure's eyes are drawn: not at all, open (two dark dots) or closed (two short lines).
enum class FigureEyes { None, Open, Closed };

// A standing figure on a transparent ground.
RgbaImage DrawFigure(unsigned r, unsigned g, unsigned b, FigureEyes eyes = FigureEyes::None);
// A round emblem, for the system-image form.
RgbaImage DrawEmblem();

// The message window's frame: a translucent dark band with a light edge.
RgbaImage DrawMessageFrame(int32_t width, int32_t height);
// The pop-up choice box's frame: nine tiles of `tile` pixels (corners, edges, middle).
RgbaImage DrawPopupFrame(int32_t tile);
// One frame of the click-wait icon: a small diamond, `phase` 0 or 1.
RgbaImage DrawClickIcon(int phase);

// The same pictures as archive entries in the three stored forms.
std::string PngEntry(const RgbaImage& image);
std::string BackgroundEntryPng(unsigned hue);
std::string FigureEntryOwnFormat(unsigned r, unsigned g, unsigned b, FigureEyes eyes = FigureEyes::None);
std::string EmblemEntryBmp();

// A button of the sample's menus: `label` (capital letters, digits, '-', '.' and spaces)
// in a 5 x 7 pixel alphabet scaled 3 times, centred on a rounded bar; `lit` is the look
// under the mouse.
RgbaImage DrawButton(const std::string& label, int32_t width, int32_t height, bool lit);
// The system menu's panel behind its buttons.
RgbaImage DrawMenuPanel(int32_t width, int32_t height);
// Ten digits 0 to 9 side by side, each centred in a cell of `cell` pixels, on a
// transparent ground: the strip a number picture is cut from.
RgbaImage DrawDigitStrip(int32_t cell, int32_t height);
