// The executive on a game folder written by the game builder: scripts, tables and initial
// arrays come from the archive manager.
#include "executive_fixture.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/temp_dir.h"

namespace {

// Packs the values end to end with AppendInt32, which gives the bodies of the 'q' and 't' entries
// below.
std::string Ints(std::initializer_list<int32_t> values) {
    std::string out;
    for (int32_t v : values) AppendInt32(out, v);
    return out;
}

// The executive started on a game folder with the headless platform.
struct GameRun {
    // ex receives pointers to the clocks and the window, so those members are declared before it:
    // they exist when MakePlatform runs here and are destroyed after ex.
    explicit GameRun(const std::string& folder) : ex(MakePlatform()) { ex.Initialize(folder); }
    // One headless window serves as both window and event source. The pointers lead into this
    // GameRun, so it must not move while ex is in use.
    Platform MakePlatform() {
        Platform p;
        p.clock = &clock;
        p.wall_clock = &wall;
        p.window = &window;
        p.events = &window;
        return p;
    }
    bool StartedUp() const { return ex.ScriptStatus().startup_done == 1; }
    std::string FirstMessage() const { return window.MessageBoxes().empty() ? "" : window.MessageBoxes()[0].text; }
    // The scripts set variable 9 in their last line, so reaching 1 means the lines before it are
    // done. After 50 passes the loop gives up silently, and only the caller's checks show it.
    void RunUntilVariable9() {
        MessageRecord message;
        for (int i = 0; i < 50 && ex.GetVariable(9) != 1; ++i) {
            ex.SetFrameTime(16);
            ex.Tick(&message);
        }
    }
    HeadlessClock clock{1000};
    HeadlessWallClock wall;
    HeadlessWindow window{clock};
    MainExecutive ex;
};

TEST(ArchiveScripts, CallsTablesAndArraysFromTheGameFolder) {
    TempDir dir;
    GameBuilder game;
    game.SetKey("NV", 30);
    game.SetKey("GV", 10);
    game.SetKey("AV", 2);
    // The sizes repeat NV and GV because the assembler computes variable indexes from them:
    // globals follow the 30 game variables, call-locals follow the 10 globals.
    ScriptAssembler as(30, 10);
    game.AddScriptBytes(0, as.AssembleStream(
                               "CallScript 7\n"
                               "ReadTableCell 0 1 0 $g2\n"
                               "ArrayGet 2 1 $g3\n"
                               "Let $g9 1\n"));
    game.AddScriptBytes(7, as.AssembleStream("Let $g1 70\nReturn\n"));
    // One table of 2 x 1 cells; array 2 starts with elements 0 and 1.
    game.AddEntry('q', Ints({1, 2, 1, 5, 6}));
    // One array, number 2, with 2 elements: element 1 is 41, the value expected in $g3.
    game.AddEntry('t', Ints({1, 2, 2, 40, 41}));
    game.Write(dir.Path());

    GameRun run(dir.Path());
    ASSERT_TRUE(run.StartedUp()) << run.FirstMessage();
    MainExecutive& ex = run.ex;
    ex.InitializeVariables(ex.Archive().Settings());
    run.RunUntilVariable9();
    HeadlessWindow& window = run.window;
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(ex.GetVariable(1), 70);
    EXPECT_EQ(ex.GetVariable(2), 6);
    EXPECT_EQ(ex.GetVariable(3), 41);
    EXPECT_EQ(ex.GetVariable(9), 1);
    // Return must have removed the frame that CallScript 7 pushed.
    EXPECT_TRUE(ex.Variables().call_stack.empty());
}

TEST(ArchiveScripts, TableCellsOutsideTheTablesReadZero) {
    TempDir dir;
    GameBuilder game;
    game.SetKey("NV", 30);
    game.SetKey("GV", 10);
    ScriptAssembler as(30, 10);
    // The 77s show that a read outside the tables stores a zero; a read that stored nothing would
    // leave them.
    game.AddScriptBytes(0, as.AssembleStream(
                               "Let $g7 77\n"
                               "Let $g8 77\n"
                               "ReadTableCell 0 1 1 $g6\n"
                               "ReadTableCell 0 2 0 $g7\n"  // column outside: 0
                               "ReadTableCell 5 0 0 $g8\n"  // no table 5: 0
                               "ReadTableCell 0 0 1 11\n"   // a number operand names the variable index
                               "Let $g9 1\n"));
    // One table of 2 x 2 cells.
    game.AddEntry('q', Ints({1, 2, 2, 1, 2, 3, 4}));
    game.Write(dir.Path());

    GameRun run(dir.Path());
    ASSERT_TRUE(run.StartedUp());
    MainExecutive& ex = run.ex;
    run.RunUntilVariable9();
    HeadlessWindow& window = run.window;
    EXPECT_TRUE(window.MessageBoxes().empty());
    EXPECT_EQ(ex.GetVariable(6), 4);
    EXPECT_EQ(ex.GetVariable(7), 0);
    EXPECT_EQ(ex.GetVariable(8), 0);
    EXPECT_EQ(ex.GetVariable(11), 3);
}

TEST(ArchiveScripts, SaveBlockKeepsTheLoadedPictures) {
    TempDir dir;
    GameBuilder game;
    ScriptAssembler as;
    game.AddScriptBytes(0, as.AssembleStream("Wait 10\n"));
    const std::string png = BuildPngPictureEntry(EncodePng(MakeNoiseImage(4, 3, 7, false)));
    // Two equal entries give picture numbers 0 and 1. Only 1 is loaded, so 0 must still be
    // uncached after the restore.
    game.AddEntry('b', png);
    game.AddEntry('b', png);
    game.Write(dir.Path());

    HeadlessClock clock{1000};
    HeadlessWindow window{clock};
    Platform p;
    p.clock = &clock;
    p.window = &window;
    p.events = &window;
    MainExecutive saved(p);
    saved.Initialize(dir.Path());
    ASSERT_EQ(saved.ScriptStatus().startup_done, 1);
    saved.Archive().LoadPicture(1, 10, 20);
    saved.Archive().LoadPicture(1, 10, 20);  // a second reference
    saved.SaveState();
    // SaveState has to run before the block is read. The copy belongs to the test and outlives the
    // LoadState call below.
    const std::string block(reinterpret_cast<const char*>(saved.StateData()),
                            size_t(saved.StateSize()));

    MainExecutive restored(p);
    restored.Initialize(dir.Path());
    restored.SetStateBlock(block.data(), int32_t(block.size()));
    restored.LoadState();
    EXPECT_EQ(restored.Archive().Pictures().GetCachedPicture(0), nullptr);
    PicturePtr picture = restored.Archive().Pictures().GetCachedPicture(1);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->x, 10);
    EXPECT_EQ(picture->y, 20);
    EXPECT_EQ(picture->ref_count, 2);
}

}  // namespace
