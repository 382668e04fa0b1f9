/*
 * Builds the runtime's error objects from plain, formatted or translated text. Each path that sets
 * a text ends in the ScriptException constructor, where CutShiftJis enforces the length limit.
 */
#include "archive/script_exception.h"

#include <cstdarg>
#include <cstdio>
#include <new>

#include "platform/cp932.h"

namespace {

bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

}  // namespace

std::string CutShiftJis(const std::string& text, size_t limit) {
    if (text.size() <= limit) return text;
    size_t i = 0;
    while (i < limit) {
        size_t step = IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
        // With limit 1023, a pair starting at byte 1022 would end at 1024, so the text is cut to
        // 1022 bytes.
        if (i + step > limit) break;
        i += step;
    }
    return text.substr(0, i);
}

ScriptException::ScriptException(const std::string& text) : text_(CutShiftJis(text, kMaxText)) {}

ScriptException FormatScriptException(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The measuring pass uses up its argument list, so the second pass needs its own.
    va_list copy;
    va_copy(copy, args);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (n > 0) {
        // The extra byte takes the terminator vsnprintf writes; the next resize drops it.
        text.resize(size_t(n) + 1);
        std::vsnprintf(text.data(), text.size(), format, args);
        text.resize(size_t(n));
    }
    va_end(args);
    return ScriptException(text);
}

ScriptException UnreadableScriptException(int32_t script) {
    static const std::string kUnreadable = Sjis("スクリプト %d のデータが壊れていて読めません");
    return FormatScriptException(kUnreadable.c_str(), script);
}

ScriptException ScriptErrorFrom(const std::exception& e) {
    if (dynamic_cast<const std::bad_alloc*>(&e)) {
        static const std::string kOutOfMemory = Sjis("メモリが足りません");
        return ScriptException(kOutOfMemory);
    }
    return ScriptException(e.what());
}
