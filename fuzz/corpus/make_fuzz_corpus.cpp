// make-fuzz-corpus <short-name> <dir>: writes the seed inputs of one fuzz target, made
// with the fixture builders. Each target has one seed-writing function in the table
// below; a name without one gets an empty folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "archive/system_settings.h"
#include "platform/cp932.h"
#include "gamedata/animation_builder.h"
#include "gamedata/archive_builder.h"
#include "gamedata/audio_builder.h"
#include "gamedata/button_set_builder.h"
#include "gamedata/container_builder.h"
#include "gamedata/game_builder.h"
#include "gamedata/lzss_encoder.h"
#include "gamedata/picture_builder.h"
#include "gamedata/record_stream.h"
#include "gamedata/save_builder.h"
#include "gamedata/script_assembler.h"
#include "gamedata/system_file_builder.h"
#include "gamedata/temp_dir.h"
#include "windows/text_record.h"
#include "gamedata/audio_builder.h"
#include "fuzz_game.h"

namespace {

using Seeds = std::vector<std::string>;

// The line number cycles through 0 to 16, so the text repeats itself every 347 bytes (ten lines of
// 20 bytes, seven of 21) and gives an encoder long matches. The loop tests the size before each
// line, so it overshoots a little: 3018 bytes.
std::string TextLike() {
    std::string s;
    for (int k = 0; s.size() < 3000; ++k) s += "line " + std::to_string(k % 17) + " of the story\n";
    return s;
}

// Builds 24 rows of 64 three-byte pixels, 4608 bytes. The first byte is flat over each half row,
// the second changes once per row, and the third moves in steps of 16, so runs and near repeats
// mix.
std::string PictureLike() {
    std::string s;
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 64; ++x) {
            s.push_back(char(x < 32 ? 0x20 : 0xC0));
            s.push_back(char(y * 10));
            s.push_back(char((x * y) & 0xF0));
        }
    }
    return s;
}

Seeds LzssSeeds() {
    // Two capacity bytes (odd: the full bound) before each stream.
    Seeds seeds;
    // Four inputs, each encoded twice, give eight seeds. The run of 300 equal bytes and the empty
    // string are the extremes: one long repeat, and a stream with nothing to encode.
    for (const std::string& data : {TextLike(), PictureLike(), std::string(300, 'z'), std::string()}) {
        // The explicit length 2 is needed because the first byte is zero; without it the string
        // would end there and the capacity bytes would be lost.
        seeds.push_back(std::string("\x00\x01", 2) + EncodeLzss(data));
        seeds.push_back(std::string("\x00\x40", 2) + EncodeLzss(data, LzssMode::LiteralOnly));
    }
    return seeds;
}

Seeds ContainerSeeds() {
    GameBuilder game;
    game.SetBlobs("blob one", "blob two");
    // Two containers differ in encoder mode and digit form, sixteen 0xFF bytes stand for input no
    // builder made, and the system file carries the two blobs set above.
    return {BuildContainer(TextLike()),
            BuildContainer(PictureLike(), LzssMode::LiteralOnly, DigitForm::NoDigitLead),
            std::string(16, '\xFF'), game.SystemFile()};
}

Seeds IndexSeeds() {
    ArchiveBuilder archive;
    // One 40-byte entry per letter, packed or plain as the game builder decides for that category.
    // The letter g is left out here because it is added below as a bare record with no data
    // passed.
    for (char c : std::string("abcdefhijklmnopqtuv")) archive.Add(c, std::string(40, c), GameBuilder::IsPackedCategory(c), 0);
    IndexRecord g;
    g.category = 'g';
    archive.AddRecord(g);
    ArchiveBuilder patches;
    patches.AddPatch('b', 0, "patch", true);
    patches.AddPatch('j', 0, "voice", false);
    // The last seed keeps at most the first 40 bytes of the index, so a reader meets its end
    // early.
    return {archive.Index(), patches.Index(), archive.Index().substr(0, 40)};
}

Seeds SystemSettingsSeeds() {
    std::vector<std::pair<std::string, int32_t>> keys;
    // The value follows the key's length: one letter gives 150, two give 300, which no longer fits
    // a byte.
    for (const std::string_view key : kSystemSettingKeys) keys.emplace_back(std::string(key), int32_t(key.size() * 150));
    // One negative value joins the positive ones. This needs at least two keys in the list.
    keys[1].second = -1;
    return {EncodeSettingsText(keys), std::string("\x01W:\x05\xFA\x07\xC9", 7)};
}

Seeds RecordSeeds() {
    // The last seed puts the number 100 before just five bytes, so a reader that takes it for a
    // length runs out of input.
    return {BuildRecordStream({ScriptLine::Raw("\x01\x00\x02\x00"), ScriptLine::Text("text", 0x5C),
                               ScriptLine::Raw(std::string(1100, 'r'))}),
            std::string("\x00\x00\x00\x00S", 5), Int32Bytes(100) + "short"};
}

