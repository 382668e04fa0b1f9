/*
 * Builds small games in a temporary folder, opens them with LZW and checks what comes back.
 * GameBuilder collects system records, scripts, entries and patches and writes index and data
 * files; OpenArchivesAndStartScript reads the indexes and starts script 0, after which entries are
 * asked for by category letter and a number counted from 0 within that letter. Several tests
 * damage or remove files between writing and opening. The read calls report failure in different
 * ways: false, 0, -1, a null pointer or a ScriptException.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "archive/lzw.h"
#include "archive/script_exception.h"
#include "gamedata/game_builder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/temp_dir.h"
#include "platform/cp932.h"

namespace {

std::string Bytes(const ByteBuffer& b) {
    return std::string(reinterpret_cast<const char*>(b.Data()), size_t(b.Size()));
}

std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

std::string Ints(std::initializer_list<int32_t> values) {
    std::string out;
    for (int32_t v : values) AppendInt32(out, v);
    return out;
}

// Script 0 must be present, since opening the archives starts it. Tests that need more add their
// entries to the builder returned here, so each keeps its own numbering.
GameBuilder MinimalGame() {
    GameBuilder game("Archive Test", 800, 600);
    game.AddScript(0, {ScriptLine::Raw("\x01\x02"), ScriptLine::Text("hello", 0x21)});
    return game;
}

// An empty result means that start-up succeeded; exceptions of other types pass through and fail
// the test.
std::string ErrorOf(LZW& lzw, const std::string& folder) {
    try {
        lzw.OpenArchivesAndStartScript(folder);
    } catch (const ScriptException& e) {
        return e.Text();
    }
    return "";
}

}  // namespace

TEST(LzwArchiveTest, OpensAMinimalGame) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    game.SetRecord(2, "AH:\x81\x41");
    game.SetBlobs("first", "second");
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    EXPECT_EQ(lzw.SystemRecord(0), "Archive Test\xFE");
    EXPECT_EQ(lzw.SystemRecord(2), "AH:\x81\x41");
    EXPECT_EQ(lzw.Settings().W, 800);
    EXPECT_EQ(lzw.Settings().H, 600);
    EXPECT_EQ(lzw.Settings().RC, -1);
    EXPECT_EQ(lzw.ScreenRect(), (Rect{0, 0, 800, 600}));
    EXPECT_EQ(lzw.PictureSeenFlagCount(), game.Key("BV"));
    EXPECT_EQ(lzw.GlobalFlags().size(), size_t(game.Key("BV")));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(lzw.SystemBlob(1).Data()), 5), "first");
    EXPECT_FALSE(lzw.PatchesActive());

    ScriptText& script = lzw.CurrentScript();
    ASSERT_EQ(script.LineCount(), 2);
    EXPECT_EQ(script.LineIndex(), 0);
    EXPECT_EQ(script.CopyCurrentLine().Bytes(), "\x01\x02");
    ScriptRecordBuffer text = script.AdvanceLine();
    EXPECT_EQ(text.Bytes(), "Shello");
    EXPECT_EQ(text.text_key, 0x21);
    EXPECT_TRUE(script.AdvanceLine().IsFileEnd());
}

TEST(LzwArchiveTest, StartUpErrors) {
    const std::string no_start = Sjis("開始スクリプトを開けません");
    auto message = [](const std::string& path) { return path + Sjis("開けません"); };
    {
        TempDir dir;
        LZW lzw;
        // All files are missing in an empty folder, and the system file is the one the error
        // names.
        EXPECT_EQ(ErrorOf(lzw, dir.Path()), message(dir.Path() + "/dSy.dat"));
    }
    for (const char* index : {"dSch.dat", "dPih.dat", "dSo.dat"}) {
        TempDir dir;
        MinimalGame().Write(dir.Path());
        std::filesystem::remove(dir.File(index));
        LZW lzw;
        EXPECT_EQ(ErrorOf(lzw, dir.Path()), message(dir.Path() + "/" + index)) << index;
    }
    {
        // A header digit that is neither 0xFF nor a masked digit: the file is unreadable.
        TempDir dir;
        GameBuilder game = MinimalGame();
        std::string system = game.SystemFile();
        system[2] = char(0x41);
        game.Write(dir.Path());
        // Written after game.Write, so that the damaged file replaces the good one.
        dir.Write("dSy.dat", system);
        LZW lzw;
        EXPECT_EQ(ErrorOf(lzw, dir.Path()), message(dir.Path() + "/dSy.dat"));
    }
    {
        // A missing script data file is not reported itself: script 0 cannot be read.
        TempDir dir;
        MinimalGame().Write(dir.Path());
        std::filesystem::remove(dir.File("dSc.dat"));
        LZW lzw;
        EXPECT_EQ(ErrorOf(lzw, dir.Path()), no_start);
    }
    {
        TempDir dir;
        GameBuilder game("No start");
        game.AddScript(1, {ScriptLine::Raw("x")});
        game.Write(dir.Path());
        LZW lzw;
        EXPECT_EQ(ErrorOf(lzw, dir.Path()), no_start);
        // The failed start leaves the indexes loaded: script 1 can still be read, and the number
        // without an entry gives 0.
        EXPECT_EQ(lzw.LoadScript(1), 1);
        EXPECT_EQ(lzw.LoadScript(2), 0);
    }
    {
        // Missing picture and sound data files, a patch index without its data: start-up
        // reports nothing; reads fail like missing entries.
        TempDir dir;
        GameBuilder game = MinimalGame();
        game.AddEntry('b', "picture");
        game.AddEntry('j', "voice");
        game.AddPatch('j', 0, "patched voice");
        game.Write(dir.Path());
        // std::filesystem::remove returns false for a file that is not there instead of throwing,
        // so a name the builder did not write does no harm.
        for (const char* f : {"dPi.dat", "dPia.dat", "dSoh.dat", "patch02.dat"}) std::filesystem::remove(dir.File(f));
        LZW lzw;
        EXPECT_EQ(ErrorOf(lzw, dir.Path()), "");
        EXPECT_TRUE(lzw.PatchesActive());
        std::vector<uint8_t> out;
        EXPECT_FALSE(lzw.ReadCategoryEntry('b', 0, out));
        ByteBuffer voice;
        EXPECT_EQ(lzw.ReadVoiceEntry(0, voice), 0);
        EXPECT_THROW(lzw.ReadPictureEntry(0), ScriptException);
    }
}

TEST(LzwArchiveTest, CategoriesAndEntryNumbers) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    // Letters left out here behave differently and are checked apart: a holds the scripts, g is
    // dropped and l keeps only its last record.
    const char categories[] = "bcdefhijkmnopqtuv";
    for (const char* c = categories; *c; ++c) {
        game.AddEntry(*c, std::string("first ") + *c);
        // A record of category g between them is dropped and shifts no numbering.
        IndexRecord g;
        g.category = 'g';
        (GameBuilder::IsPackedCategory(*c) ? game.PictureArchive() : game.ScriptArchive()).AddRecord(g);
        game.AddEntry(*c, std::string("second ") + *c, *c == 'b');  // picture 1 in dPia.dat
    }
    game.AddEntry('l', Ints({1}));
    game.AddEntry('l', Ints({4, 5}));  // the last l record wins
    IndexRecord unknown;
    unknown.category = 'z';
    game.ScriptArchive().AddRecord(unknown);
    game.Write(dir.Path());

    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    EXPECT_EQ(lzw.EntryCount('a'), 1);
    EXPECT_EQ(lzw.EntryCount('g'), 0);
    EXPECT_EQ(lzw.EntryCount('z'), 0);
    EXPECT_EQ(lzw.EntryCount('l'), 1);
    EXPECT_EQ(lzw.Pictures().Count(), 2);
    for (const char* c = categories; *c; ++c) {
        EXPECT_EQ(lzw.EntryCount(*c), 2) << *c;
        std::vector<uint8_t> out;
        // The higher number is read first into the same vector, so the second read must replace
        // the old bytes, not append to them.
        ASSERT_TRUE(lzw.ReadCategoryEntry(*c, 1, out)) << *c;
        EXPECT_EQ(Text(out), std::string("second ") + *c);
        ASSERT_TRUE(lzw.ReadCategoryEntry(*c, 0, out)) << *c;
        EXPECT_EQ(Text(out), std::string("first ") + *c);
        // Numbers run from 0 to the count less 1; both neighbours of that range are refused.
        EXPECT_FALSE(lzw.ReadCategoryEntry(*c, 2, out));
        EXPECT_FALSE(lzw.ReadCategoryEntry(*c, -1, out));
    }
    EXPECT_EQ(lzw.Entry('b', 1)->in_second_file, 1);
    // LoadHiddenLayerList appends: the 9 already there stays in front of 4 and 5 from the last l
    // entry.
    std::vector<int32_t> layers = {9};
    lzw.LoadHiddenLayerList(layers);
    EXPECT_EQ(layers, (std::vector<int32_t>{9, 4, 5}));
}

TEST(LzwArchiveTest, PatchPrecedence) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    for (int k = 0; k < 6; ++k) {
        game.AddEntry('b', "picture " + std::to_string(k));
        game.AddEntry('j', "voice " + std::to_string(k));
        game.AddEntry('u', "stream " + std::to_string(k));
        game.AddEntry('k', "effect " + std::to_string(k));
    }
    // Two patches aim at the same entry 5, so the text read tells which of them was chosen; entry
    // 4 has none.
    for (const char c : {'b', 'j', 'u', 'k'}) {
        game.AddPatch(c, 5, std::string("patch one ") + c);
        game.AddPatch(c, 5, std::string("patch two ") + c);
    }
    // Bytes 21..25 of a record that is not a patch entry are not a patch target.
    IndexRecord fake;
    // This becomes voice 6, after 0 to 5. If its patch fields were believed, voice 4 would be
    // redirected to it and no longer read "voice 4".
    fake.category = 'j';
    fake.patch_category = 'j';
    fake.patch_index = 4;
    game.SoundArchive().AddRecord(fake);
    game.Write(dir.Path());

    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    ASSERT_TRUE(lzw.PatchesActive());
    // Pictures: the last match wins.
    EXPECT_EQ(Text(lzw.ReadPictureEntry(5)), "patch two b");
    EXPECT_EQ(Text(lzw.ReadPictureEntry(4)), "picture 4");
    // Voices and music streams: the first match wins.
    ByteBuffer buffer;
    ASSERT_EQ(lzw.ReadVoiceEntry(5, buffer), 1);
    EXPECT_EQ(Bytes(buffer), "patch one j");
    ASSERT_EQ(lzw.ReadVoiceEntry(4, buffer), 1);
    EXPECT_EQ(Bytes(buffer), "voice 4");
    ASSERT_EQ(lzw.ReadBgmEntry(5, buffer), 1);
    EXPECT_EQ(Bytes(buffer), "patch one u");
    // Sound effects are never patched.
    ASSERT_EQ(lzw.ReadSoundEffectEntry(5, buffer), 1);
    EXPECT_EQ(Bytes(buffer), "effect 5");
    // The record appended last is voice 6; entry 7 does not exist.
    EXPECT_EQ(lzw.EntryCount('j'), 7);
    // Parsing stores -1 here although the record carried 4, so a search for patch targets cannot
    // match it.
    EXPECT_EQ(lzw.Entry('j', 6)->patch_index, -1);
    EXPECT_EQ(lzw.ReadVoiceEntry(7, buffer), 0);
    EXPECT_EQ(lzw.ReadVoiceEntry(-1, buffer), 0);
    // Voice 6 has both sizes 0: nothing is read.
    EXPECT_EQ(lzw.ReadVoiceEntry(6, buffer), 0);

    // The picture seen flag is set by reading the picture through the cache.
    lzw.OnPictureRead(game.Key("BV"));
    // BV itself is still accepted: the limit is inclusive, and BV + 1 creates no flag.
    EXPECT_EQ(lzw.GlobalFlags().at(game.Key("BV")), 1);
    lzw.OnPictureRead(game.Key("BV") + 1);
    EXPECT_EQ(lzw.GlobalFlags().count(game.Key("BV") + 1), 0u);
}

TEST(LzwArchiveTest, FaultyEntriesFailWithoutOverrunning) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    ArchiveBuilder& sound = game.SoundArchive();
    uint32_t at = sound.AppendData("0123456789");
    auto add = [&](uint32_t offset, uint32_t stored, uint32_t unpacked) {
        IndexRecord r;
        r.category = 'k';
        r.offset = offset;
        r.stored_size = stored;
        r.unpacked_size = unpacked;
        return sound.AddRecord(r);
    };
    // Of the five bytes asked for, from offset 8 on, only "89" is there; the whole read fails
    // rather than giving a short result.
    int beyond = add(at + 8, 5, 5);            // runs past the data file
    int huge = add(at, 4, 0xFFFFFFF0u);        // unpacked size far beyond the file
    // The smaller of the two sizes limits the copy: 10 stored and 4 unpacked give "0123".
    int over = add(at, 10, 4);                 // stored more than unpacked: 4 bytes read
    int under = add(at, 3, 6);                 // stored less than unpacked: zeros follow
    int offset_far = add(0xFFFFFFF0u, 4, 4);
    // A packed entry claiming far more than its stream can give decodes what is there.
    std::string stream = EncodeLzss("packed!", LzssMode::LiteralOnly);
    IndexRecord packed;
    packed.category = 'o';
    packed.offset = game.PictureArchive().AppendData(stream);
    packed.stored_size = uint32_t(stream.size());
    packed.unpacked_size = 0xFFFFFFF0u;
    game.PictureArchive().AddRecord(packed);
    packed.unpacked_size = 3;  // the same stream, stopped at the unpacked size
    game.PictureArchive().AddRecord(packed);
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    ByteBuffer b;
    EXPECT_EQ(lzw.ReadSoundEffectEntry(beyond, b), 0);
    EXPECT_EQ(lzw.ReadSoundEffectEntry(huge, b), 0);
    EXPECT_EQ(lzw.ReadSoundEffectEntry(offset_far, b), 0);
    ASSERT_EQ(lzw.ReadSoundEffectEntry(over, b), 1);
    EXPECT_EQ(Bytes(b), "0123");
    ASSERT_EQ(lzw.ReadSoundEffectEntry(under, b), 1);
    EXPECT_EQ(Bytes(b), std::string("012\0\0\0", 6));

    const ArchiveMap* e = lzw.Entry('k', over);
    ASSERT_NE(e, nullptr);
    // ReadEntry returns the number of bytes and leaves them in LZW's own buffer, so they must be
    // used before FreeDecodeBuffers, after which OutputSize is 0.
    EXPECT_EQ(lzw.ReadEntry(*e, LZW::kSoundData, false), 4);
    EXPECT_EQ(lzw.OutputData()[4], 0);  // a zero byte follows the entry
    lzw.FreeDecodeBuffers();
    EXPECT_EQ(lzw.OutputSize(), 0);
    // At this level a failed read is -1, where ReadSoundEffectEntry above answers 0 for the same
    // entry.
    EXPECT_EQ(lzw.ReadEntry(*lzw.Entry('k', beyond), LZW::kSoundData, true), -1);
    std::vector<uint8_t> out;
    ASSERT_TRUE(lzw.ReadCategoryEntry('o', 0, out));
    EXPECT_EQ(Text(out), "packed!");
    ASSERT_TRUE(lzw.ReadCategoryEntry('o', 1, out));
    EXPECT_EQ(Text(out), "pac");
}

TEST(LzwArchiveTest, ShortIndexRecordsKeepTheirPresentFields) {
    LZW lzw;
    IndexRecord r;
    r.category = 'd';
    r.id = 3;
    r.unpacked_size = 9;
    // The second record stops after 21 bytes, which takes in the sizes and the category letter at
    // byte 20. The in_second_file field lies behind the letter, so it is absent and reads as 0.
    std::string index = EncodeIndexRecord(r) + EncodeIndexRecord(r).substr(0, 21);
    lzw.ParseIndex(reinterpret_cast<const uint8_t*>(index.data()), index.size());
    ASSERT_EQ(lzw.EntryCount('d'), 2);
    EXPECT_EQ(lzw.Entry('d', 1)->unpacked_size, 9u);
    EXPECT_EQ(lzw.Entry('d', 1)->in_second_file, 0);
    // A record cut before its letter goes nowhere.
    std::string cut = EncodeIndexRecord(r).substr(0, 20);
    lzw.ParseIndex(reinterpret_cast<const uint8_t*>(cut.data()), cut.size());
    // The count stays 2, so a further ParseIndex call keeps what earlier calls loaded and does not
    // clear it.
    EXPECT_EQ(lzw.EntryCount('d'), 2);
}

TEST(LzwArchiveTest, TableReaders) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    // Three tables: one of 2 x 3, one without cells (0 columns, a huge row count), one cut
    // short, which is not added.
    game.AddEntry('q', Ints({3, 2, 3, 1, 2, 3, 4, 5, 6, 0, 2000000000, 4, 4, 1}));
    game.AddEntry('q', Ints({1, 1, 1, 99}));  // only the first entry counts
    // Each record is a count, an array id and then the values: 2, 7, 10, 11 gives array 7 the
    // values 10 and 11. The last claims four values but has one, and is kept with what is present.
    game.AddEntry('t', Ints({3, 2, 7, 10, 11, -5, 8, 4, 1, 2}));  // last record cut
    // The first number counts the pairs after it. An entry counting -3 adds none, and one claiming
    // five pairs but holding one whole pair and two stray bytes adds only (3, 30).
    game.AddEntry('v', Ints({2, 1, 10, 2, 20}));
    game.AddEntry('v', Ints({-3}));
    game.AddEntry('v', Ints({5, 3, 30}) + "\x01\x02");
    // The 23 bytes include both zero bytes; the name ends at the first, so "junk" is not part of
    // it. An entry without a zero byte is taken to its end.
    game.AddEntry('h', std::string("music\\Track01.ogg\0junk\0", 23));
    game.AddEntry('h', "no terminator");
    game.AddEntry('i', "movie.mpg");
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());

    std::vector<ArchiveTable> tables;
    lzw.LoadScriptTables(tables);
    // The entry starts with the number of tables, 3; each has columns, rows and then its cells row
    // by row. The third promises 4 x 4 cells and has one, so it is left out, unlike a cut array in
    // a t entry.
    ASSERT_EQ(tables.size(), 2u);
    EXPECT_EQ(tables[0].columns, 2);
    EXPECT_EQ(tables[0].rows, 3);
    EXPECT_EQ(tables[0].cells, (std::vector<std::vector<int32_t>>{{1, 2}, {3, 4}, {5, 6}}));
    // The row count is kept as stored, but without columns no rows are created; otherwise the
    // loader would have to allocate two thousand million empty vectors.
    EXPECT_EQ(tables[1].rows, 2000000000);
    EXPECT_TRUE(tables[1].cells.empty());

    std::vector<InitialArrayValues> arrays;
    lzw.LoadInitialArrays(arrays);
    ASSERT_EQ(arrays.size(), 3u);
    EXPECT_EQ(arrays[0].array_id, 7);
    EXPECT_EQ(arrays[0].values, (std::vector<int32_t>{10, 11}));
    EXPECT_EQ(arrays[1].array_id, 8);
    EXPECT_TRUE(arrays[1].values.empty());  // a negative count counts as 0
    EXPECT_EQ(arrays[2].array_id, 1);
    EXPECT_EQ(arrays[2].values, (std::vector<int32_t>{2}));

    std::vector<std::pair<int32_t, int32_t>> pairs;
    lzw.LoadItemPanelPairs(pairs);
    EXPECT_EQ(pairs, (std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {2, 20}, {3, 30}}));

    lzw.LoadBgmFileNames();
    lzw.LoadBgmFileNames();  // loading again replaces the list
    lzw.LoadMovieFileNames();
    EXPECT_EQ(lzw.BgmFileNames(), (std::vector<std::string>{"music\\Track01.ogg", "no terminator"}));
    EXPECT_EQ(lzw.MovieFileNames(), (std::vector<std::string>{"movie.mpg"}));

    // A game without q or t entries adds nothing.
    TempDir empty;
    MinimalGame().Write(empty.Path());
    LZW bare;
    bare.OpenArchivesAndStartScript(empty.Path());
    tables.clear();
    arrays.clear();
    bare.LoadScriptTables(tables);
    bare.LoadInitialArrays(arrays);
    EXPECT_TRUE(tables.empty());
    EXPECT_TRUE(arrays.empty());
}

TEST(LzwArchiveTest, FewerThanSixSystemRecords) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    game.SetRecord(3, "");
    game.SetRecord(4, "");
    game.SetRecord(5, "");
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    // MinimalGame does not set record 2, so this text is the builder's own. The records set to
    // nothing and number 6, beyond those set, alike answer an empty string.
    EXPECT_EQ(lzw.SystemRecord(2), "AH:");
    EXPECT_EQ(lzw.SystemRecord(3), "");
    EXPECT_EQ(lzw.SystemRecord(5), "");
    EXPECT_EQ(lzw.SystemRecord(6), "");
}

TEST(LzwArchiveTest, ClickableMapPicture) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    game.AddEntry('o', "base picture bytes");
    game.AddEntry('o', "");  // an empty entry decodes to an empty picture
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    std::vector<uint8_t> entry;
    ASSERT_TRUE(lzw.ReadClickableMapPicture(0, entry));
    EXPECT_EQ(Text(entry), "base picture bytes");
    EXPECT_FALSE(lzw.ReadClickableMapPicture(2, entry));
    // A null pointer means there is no such entry, while an empty entry gives a picture of width
    // 0; callers have to tell the two apart.
    EXPECT_EQ(lzw.LoadClickableMapPicture(2), nullptr);
    PicturePtr empty = lzw.LoadClickableMapPicture(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(lzw.Pictures().GetCachedPicture(1), nullptr);  // nothing is cached
}

TEST(LzwArchiveTest, PicturesDecodeThroughTheCacheWithTheirPatch) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    // The widths tell the pictures apart: 4 is the original, 7 its patch, 5 the one in the second
    // file and 2 the map picture.
    auto png = [](int w, int h) { return BuildPngPictureEntry(EncodePng(MakeNoiseImage(w, h, 3, false))); };
    game.AddEntry('b', png(4, 3));
    game.AddEntry('b', png(5, 2), true);  // in "dPia.dat"
    game.AddPatch('b', 0, png(7, 1));
    game.AddEntry('o', png(2, 2));
    game.Write(dir.Path());
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    ASSERT_EQ(lzw.LoadPicture(0, 10, 20), 1);
    ASSERT_EQ(lzw.LoadPicture(1, 0, 0), 1);
    EXPECT_EQ(lzw.Pictures().GetCachedPicture(0)->width, 7);  // the patch
    EXPECT_EQ(lzw.Pictures().GetCachedPicture(1)->width, 5);
    EXPECT_EQ(lzw.GlobalFlags().at(0), 1);
    EXPECT_EQ(lzw.GlobalFlags().at(1), 1);
    // Category o has its own numbering, so number 0 here is the 2 x 2 picture and not picture 0 of
    // category b.
    PicturePtr base = lzw.LoadClickableMapPicture(0);
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->width, 2);
    EXPECT_EQ(base->height, 2);
}

TEST(LzwArchiveTest, DataFilesAreFoundIgnoringCase) {
    TempDir dir;
    GameBuilder game = MinimalGame();
    game.AddEntry('k', "effect");
    for (const auto& [name, bytes] : game.Files()) {
        std::string upper = name;
        // The cast matters because toupper is undefined for negative values other than EOF, which
        // a plain char above 0x7F can have.
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        dir.Write(upper, bytes);
    }
    LZW lzw;
    lzw.OpenArchivesAndStartScript(dir.Path());
    ByteBuffer b;
    ASSERT_EQ(lzw.ReadSoundEffectEntry(0, b), 1);
    EXPECT_EQ(Bytes(b), "effect");
    // The answer carries the name as it stands on disk, not as it was asked for.
    EXPECT_EQ(lzw.FindDataFile("dsoh.DAT"), dir.Path() + "/DSOH.DAT");
}
