// make-sample-game FOLDER: writes a small playable game into FOLDER, built with the same
// fixture builders the tests use.
#include <cstdio>
#include <exception>
#include <string>

#include "gamedata/game_builder.h"
#include "gamedata/script_assembler.h"
#include "sample_game.h"

int main(int argc, char** argv) {
    if (argc != 2 || std::string(argv[1]) == "--help") {
        std::fprintf(argc == 2 ? stdout : stderr, "Usage: make-sample-game FOLDER\n");
        return argc == 2 ? 0 : 2;
    }
    try {
        GameBuilder game = BuildSampleGame();
        game.Write(argv[1]);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-sample-game: %s\n", e.what());
        return 1;
    }
    std::printf("sample game written to %s\n", argv[1]);
    return 0;
}
