// Build tool: renders, with the native fonts, every glyph the game can draw into the font table
// source that the browser build carries (font_table.h), so that its text is the native text.
//
// The game's texts are fixed, and its formatted lines (scores, ratio, time) use ASCII: each font
// the screens create gets the characters of the texts drawn in it, and printable ASCII where a
// formatted line is drawn in it. A character of the texts (screens/texts.txt) that no font here
// draws stops the build.
#include "platform/gdi/font_freetype.h"
#include "platform/gdi/font_table.h"
#include "platform/gdi/text_gbk.h"
#include "screens/surface.h"
#include "screens/text_characters.h"

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

struct FontUse {
    const char* gbkFace;
    int height;
    std::vector<const char*> texts; // GBK
    bool formattedLines;
};

std::vector<FontUse> FontUses() {
    return {
        // The small font: the title's rules, credit, cheat list and prompt, the miss message,
        // the lose screen's hint and the score line.
        {regularScriptFace,
         smallFontHeight,
         {missText, authorName, ruleLine1, ruleLine2, ruleLine3, ruleLine4, ruleLine5, ruleLine6,
          cheatList, startPrompt, loseHint},
         true},
        {clericalScriptFace, titleGlyphFontHeight, {glyphHit, glyphBrick, glyphBlock}, false},
        {clericalScriptFace, endCaptionFontHeight, {winCaption, loseCaption}, false},
        // The win screen's ratio line.
        {clericalScriptFace, endDetailFontHeight, {}, true},
    };
}

// Each character of UTF-8 text beyond ASCII, as its bytes.
std::set<std::string> CharactersBeyondAscii(const std::string& utf8) {
    std::set<std::string> characters;
    for (size_t at = 0; at < utf8.size();) {
        size_t end = at + 1;
        while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) {
            ++end;
        }
        if (static_cast<unsigned char>(utf8[at]) >= 0x80) {
            characters.insert(utf8.substr(at, end - at));
        }
        at = end;
    }
    return characters;
}

// False, with the first character named, when a character of the game's texts is in no text
// of FontUses: a text added to the game but not here.
bool DrawsEveryCharacter(const std::vector<FontUse>& uses) {
    std::set<std::string> drawn;
    for (const FontUse& use : uses) {
        for (const char* text : use.texts) {
            drawn.merge(CharactersBeyondAscii(gdi::GbkToUtf8(text)));
        }
    }
    for (const std::string& character : CharactersBeyondAscii(textCharacters)) {
        if (drawn.count(character) == 0) {
            fprintf(stderr,
                    "vod_make_font_table: no font draws the texts' \"%s\": add its text "
                    "to FontUses\n",
                    character.c_str());
            return false;
        }
    }
    return true;
}

std::string CString(const char* bytes) {
    std::string out = "\"";
    for (const char* c = bytes; *c != '\0'; ++c) {
        char escaped[8];
        snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(*c));
        out += escaped;
    }
    return out + "\"";
}

// Bytes as a C array body, 24 to a line.
void WriteBytes(FILE* out, const std::vector<uint8_t>& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) {
        fprintf(out, "%u,%s", bytes[i], i % 24 == 23 ? "\n" : "");
    }
    fprintf(out, "\n");
}

} // namespace

// The font files the table was drawn from, each with the characters drawn in it: what the page
// subsets them to, for drawing the same faces at its other sizes.
struct FontFile {
    std::string family;
    std::set<uint32_t> codes;
};

