// GBK text for the software GDI: byte strings split into characters and decoded to Unicode.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace gdi {

// Called by TextOutA: the characters of count GBK bytes, as Unicode code points. A lead byte
// without its trail byte (a count that splits a character) and byte pairs that are not GBK are
// left out, so whatever is valid is still drawn.
void DecodeGbk(const char* bytes, int count, std::vector<uint32_t>* codePoints);

// What GbkToUtf8 makes of a byte that begins no GBK character (a lead byte whose pair is not
// GBK, or that the text ends after): left out, or shown as '?' in its place. Either way the
// next byte starts afresh.
enum class InvalidGbk { leftOut, shownAsQuestionMark };

// GBK to UTF-8. Called by the font lookup for face names (invalid bytes left out), by the trace
// for the texts and names it shows, and by the SDL host for the window caption (both with '?').
std::string GbkToUtf8(std::string_view gbk, InvalidGbk invalid = InvalidGbk::leftOut);

// One Unicode code point in UTF-8 at the end of utf8; also called by the browser host for the
// signs' texts it hands the page.
void AppendUtf8(uint32_t codePoint, std::string* utf8);

} // namespace gdi
