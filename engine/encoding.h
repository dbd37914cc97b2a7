// The encoded scenario format, written by the encoder and read by the loader.
//
// An encoded file is "ESC" and then the scenario's bytes, each raised by a
// running counter (modulo 256).  The counter is kEncodingSeed on the first
// byte after the header and grows by kEncodingStep after every byte; the step
// is odd, so the counter takes every value in turn.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mirvol {

constexpr std::string_view kEncodedHeader = "ESC";
constexpr std::uint8_t kEncodingSeed = 0x4D;
constexpr std::uint8_t kEncodingStep = 0x0B;

// The counter for the byte `offset` bytes behind the header.
constexpr std::uint8_t EncodingCounterAt(std::uintmax_t offset) {
    return static_cast<std::uint8_t>(kEncodingSeed + (offset % 256) * kEncodingStep);
}

// One pass over an encoded body, byte by byte, in either direction.
class EncodingCounter {
public:
    explicit EncodingCounter(std::uint8_t counter = kEncodingSeed) : counter_(counter) {}

    char Encode(char plain) { return Shift(plain, +1); }
    char Decode(char coded) { return Shift(coded, -1); }

private:
    char Shift(char c, int direction) {
        const auto shifted = static_cast<std::uint8_t>(static_cast<std::uint8_t>(c) +
                                                       direction * counter_);
        counter_ = static_cast<std::uint8_t>(counter_ + kEncodingStep);
        return static_cast<char>(shifted);
    }

    std::uint8_t counter_;  // the counter for the next byte
};

// Whether `bytes` begin with the header.
constexpr bool IsEncoded(std::string_view bytes) { return bytes.starts_with(kEncodedHeader); }

// The header and `plain` encoded; and back: the plain bytes of an encoded
// file's whole content (header included), or `bytes` as they are when they
// are not encoded.
std::string EncodeBytes(std::string_view plain);
std::string DecodeBytes(std::string_view bytes);

}  // namespace mirvol