Seeds ScriptLineSeeds() {
    // One line each: the line's bytes as the executive reads them.
    ScriptAssembler as;
    Seeds seeds;
    for (const char* source : {"Let $g1 5", "Add $g1 $g2", "ifx \"V1 == 3 && V2 < 4\"\nend",
                               "Wait 100", "CallScript 1", "slot 0 1 1 0 2 1", "ShowPicture 0 0 0 0",
                               "> テキスト"}) {
        // Each source is assembled by itself and its first line alone is kept. The ifx source
        // therefore brings its own end, whose line is dropped; a source that gives no lines adds
        // no seed.
        std::vector<ScriptLine> lines = as.Assemble(source);
        if (!lines.empty()) seeds.push_back(lines[0].bytes);
    }
    return seeds;
}

Seeds TextRecordSeeds() {
    // Four option bytes, then a record's masked text.
    const std::string options("\x01\x5C\x00\x01", 4);
    Seeds seeds;
    // The texts are masked with 0x5C, the same value as the second option byte, so the two must be
    // changed together.
    for (const char* text : {"こんにちは、世界。", "A line\nand the next", "ruby and values"})
        seeds.push_back(options + MaskRecordText(Sjis(text), 0x5C));
    return seeds;
}

Seeds SlotFormatSeeds() {
    // The same bytes go through all three readers: a slot definition, a frame program and a
    // frame-list animation each.
    SlotDefinitionSpec slot;
    // Each seed is well formed for one of the readers and foreign input to the other two.
    slot.pictures = {0, 1, 2};
    slot.programs = {0};
    slot.poses = {{10, 20, 1, 0}, {300, 20, 2, 1}};
    FrameProgramSpec program;
    program.base_picture = 0;
    // The three rows together use seven kinds of record: show, repeat, wait, random wait, random
    // show, jump and stop.
    program.rows = {{ShowRecord(1, 100), ShowRecord(2, 100), RepeatRecord(-2, 3), WaitRecord(50)},
                    {RandomWaitRecord(100, 400), RandomShowRecord(3, 20, 60), JumpRecord(-2)},
                    {StopRecord(4)}};
    program.rest_picture = 5;
    program.end_picture = 6;
    return {BuildSlotDefinition(slot), BuildFrameProgram(program),
            BuildFrameListAnimation({{7, 300}, {8, 300}, {9, 120}})};
}

Seeds TimelineSeeds() {
    TimelineSpec slide;
    slide.total_time = 300;
    // The first entry shifts its fourth value by one per row and the second its fifth. The 300 in
    // the second entry lies above 255, the largest value a byte holds.
    for (int32_t r = 0; r < 30; ++r) slide.rows.push_back({r, {{0, 1, 255, r, 20, 0, 0}, {1, 3, 300, 5, r, 2, 1}}});
    slide.closing = {{0, 2, 1, 0, 1}, {1, 1, 0, 1, 1}};
    const std::string whole = BuildTimeline(slide);
    return {whole, whole.substr(0, whole.size() / 3), BuildTimeline({0, {}, {{0, 1, 0, 2, 0}}})};
}

Seeds GlobalSaveSeeds() {
    GlobalSaveContents c;
    c.version = 1;
    c.start_counter = 3;
    // The middle list is empty on purpose of coverage: a list of no flags sits between two that
    // have some.
    c.read_flags = {{1, 0, 1}, {}, {1}};
    c.global_variables = std::vector<int32_t>(21, 7);
    c.settings = DefaultGlobalSaveSettings();
    const std::string full = BuildGlobalSave(c);
    // One cut falls near the start and one 100 bytes before the end. The second needs a save of at
    // least 100 bytes; with less, the subtraction would wrap and substr would keep the whole
    // string.
    return {full, full.substr(0, 63), full.substr(0, full.size() - 100)};
}

// Three targets draw on these seeds: slot_scan and save_file directly, save_restore as the start
// of its own list. A change here reaches them all.
Seeds SaveFileSeeds() {
    SaveFileContents c;
    c.version = 1;
    c.thumbnail = std::string(40 * 25 * 3, '\0');
    c.title = Sjis("第一章");
    c.description = Sjis("《選択肢》「はい」") + "\xFE\xFE";
    // Two little-endian int32 values, 1 and 4, then four bytes: twelve in all, given explicitly
    // because of the zeros inside.
    c.blocks[3] = std::string("\x01\0\0\0\x04\0\0\0abc\xFE", 12);
    c.blocks[5] = std::string(44, '\x01');
    c.blocks[7] = std::string(44, '\x02');
    const std::string full = BuildSaveFile(c);
    // Patches of the image the target composes itself ('P', then a 16-bit offset and an
    // int32 each): none, and one near the end of the executive block.
    const std::string patched = std::string("P\x40\x00\x01\x00\x00\x00", 7);
    return {full, full.substr(0, full.size() / 2), "P", patched};
}