// Writes "FAMILY<tab>FILE<tab>INDEX<tab>U+XXXX,U+YYYY..." a line; false when it cannot.
bool WriteFontFiles(const char* path,
                    const std::map<std::pair<std::string, int>, FontFile>& files) {
    FILE* out = fopen(path, "w");
    if (out == nullptr) {
        perror(path);
        return false;
    }
    for (const auto& [where, file] : files) {
        fprintf(out, "%s\t%s\t%d\t", file.family.c_str(), where.first.c_str(), where.second);
        const char* separator = "";
        for (uint32_t code : file.codes) {
            fprintf(out, "%sU+%04X", separator, code);
            separator = ",";
        }
        fprintf(out, "\n");
    }
    bool written = fflush(out) == 0 && ferror(out) == 0;
    return fclose(out) == 0 && written;
}

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        fprintf(stderr, "usage: vod_make_font_table OUTPUT.cpp [FONT_FILES.txt]\n");
        return 2;
    }
    std::map<std::pair<std::string, int>, FontFile> fontFiles;
    std::vector<std::string> fontLines;
    std::vector<std::string> glyphLines;
    std::vector<uint8_t> coverage;
    int glyphCount = 0;
    const std::vector<FontUse> uses = FontUses();
    if (!DrawsEveryCharacter(uses)) {
        return 1;
    }
    for (const FontUse& use : uses) {
        std::set<uint32_t> codes;
        for (const char* text : use.texts) {
            std::vector<uint32_t> decoded;
            gdi::DecodeGbk(text, static_cast<int>(std::string(text).size()), &decoded);
            codes.insert(decoded.begin(), decoded.end());
        }
        if (use.formattedLines) {
            for (uint32_t code = 0x20; code < 0x7F; ++code) {
                codes.insert(code);
            }
        }
        gdi::SizedFont* font = gdi::OpenSizedFont(use.gbkFace, use.height);
        gdi::FaceChoice choice;
        if (!gdi::HasGlyphs(font) || !gdi::ChooseFace(use.gbkFace, &choice)) {
            fprintf(stderr, "vod_make_font_table: no font for the face %s\n",
                    gdi::GbkToUtf8(use.gbkFace).c_str());
            return 1;
        }
        FontFile& file = fontFiles[{choice.file, choice.index}];
        file.family = choice.family;
        file.codes.insert(codes.begin(), codes.end());
        int firstGlyph = glyphCount;
        for (uint32_t code : codes) {
            const gdi::Glyph& glyph = gdi::GlyphOf(font, code);
            char line[160];
            snprintf(line, sizeof line, "{0x%X, %d, %d, %d, %d, %d, %zu},", code, glyph.advance,
                     glyph.left, glyph.top, glyph.width, glyph.height, coverage.size());
            glyphLines.push_back(line);
            coverage.insert(coverage.end(), glyph.coverage.begin(), glyph.coverage.end());
            ++glyphCount;
        }
        char line[256];
        snprintf(line, sizeof line, "{%s, %d, %d, %d, true, \"%s\", %d, %d},",
                 CString(use.gbkFace).c_str(), use.height, gdi::CellHeight(font), gdi::Ascent(font),
                 choice.family.c_str(), firstGlyph, glyphCount - firstGlyph);
        fontLines.push_back(line);
    }

    FILE* out = fopen(argv[1], "w");
    if (out == nullptr) {
        perror(argv[1]);
        return 1;
    }
    fprintf(out,
            "// Generated by vod_make_font_table from the fonts of the machine that built it.\n");
    fprintf(out, "#include \"platform/gdi/font_table.h\"\n\nnamespace gdi {\n\n");
    fprintf(out, "extern const TableFont tableFonts[] = {\n");
    for (const std::string& line : fontLines) {
        fprintf(out, "%s\n", line.c_str());
    }
    fprintf(out, "};\nextern const int tableFontCount = %zu;\n\n", fontLines.size());
    fprintf(out, "extern const TableGlyph tableGlyphs[] = {\n");
    for (const std::string& line : glyphLines) {
        fprintf(out, "%s\n", line.c_str());
    }
    fprintf(out, "};\n\nextern const uint8_t tableCoverage[] = {\n");
    WriteBytes(out, coverage);
    fprintf(out, "0};\n\n} // namespace gdi\n");
    bool written = fflush(out) == 0 && ferror(out) == 0;
    written = fclose(out) == 0 && written;
    if (!written) {
        fprintf(stderr, "vod_make_font_table: cannot write %s\n", argv[1]);
        return 1;
    }
    if (argc == 3 && !WriteFontFiles(argv[2], fontFiles)) {
        fprintf(stderr, "vod_make_font_table: cannot write %s\n", argv[2]);
        return 1;
    }
    printf("vod_make_font_table: %d fonts, %d glyphs, %zu coverage bytes\n",
           static_cast<int>(fontLines.size()), glyphCount, coverage.size());
    return 0;
}
