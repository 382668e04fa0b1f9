// ScriptException: the one error object of the runtime, thrown by value on script and
// data errors and shown to the player in a message box. Its text holds at most 1023
// bytes of Shift-JIS.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

class ScriptException {
public:
    static constexpr size_t kMaxText = 1023;

    ScriptException() = default;
    explicit ScriptException(const std::string& text);

    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

// Formats printf-style into a new exception, cut at 1023 bytes without splitting a
// Shift-JIS pair. `format` is the program's own text (Shift-JIS).
ScriptException FormatScriptException(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

// Cuts `text` to at most `limit` bytes, never between the two bytes of a Shift-JIS pair.
std::string CutShiftJis(const std::string& text, size_t limit);

// The error of a script whose bytes are not a script (LZW::LoadScript returned -1).
ScriptException UnreadableScriptException(int32_t script);
// The script error that reports an exception from outside the runtime's own errors, so
// that it is shown and handled like one: memory exhausted becomes "メモリが足りません",
// any other exception its own text.
ScriptException ScriptErrorFrom(const std::exception& e);
