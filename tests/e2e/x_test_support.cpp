/*
 * Starts the game folder on a headless platform to read script global 1; -1 if start-up fails.
 */
#include "x_test_support.h"

#include "gamedata/game_app.h"
#include "gamedata/script_assembler.h"
#include "platform/headless/headless_platform.h"

int32_t XGameTest::VisitCount() {
    HeadlessPlatform p;
    auto app = MakeGameApp(p.platform, Game());
    if (!app->StartUp()) return -1;
    return app->Executive().GetVariable(ScriptAssembler().Global(1));
}
