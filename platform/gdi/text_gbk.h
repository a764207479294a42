// GBK text for the software GDI: byte strings split into characters and decoded to Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

// Called by TextOutA: the characters of count GBK bytes, as Unicode code points. A lead byte
// without its trail byte (a count that splits a character) and byte pairs that are not GBK are
// left out, so whatever is valid is still drawn.
void DecodeGbk(const char* bytes, int count, std::vector<uint32_t>* codePoints);

// Called by the font lookup for face names: GBK to UTF-8, invalid bytes left out.
std::string GbkToUtf8(const std::string& gbk);

} // namespace gdi
