// CallFrame: where a call returns to, with the caller's call-local variables.
#pragma once

#include <cstdint>
#include <map>

struct CallFrame {
    int32_t script = 0;
    int32_t line = 0;  // line index to resume at
    int32_t message_text_position = 0;
    int32_t if_depth = 0;
    std::map<int32_t, int32_t> call_locals;
    int32_t call_local_count = 0;
};
