// LZSS encoder for fixtures: writes streams that LZW::DecodeLzss reads back.
#pragma once

#include <string>
#include <string_view>

enum class LzssMode {
    Greedy,       // the longest earlier match at each position (3 to 18 bytes)
    LiteralOnly,  // every byte a literal: flag bytes 0xFF
};

std::string EncodeLzss(std::string_view data, LzssMode mode = LzssMode::Greedy);
