// GBK decoding through iconv, with every byte pair's result remembered: the same few texts are
// drawn every frame, and an iconv call per character would cost more than drawing it.
#include "platform/gdi/text_gbk.h"

#include <array>
#include <iconv.h>

namespace gdi {
namespace {

constexpr uint32_t unknown = 0;          // not looked up yet
constexpr uint32_t invalid = 0xFFFFFFFF; // not a GBK character

// Converts one character's bytes to a code point, or invalid.
uint32_t Convert(const char* bytes, size_t size) {
    static iconv_t converter = iconv_open("UTF-32LE", "GBK");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return invalid;
    }
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    unsigned char out[8];
    char* in = const_cast<char*>(bytes);
    size_t inLeft = size;
    char* outCursor = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    if (iconv(converter, &in, &inLeft, &outCursor, &outLeft) == static_cast<size_t>(-1) ||
        inLeft != 0 || sizeof out - outLeft != 4) {
        return invalid;
    }
    uint32_t code = out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
    return code == unknown ? invalid : code;
}

// Lead bytes 0x81..0xFE, trail bytes 0x40..0xFE; single high bytes get their own row.
std::array<uint32_t, 256 * 256>& PairTable() {
    static std::array<uint32_t, 256 * 256> table{};
    return table;
}

uint32_t Lookup(const unsigned char* bytes, size_t size) {
    size_t key = size == 1 ? bytes[0] : (static_cast<size_t>(bytes[0]) << 8) | bytes[1];
    uint32_t& cached = PairTable()[key];
    if (cached == unknown) {
        cached = Convert(reinterpret_cast<const char*>(bytes), size);
    }
    return cached;
}

// The characters of count bytes; in place of each byte that begins none, invalidMark if it is
// not 0.
void Decode(const char* text, size_t count, uint32_t invalidMark,
            std::vector<uint32_t>* codePoints) {
    codePoints->clear();
    if (text == nullptr) {
        return;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    size_t i = 0;
    while (i < count) {
        unsigned char lead = bytes[i];
        if (lead < 0x80) {
            codePoints->push_back(lead);
            ++i;
            continue;
        }
        bool isLead = lead >= 0x81 && lead <= 0xFE;
        // 0x80 and 0xFF stand alone in code page 936's extensions, if iconv knows them.
        uint32_t code = !isLead         ? Lookup(bytes + i, 1)
                        : i + 1 < count ? Lookup(bytes + i, 2)
                                        : invalid;
        if (code != invalid) {
            codePoints->push_back(code);
            i += isLead ? 2 : 1;
            continue;
        }
        if (invalidMark != 0) {
            codePoints->push_back(invalidMark);
        }
        ++i;
    }
}

} // namespace

void DecodeGbk(const char* text, int count, std::vector<uint32_t>* codePoints) {
    Decode(text, count > 0 ? static_cast<size_t>(count) : 0, 0, codePoints);
}

std::string GbkToUtf8(std::string_view gbk, InvalidGbk invalid) {
    std::vector<uint32_t> codes;
    Decode(gbk.data(), gbk.size(), invalid == InvalidGbk::shownAsQuestionMark ? '?' : 0, &codes);
    std::string utf8;
    for (uint32_t c : codes) {
        AppendUtf8(c, &utf8);
    }
    return utf8;
}

void AppendUtf8(uint32_t c, std::string* utf8) {
    if (c < 0x80) {
        *utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        *utf8 += static_cast<char>(0xC0 | (c >> 6));
        *utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *utf8 += static_cast<char>(0xE0 | (c >> 12));
        *utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *utf8 += static_cast<char>(0xF0 | (c >> 18));
        *utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
}

} // namespace gdi
