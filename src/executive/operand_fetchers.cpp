// The operand fetchers: the only way instruction handlers read their operands.
#include "archive/script_exception.h"
#include "executive/main_executive.h"

// A fetch parses the next operand of the current line, which appends it to the number, word or
// string list, and then reads that list's back. Handlers must therefore fetch operands in written
// order. A failed parse throws the caller's text with the script file and line.
void MainExecutive::ThrowLineError(const std::string& text) {
    throw FormatScriptException("%s file %d, line %d", text.c_str(), script_.current_script,
                                CurrentScript().LineIndex());
}

int32_t MainExecutive::FetchIntArg(const std::string& text) {
    if (!script_.operands.PushNumber(script_.current_line)) ThrowLineError(text);
    return script_.operands.numbers.back();
}

int32_t MainExecutive::FetchVarArg(const std::string& text) {
    if (!script_.operands.PushWord(script_.current_line)) ThrowLineError(text);
    return script_.operands.words.back();
}

std::string MainExecutive::FetchStringArg(const std::string& text) {
    if (!script_.operands.PushString(script_.current_line)) ThrowLineError(text);
    return script_.operands.strings.back();
}

// The result names the list that grew, 0 for numbers and 1 for words, so callers know whose back
// to read.
int MainExecutive::FetchIntOrVarArg(const std::string& text) {
    if (script_.operands.PushNumber(script_.current_line)) return 0;
    if (script_.operands.PushWord(script_.current_line)) return 1;
    ThrowLineError(text);
}

int32_t MainExecutive::FetchValueArg(const std::string& text) {
    if (FetchIntOrVarArg(text) == 0) return script_.operands.numbers.back();
    return GetVariable(script_.operands.words.back());
}

// A literal 7 and variable 7 both return 7 here; the variable is not looked up.
int32_t MainExecutive::FetchRawIntOrVarArg(const std::string& text) {
    if (FetchIntOrVarArg(text) == 0) return script_.operands.numbers.back();
    return script_.operands.words.back();
}

// Skipped operands still land in the lists, changing their backs. It stops without an error once
// no kind parses.
void MainExecutive::SkipRemainingOperands() {
    for (;;) {
        if (script_.operands.PushNumber(script_.current_line)) continue;
        if (script_.operands.PushWord(script_.current_line)) continue;
        if (script_.operands.PushString(script_.current_line)) continue;
        return;
    }
}
