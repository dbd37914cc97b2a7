/*
 * Encoding writes the header and then shifts each byte by a fresh counter. Decoding strips the
 * header and undoes each shift with the same counter sequence, so DecodeBytes(EncodeBytes(x))
 * gives back x.
 */
#include "engine/encoding.h"

namespace mirvol {

std::string EncodeBytes(std::string_view plain) {
    std::string out(kEncodedHeader);
    out.reserve(kEncodedHeader.size() + plain.size());
    EncodingCounter counter;
    for (const char c : plain) out += counter.Encode(c);
    return out;
}

std::string DecodeBytes(std::string_view bytes) {
    if (!IsEncoded(bytes)) return std::string(bytes);
    bytes.remove_prefix(kEncodedHeader.size());
    std::string out;
    out.reserve(bytes.size());
    EncodingCounter counter;
    for (const char c : bytes) out += counter.Decode(c);
    return out;
}

}  // namespace mirvol
