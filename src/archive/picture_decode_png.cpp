// PNG pictures ('c'), decoded with libpng from memory. Every PNG form is turned into 8-bit
// B, G, R or B, G, R, A rows by libpng's transforms (palette, grey, 16-bit, transparency
// chunk, interlace).
//
// libpng reports errors by longjmp. The calls into libpng are made from small C-style
// functions that own no C++ objects, each with its own setjmp; they return false with
// the message, and the C++ caller throws after they have returned, so no exception ever
// passes through libpng and no destructor is skipped by a longjmp.
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "archive/picture.h"
#include "archive/script_exception.h"
#include "platform/cp932.h"

namespace {

struct PngJob {
    // Input block.
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t pos = 0;
    // libpng state.
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_infop end_info = nullptr;
    char message[256] = {};
    // Header, after the transforms.
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int source_bit_depth = 0;
    int source_channels = 0;
    int channels = 0;
    int passes = 1;
    size_t row_bytes = 0;
    // Rows: row y of the PNG (top first) is read into rows[y]; or, when `row_done` is
    // set (a single pass), every row into rows[0], after which row_done(context, y) runs.
    png_bytep* rows = nullptr;
    void (*row_done)(void* context, png_uint_32 y) = nullptr;
    void* context = nullptr;
};

void OnPngError(png_structp png, png_const_charp text) {
    auto* job = static_cast<PngJob*>(png_get_error_ptr(png));
    std::snprintf(job->message, sizeof job->message, "%s", text ? text : "libpng error");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void ReadFromMemory(png_structp png, png_bytep out, size_t n) {
    auto* job = static_cast<PngJob*>(png_get_io_ptr(png));
    if (n > job->size - job->pos) png_error(png, "png_mem_read_func failed");
    std::memcpy(out, job->data + job->pos, n);
    job->pos += n;
}

// Creates the read structures, reads the header and sets up the transforms.
bool PngReadHeader(PngJob* job) {
    job->png = png_create_read_struct(PNG_LIBPNG_VER_STRING, job, OnPngError, OnPngWarning);
    if (!job->png) {
        std::snprintf(job->message, sizeof job->message, "png_create_read_struct failed");
        return false;
    }
    if (setjmp(png_jmpbuf(job->png))) return false;
    job->info = png_create_info_struct(job->png);
    job->end_info = png_create_info_struct(job->png);
    if (!job->info || !job->end_info) png_error(job->png, "png_create_info_struct failed");
    png_set_read_fn(job->png, job, ReadFromMemory);
    png_read_info(job->png, job->info);

    png_uint_32 w = 0, h = 0;
    int bit_depth = 0, color_type = 0;
    png_get_IHDR(job->png, job->info, &w, &h, &bit_depth, &color_type, nullptr, nullptr, nullptr);
    job->source_bit_depth = bit_depth;
    job->source_channels = png_get_channels(job->png, job->info);
    if (color_type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(job->png);
    if (color_type == PNG_COLOR_TYPE_GRAY && bit_depth < 8) png_set_expand_gray_1_2_4_to_8(job->png);
    if (png_get_valid(job->png, job->info, PNG_INFO_tRNS)) png_set_tRNS_to_alpha(job->png);
    if (bit_depth == 16) png_set_scale_16(job->png);
    if (color_type == PNG_COLOR_TYPE_GRAY || color_type == PNG_COLOR_TYPE_GRAY_ALPHA) {
        png_set_gray_to_rgb(job->png);
    }
    png_set_bgr(job->png);
    job->passes = png_set_interlace_handling(job->png);
    png_read_update_info(job->png, job->info);

    job->width = png_get_image_width(job->png, job->info);
    job->height = png_get_image_height(job->png, job->info);
    job->channels = png_get_channels(job->png, job->info);
    job->row_bytes = png_get_rowbytes(job->png, job->info);
    if (png_get_bit_depth(job->png, job->info) != 8 ||
        (job->channels != 3 && job->channels != 4) ||
        job->row_bytes != size_t(job->width) * size_t(job->channels)) {
        png_error(job->png, "unsupported PNG form");
    }
    return true;
}

// Reads every row of every pass into job->rows, then the end of the file.
bool PngReadRows(PngJob* job) {
    if (setjmp(png_jmpbuf(job->png))) return false;
    if (job->row_done) {
        for (png_uint_32 y = 0; y < job->height; ++y) {
            png_read_row(job->png, job->rows[0], nullptr);
            job->row_done(job->context, y);
        }
    } else {
        for (int pass = 0; pass < job->passes; ++pass) {
            for (png_uint_32 y = 0; y < job->height; ++y) png_read_row(job->png, job->rows[y], nullptr);
        }
    }
    png_read_end(job->png, job->end_info);
    return true;
}

// Destroys the libpng structures when the decode leaves, by any path.
class PngGuard {
public:
    explicit PngGuard(PngJob& job) : job_(job) {}
    ~PngGuard() {
        if (job_.png) png_destroy_read_struct(&job_.png, &job_.info, &job_.end_info);
    }
    PngGuard(const PngGuard&) = delete;
    PngGuard& operator=(const PngGuard&) = delete;

private:
    PngJob& job_;
};

[[noreturn]] void FailSize(uint64_t w, uint64_t h) {
    static const std::string kText = Sjis("画像の大きさが不正です (%llu x %llu)");
    throw FormatScriptException(kText.c_str(), static_cast<unsigned long long>(w),
                                static_cast<unsigned long long>(h));
}

uint32_t ReadBigEndian32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Splits one B G R A row into the colour plane, both masks and the alpha plane.
void SplitRgbaRow(const uint8_t* __restrict src, size_t w, uint8_t* __restrict color,
                  uint8_t* __restrict draw, uint8_t* __restrict blend, uint8_t* __restrict alpha) {
    for (size_t i = 0; i < w; ++i) {
        const uint8_t a = src[i * 4 + 3];
        color[i * 3 + 0] = src[i * 4 + 0];
        color[i * 3 + 1] = src[i * 4 + 1];
        color[i * 3 + 2] = src[i * 4 + 2];
        draw[i] = a != 0;
        blend[i] = a != 255;
        alpha[i * 3 + 0] = a;
        alpha[i * 3 + 1] = a;
        alpha[i * 3 + 2] = a;
    }
}

// Where the rows of an RGBA picture go: PNG row y (top first) is memory row h - 1 - y.
struct RgbaTarget {
    const uint8_t* row = nullptr;
    size_t width = 0;
    size_t height = 0;
    uint8_t* color = nullptr;
    uint8_t* draw = nullptr;
    uint8_t* blend = nullptr;
    uint8_t* alpha = nullptr;
};

void SplitRgbaImageRow(const RgbaTarget& t, const uint8_t* src, png_uint_32 y) {
    const size_t at = (t.height - 1 - size_t(y)) * t.width;
    SplitRgbaRow(src, t.width, t.color + at * 3, t.draw + at, t.blend + at, t.alpha + at * 3);
}

void SplitRgbaRowDone(void* context, png_uint_32 y) {
    const auto* t = static_cast<const RgbaTarget*>(context);
    SplitRgbaImageRow(*t, t->row, y);
}

}  // namespace

void CPicture::DecodePng(const uint8_t* data, size_t length) {
    PngJob job;
    // A size beyond the entry is cut to the bytes present: reading on ends in libpng's
    // read error, never past the entry.
    if (length >= 5) {
        job.data = data + 5;
        job.size = ReadBigEndian32(data + 1);
        if (job.size > length - 5) job.size = length - 5;
    }
    PngGuard guard(job);
    if (!PngReadHeader(&job)) throw ScriptException(job.message);

    // Deflate expands at most 1032-fold, so the pixels of the file cannot take more
    // than about 1032 bytes per byte of the entry; larger headers are damaged data and
    // are refused before the planes are allocated.
    const uint64_t w = job.width;
    const uint64_t h = job.height;
    const uint64_t source_bytes = w * h * uint64_t(job.source_channels) *
                                  uint64_t(job.source_bit_depth) / 8;
    const bool rgba = job.channels == 4;
    // The picture limit counts the planes and, for an interlaced RGBA file, the whole
    // image the passes fill before it is split.
    CheckSize(int64_t(w), int64_t(h), rgba ? 7 : 3);
    if (rgba && job.passes > 1) CheckSize(int64_t(w), int64_t(h), 7, int64_t(w * h * 4));
    if (w == 0 || h == 0 || source_bytes > uint64_t(job.size) * 1032 + 4096) FailSize(w, h);

    Allocate(int32_t(w), int32_t(h), rgba ? 7 : 3);
    if (!rgba) {
        // Rows go straight into the colour plane, the first (top) row to the last memory row.
        std::vector<png_bytep> rows(h);
        for (uint64_t row = 0; row < h; ++row) rows[row] = ColorRow(int32_t(h - 1 - row));
        job.rows = rows.data();
        if (!PngReadRows(&job)) throw ScriptException(job.message);
        std::memset(draw_mask.Data(), 1, size_t(mask_size));
        std::memset(blend_mask.Data(), 1, size_t(mask_size));
        return;
    }

    RgbaTarget target{nullptr, size_t(w), size_t(h), color.Data(), draw_mask.Data(),
                      blend_mask.Data(), alpha.Data()};
    if (job.passes == 1) {
        // One row buffer, split into the planes as each row arrives.
        std::vector<uint8_t> row(size_t(w) * 4);
        png_bytep first = row.data();
        target.row = row.data();
        job.rows = &first;
        job.row_done = SplitRgbaRowDone;
        job.context = &target;
        if (!PngReadRows(&job)) throw ScriptException(job.message);
        return;
    }
    // Interlaced: the passes fill the whole image before it can be split.
    std::vector<uint8_t> image(size_t(w * h * 4));
    std::vector<png_bytep> rows(h);
    for (uint64_t row = 0; row < h; ++row) rows[row] = image.data() + row * w * 4;
    job.rows = rows.data();
    if (!PngReadRows(&job)) throw ScriptException(job.message);
    for (uint64_t row = 0; row < h; ++row) SplitRgbaImageRow(target, rows[row], png_uint_32(row));
}