// Pictures at the sizes that matter: the small forms, and a PNG header announcing far
// more than the picture limit (16384 x 32767, one-bit grey, tRNS, interlaced).
Seeds PictureSeeds() {
    Seeds seeds = PictureFuzzSeeds();
    // At four bytes a pixel this size would need 2,147,418,112 bytes, just below the int32 limit.
    seeds.push_back(BuildPngPictureEntry(EncodeBlankPng(16384, 32767, 1, 0, true, true)));
    seeds.push_back(BuildPngPictureEntry(EncodeBlankPng(640, 480, 8, 6, true, false)));
    return seeds;
}

// Slot formats with a long frame program: hundreds of rows of a show repeated a million
// times.
Seeds LongSlotFormatSeeds() {
    Seeds seeds = SlotFormatSeeds();
    FrameProgramSpec program;
    program.rest_picture = 1;
    // Only 1200 records, yet expanding the repeats would mean 600 million shows.
    for (int row = 0; row < 600; ++row) program.rows.push_back({ShowRecord(1, 16), RepeatRecord(-2, 1000000)});
    seeds.push_back(BuildFrameProgram(program));
    return seeds;
}

Seeds SystemImageSeeds() {
    // Nine pixels make 27 bytes a row, which BMP pads to 28, so the padding is exercised.
    const RgbaImage image = MakeNoiseImage(9, 6, 3, false);
    // Twenty pixels of twenty different colours fit a GIF palette of 256. Alpha is zero where x +
    // y divides by three, and the image is used twice to make two frames.
    RgbaImage few(5, 4);
    for (int32_t y = 0; y < 4; ++y)
        for (int32_t x = 0; x < 5; ++x) few.Set(x, y, uint8_t(x * 50), uint8_t(y * 60), 9, (x + y) % 3 ? 255 : 0);
    return {BuildSystemPictureEntry(EncodeBmp24(image)), BuildSystemPictureEntry(EncodeGif({few, few})),
            BuildSystemPictureEntry(EncodeGifOnCanvas(300, 200))};
}

// The slot byte first, then the entry: a masked Ogg Vorbis, a PCM WAVE.
Seeds AudioSeeds() {
    const std::vector<int16_t> sine = AudioBuilder::Sine(2205, 2, 22050, 440, 8000);
    return {std::string(1, '\1') + AudioBuilder::MaskOgg(AudioBuilder::OggVorbisFile(sine, 2, 22050)),
            std::string(1, '\0') + AudioBuilder::WaveFile(std::vector<int16_t>(300, 1200), 1, 11025)};
}

// Save files of the fuzz game itself, made by playing it, so that every block restores.
Seeds SaveRestoreSeeds() {
    Seeds seeds = SaveFileSeeds();
    for (int passes : {3, 12}) {
        // A fresh game is played for each pass count, so the two saves come from different points
        // of play.
        FuzzGameRun run(passes);
        MainExecutive& ex = run.app->Executive();
        // The image must be composed first, since the write below is given nothing but a path. The
        // file is read back before it is removed, and a failed write merely leaves that seed out.
        ex.ComposeSaveImage();
        const std::string path = ex.SaveSlotPath(9);
        if (ex.WriteSaveImageFile(path)) seeds.push_back(ReadWholeFile(path));
        std::remove(path.c_str());
    }
    return seeds;
}

// Table and name-list entries laid out as the fuzz game's data files hold them.
Seeds ArchiveEntrySeeds() {
    std::string tables;
    // Nine int32 values in the machine's byte order, 36 bytes.
    for (int32_t v : {2, 3, 1, 2, 3, 4, 5, 6, 7}) tables += std::string(reinterpret_cast<const char*>(&v), 4);
    std::string names = "music01.ogg";
    // The terminator is added as a char; appending the literal "\0" would add nothing.
    names += '\0';
    names += "op.mpg";
    names += '\0';
    std::string both;
    while (both.size() < 4096) both += tables + names;
    return {both, tables, names};
}

