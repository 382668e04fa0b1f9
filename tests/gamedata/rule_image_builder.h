// Rule images for the rule-image transitions: one rule byte per screen pixel, read by the
// runtime from a picture's colour plane as a plain byte array (byte r x W + x for pixel
// (x, r), rows counted from the bottom). The builder stores the bytes as the colour plane
// of an own-format picture without masks, W wide and as many rows as the bytes need.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Rule value of screen pixel (x, memory row r).
using RuleFunction = std::function<uint8_t(int32_t x, int32_t row)>;

// The W x H rule bytes in memory order.
std::vector<uint8_t> RuleBytes(int32_t w, int32_t h, const RuleFunction& rule);

// The entry for category n: the bytes (padded with zeros to whole rows of three bytes per
// pixel) as a `picture_width`-wide own-format picture. Fewer than W x H bytes make a
// rule image that is too small for the screen.
std::string BuildRuleImageEntry(const std::vector<uint8_t>& bytes, int32_t picture_width);

// A few rule patterns: a left-to-right ramp, a ramp from the screen's centre outwards,
// and pseudo-random values.
RuleFunction HorizontalRampRule(int32_t w);
RuleFunction RadialRule(int32_t w, int32_t h);
RuleFunction NoiseRule(uint32_t seed);
