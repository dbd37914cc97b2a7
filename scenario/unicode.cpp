#include "scenario/unicode.h"

#include <iconv.h>

#include <cerrno>
#include <stdexcept>

namespace mirvol {

namespace {

// One iconv conversion of a whole text.  Input that cannot be converted is
// replaced by `replacement` and skipped one byte at a time.
std::string Convert(const char* to, const char* from, std::string_view in,
                    std::string_view replacement) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("iconv_open failed");
    std::string out;
    out.reserve(in.size() * 2);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char buf[512];
    while (srcLeft > 0) {
        char* dst = buf;
        size_t dstLeft = sizeof buf;
        const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buf, static_cast<size_t>(dst - buf));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            // EILSEQ or EINVAL: skip one byte of the input.
            out.append(replacement);
            ++src;
            --srcLeft;
            if (from[0] == 'U') {  // skip the rest of a UTF-8 sequence
                while (srcLeft > 0 && (static_cast<unsigned char>(*src) & 0xC0) == 0x80) {
                    ++src;
                    --srcLeft;
                }
            }
        }
    }
    iconv_close(cd);
    return out;
}

}  // namespace

std::string Utf8FromWin(std::string_view win) {
    return Convert("UTF-8", "CP1251", win, "\xEF\xBF\xBD");
}

std::string WinFromUtf8(std::string_view utf8) {
    return Convert("CP1251", "UTF-8", utf8, "?");
}

}  // namespace mirvol