Seeds ButtonSetSeeds() {
    ButtonSetSpec set;
    set.base_slot = 1;
    set.idle_slots = {2};
    set.idle_frames = {1};
    set.idle_poses = {0};
    ButtonSpec b;
    b.slot = 3, b.left = 10, b.top = 10, b.right = 50, b.bottom = 30;
    b.normal = {{1, 0}};
    b.hover = {{2, 0}, {3, 1}};
    b.pressed = {{4, 0}};
    b.auto_look = {{5, 2}};
    b.value = 1, b.default_flag = 1, b.hover_sound = 2;
    set.buttons = {b, b};
    set.extra_slots = {6, 7};
    set.cancel_value = 9;
    // Built before colour_picture is set, so this seed has the rectangles without that picture.
    // The second seed is built from the same set afterwards; moving this line down would make the
    // two alike.
    const std::string rects = BuildButtonSetDefinition(set);
    set.colour_picture = 0;
    RegionGroupSpec group;
    group.items = {{1, 2, 3}};
    group.header_picture = 7;
    group.groups = {{{{10, 5, 6}}, {40}, {{11, 0, 0}}, {{0, 0, 10, 10}}, {{12, 1, 1}}}};
    return {rects, BuildButtonSetDefinition(set), rects.substr(0, rects.size() / 2),
            BuildRegionGroupDefinition(group)};
}

Seeds MusicEntrySeeds() {
    // A mode byte, then the entry: short tracks, plain and looped, masked and not.
    const std::string ogg = AudioBuilder::OggVorbisFile(AudioBuilder::Sine(6000, 2, 8000, 400, 9000), 2, 8000);
    // The mode byte 0 needs an explicit length, while "\1" does not. The last seed's loop numbers
    // fall from 3000 to 100, where the one before rises from 1000 to 5000.
    return {std::string("\0", 1) + AudioBuilder::MusicEntry(ogg), "\1" + AudioBuilder::MusicEntry(ogg, 0, 0, 0, false),
            std::string("\0", 1) + AudioBuilder::MusicEntry(ogg, 1000, 5000, 100),
            "\1" + AudioBuilder::MusicEntry(ogg, 3000, 100, 0)};
}

Seeds WaveEntrySeeds() {
    const std::vector<int16_t> sine = AudioBuilder::Sine(1500, 1, 8000, 400, 9000);
    // The same 1500 samples go into all five seeds, so they differ by coding alone.
    return {AudioBuilder::WaveFile(sine, 1, 8000),
            AudioBuilder::CompressedWaveFile(sine, 1, 8000, AudioBuilder::WaveCodec::kImaAdpcm),
            AudioBuilder::CompressedWaveFile(sine, 1, 8000, AudioBuilder::WaveCodec::kMsAdpcm),
            AudioBuilder::CompressedWaveFile(sine, 1, 8000, AudioBuilder::WaveCodec::kMuLaw),
            AudioBuilder::MaskOgg(AudioBuilder::OggVorbisFile(sine, 1, 8000))};
}

// The map holds functions, not seeds, so nothing is built until main calls the chosen one. It is
// returned by reference because main compares iterators from separate calls, which must belong to
// one map.
const std::map<std::string, std::function<Seeds()>>& Table() {
    static const std::map<std::string, std::function<Seeds()>> table = {
        {"lzss", LzssSeeds},
        {"container", ContainerSeeds},
        {"index", IndexSeeds},
        {"system_settings", SystemSettingsSeeds},
        {"records", RecordSeeds},
        {"picture", PictureSeeds},
        {"system_image", SystemImageSeeds},
        {"audio", AudioSeeds},
        {"save_restore", SaveRestoreSeeds},
        {"slot_scan", SaveFileSeeds},
        {"archive_entries", ArchiveEntrySeeds},
        {"script_line", ScriptLineSeeds},
        {"text_records", TextRecordSeeds},
        {"slot_formats", LongSlotFormatSeeds},
        {"timeline", TimelineSeeds},
        {"global_save", GlobalSaveSeeds},
        {"save_file", SaveFileSeeds},
        {"button_sets", ButtonSetSeeds},
        {"music_entry", MusicEntrySeeds},
        {"wave_entry", WaveEntrySeeds},
    };
    return table;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make-fuzz-corpus <short-name> <dir>\n");
        return 2;
    }
    const std::string name = argv[1];
    const std::filesystem::path dir = argv[2];
    std::filesystem::create_directories(dir);
    auto it = Table().find(name);
    // The folder already exists by now, and a name without seeds counts as success.
    if (it == Table().end()) {
        std::fprintf(stderr, "make-fuzz-corpus: no seeds for %s\n", name.c_str());
        return 0;
    }
    Seeds seeds = it->second();
    for (size_t k = 0; k < seeds.size(); ++k) {
        // Binary mode keeps newline bytes unchanged on Windows. Files of the same number are
        // overwritten, but higher numbers from an earlier run stay.
        std::ofstream out(dir / ("seed-" + std::to_string(k)), std::ios::binary | std::ios::trunc);
        out.write(seeds[k].data(), std::streamsize(seeds[k].size()));
        // A file that could not be opened also ends here, as its stream is already in a failed
        // state.
        if (!out) return 1;
    }
    return 0;
}
