// Instruction handlers whose subsystem is not built yet. Each reads the rest of its line's
// operands and does nothing, so scripts keep their line structure. A subsystem that builds
// a handler removes its line here and defines the handler in its own folder.
#include "executive/main_executive.h"

#define ORVELLA_UNBUILT(handler) \
    void MainExecutive::handler() { SkipRemainingOperands(); }



// Sound and movie instructions.
ORVELLA_UNBUILT(OpPlayMovie)                   // 72



#undef ORVELLA_UNBUILT
