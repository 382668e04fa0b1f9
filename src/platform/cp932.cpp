/*
 * Converts text both ways between CP932 and UTF-8 through one iconv loop that carries on past bad
 * bytes. If iconv offers no such converter, the input comes back unconverted.
 */
#include "platform/cp932.h"

#include <iconv.h>

#include <cerrno>

namespace {

std::string Convert(std::string_view in, const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    // iconv_open answers (iconv_t)-1 on failure.
    if (cd == iconv_t(-1)) return std::string(in);  // NOLINT(performance-no-int-to-ptr)
    std::string out;
    // Three input bytes get 3 * 4 + 16 = 28 bytes of room; the 16 keeps the buffer non-empty for
    // empty input.
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t src_left = in.size();
    char* dst = out.data();
    size_t dst_left = out.size();
    while (src_left > 0) {
        size_t r = iconv(cd, &src, &src_left, &dst, &dst_left);
        if (r != size_t(-1)) break;
        if (errno == E2BIG) {
            // Resizing may move the storage, so dst is rebuilt from the count of bytes written;
            // src already stands past what was converted.
            size_t used = size_t(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
            continue;
        }
        // An invalid or truncated sequence: one '?' for one source byte.
        if (dst_left == 0) {
            size_t used = size_t(dst - out.data());
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dst_left = out.size() - used;
        }
        *dst++ = '?';
        --dst_left;
        ++src;
        --src_left;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    // Cuts off the unused room, leaving just the bytes written.
    out.resize(size_t(dst - out.data()));
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view sjis) { return Convert(sjis, "UTF-8", "CP932"); }
std::string Utf8ToCp932(std::string_view utf8) { return Convert(utf8, "CP932", "UTF-8"); }
