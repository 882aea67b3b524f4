// Encoding helpers of the setup file: which strings XML carries as they are,
// base64 in bulk, plain decimal integers, the checksum, and how values are
// quoted in the reader's reasons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace krn_setup_text
{

// True when s is UTF-8 made only of characters that XML 1.0 can carry. Other
// text is written base64-encoded so that every string survives a round trip.
bool is_xml_text(std::string_view s);

// The code point of the UTF-8 sequence at p (which must be before end) and its length in bytes;
// 0 for a sequence that is not well-formed UTF-8 (overlong, a surrogate, past U+10FFFF, cut).
int utf8_next(const unsigned char* p, const unsigned char* end, uint32_t* cp);

bool is_space(char c);
std::string_view trimmed(std::string_view s);

// Decimal integer: an optional '-' and up to 18 digits, nothing else.
bool parse_integer(std::string_view text, long long* out);

// A value as a reason shows it: in quotes, cut after 60 bytes.
std::string quoted(std::string_view s);

size_t base64_length(size_t bytes);
// Writes base64_length(size) characters ('=' padded) to out.
void encode_base64(const unsigned char* data, size_t size, char* out);
// Size the strict (unwrapped, padded) encoding text decodes to; -1 when its length cannot be one.
long long base64_decoded_size(std::string_view text);
// Decodes exactly `size` bytes (base64_decoded_size of the text) into out. False on a bad character.
bool decode_base64(std::string_view text, unsigned char* out, size_t size);

// CRC-32 (the polynomial of zip and PNG).
uint32_t crc32(const char* data, size_t size);

}  // namespace krn_setup_text
