// Conversion between Shift-JIS (code page 932), in which the game holds all text, and
// UTF-8, which the desktop and the program's own source files use.
#pragma once

#include <string>
#include <string_view>

// Bytes that cannot be converted become '?'.
std::string Cp932ToUtf8(std::string_view sjis);
std::string Utf8ToCp932(std::string_view utf8);

// The program's own texts are UTF-8 literals; Sjis() turns one into Shift-JIS so that it
// can be joined with, compared to and stored like text from the game data.
inline std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }
