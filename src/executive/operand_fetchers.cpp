// The operand fetchers: the only way instruction handlers read their operands.
#include "archive/script_exception.h"
#include "executive/main_executive.h"

void MainExecutive::ThrowLineError(const std::string& text) {
    throw FormatScriptException("%s file %d, line %d", text.c_str(), current_script,
                                CurrentScript().LineIndex());
}

int32_t MainExecutive::FetchIntArg(const std::string& text) {
    if (!operands.PushNumber(current_line)) ThrowLineError(text);
    return operands.numbers.back();
}

int32_t MainExecutive::FetchVarArg(const std::string& text) {
    if (!operands.PushWord(current_line)) ThrowLineError(text);
    return operands.words.back();
}

std::string MainExecutive::FetchStringArg(const std::string& text) {
    if (!operands.PushString(current_line)) ThrowLineError(text);
    return operands.strings.back();
}

int MainExecutive::FetchIntOrVarArg(const std::string& text) {
    if (operands.PushNumber(current_line)) return 0;
    if (operands.PushWord(current_line)) return 1;
    ThrowLineError(text);
}

int32_t MainExecutive::FetchValueArg(const std::string& text) {
    if (FetchIntOrVarArg(text) == 0) return operands.numbers.back();
    return GetVariable(operands.words.back());
}

int32_t MainExecutive::FetchRawIntOrVarArg(const std::string& text) {
    if (FetchIntOrVarArg(text) == 0) return operands.numbers.back();
    return operands.words.back();
}

void MainExecutive::SkipRemainingOperands() {
    for (;;) {
        if (operands.PushNumber(current_line)) continue;
        if (operands.PushWord(current_line)) continue;
        if (operands.PushString(current_line)) continue;
        return;
    }
}
