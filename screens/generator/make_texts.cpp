// Build tool: writes the game's texts (texts.txt, UTF-8) as the GBK byte strings the screens
// draw, and lists the characters beyond ASCII that the texts draw, for the font lookup.
//
//   vod_make_texts TEXTS.txt TEXTS_H CHARACTERS_H
//
// The format of TEXTS.txt is described at its top. A text that GBK cannot hold, or a line that
// is none of the kinds, stops the build with the line it is on.
#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

struct Text {
    int line = 0;
    std::string name;
    std::string utf8;
    std::string gbk;
    bool drawn = false; // a text the screens draw, not a face name
};

// What goes into the header, in the order of the source: comments, blank lines and texts.
struct Entry {
    std::string comment; // "//" lines and blank lines, as they are
    int text = -1;       // else the index of a text
};

std::string source = "texts.txt"; // for messages

bool Fail(int line, const std::string& why) {
    fprintf(stderr, "%s:%d: %s\n", source.c_str(), line, why.c_str());
    return false;
}

bool IsNameCharacter(char c, bool first) {
    return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
           (!first && c >= '0' && c <= '9');
}

// The bytes of one UTF-8 character starting at `at`: the lead byte and its continuation bytes.
size_t CharacterLength(const std::string& text, size_t at) {
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        ++end;
    }
    return end - at;
}

bool ToGbk(iconv_t converter, Text* text) {
    std::string& utf8 = text->utf8;
    std::vector<char> out(utf8.size() * 2 + 1);
    char* in = utf8.data();
    size_t inLeft = utf8.size();
    char* put = out.data();
    size_t outLeft = out.size();
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &in, &inLeft, &put, &outLeft) == static_cast<size_t>(-1)) {
        size_t at = static_cast<size_t>(in - utf8.data());
        std::string character = utf8.substr(at, CharacterLength(utf8, at));
        return Fail(text->line, errno == EILSEQ ? "\"" + character + "\" is not a GBK character"
                                                : "\"" + character + "\" is not whole UTF-8");
    }
    text->gbk.assign(out.data(), put);
    return true;
}

// One line of the source: a comment for the header, a text, or nothing.
bool ParseLine(const std::string& line, int number, std::vector<Text>* texts,
               std::vector<Entry>* entries) {
    if (line.empty() || line.rfind("//", 0) == 0) {
        entries->push_back({line, -1});
        return true;
    }
    if (line[0] == '#') {
        return true;
    }
    Text text;
    text.line = number;
    size_t nameAt;
    if (line.rfind("text ", 0) == 0) {
        text.drawn = true;
        nameAt = 5;
    } else if (line.rfind("face ", 0) == 0) {
        nameAt = 5;
    } else {
        return Fail(number, "expected a text (text NAME \"...\"), a face (face NAME \"...\"), "
                            "a comment or a blank line");
    }
    size_t nameEnd = nameAt;
    while (nameEnd < line.size() && IsNameCharacter(line[nameEnd], nameEnd == nameAt)) {
        ++nameEnd;
    }
    text.name = line.substr(nameAt, nameEnd - nameAt);
    if (text.name.empty() || line.compare(nameEnd, 2, " \"") != 0 || line.back() != '"' ||
        line.size() < nameEnd + 3) {
        return Fail(number, "expected a name, one space and the text in double quotes");
    }
    text.utf8 = line.substr(nameEnd + 2, line.size() - nameEnd - 3);
    for (char c : text.utf8) {
        if (c == '"' || c == '\\' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F) {
            return Fail(number, "a text holds no double quote, backslash or control character");
        }
    }
    for (const Text& other : *texts) {
        if (other.name == text.name) {
            return Fail(number,
                        text.name + " is already given on line " + std::to_string(other.line));
        }
    }
    entries->push_back({"", static_cast<int>(texts->size())});
    texts->push_back(std::move(text));
    return true;
}

// The bytes as C++ string literals of at most `width` source characters each: runs of ASCII as
// they are, the others as hex escapes. ASCII gets literals of its own because a hex escape would
// swallow the digits after it.
std::vector<std::string> Literals(const std::string& gbk, size_t width) {
    std::vector<std::string> literals;
    std::string current;
    bool currentAscii = false;
    for (unsigned char byte : gbk) {
        bool ascii = byte < 0x80;
        std::string piece(1, static_cast<char>(byte));
        if (!ascii) {
            char escape[8];
            snprintf(escape, sizeof escape, "\\x%02X", byte);
            piece = escape;
        }
        if (!current.empty() && (ascii != currentAscii || current.size() + piece.size() > width)) {
            literals.push_back("\"" + current + "\"");
            current.clear();
        }
        current += piece;
        currentAscii = ascii;
    }
    literals.push_back("\"" + current + "\"");
    return literals;
}

void WriteText(FILE* out, const Text& text) {
    bool ascii = text.utf8 == text.gbk;
    if (!ascii) {
        fprintf(out, "// %s\n", text.utf8.c_str());
    }
    std::string start = "inline constexpr char " + text.name + "[] =";
    std::vector<std::string> literals = Literals(text.gbk, 92);
    std::string oneLine = start;
    for (const std::string& literal : literals) {
        oneLine += " " + literal;
    }
    if (oneLine.size() + 1 <= 100) {
        fprintf(out, "%s;\n", oneLine.c_str());
    } else {
        fprintf(out, "%s\n", start.c_str());
        for (size_t i = 0; i < literals.size(); ++i) {
            fprintf(out, "    %s%s\n", literals[i].c_str(), i + 1 == literals.size() ? ";" : "");
        }
    }
    fprintf(out, "inline constexpr int %sBytes = sizeof %s - 1;\n", text.name.c_str(),
            text.name.c_str());
}

bool Close(FILE* out, const char* path) {
    bool written = fflush(out) == 0 && ferror(out) == 0;
    written = fclose(out) == 0 && written;
    if (!written) {
        fprintf(stderr, "vod_make_texts: cannot write %s\n", path);
    }
    return written;
}

bool WriteTexts(const char* path, const std::vector<Text>& texts,
                const std::vector<Entry>& entries) {
    FILE* out = fopen(path, "w");
    if (out == nullptr) {
        perror(path);
        return false;
    }
    fprintf(out,
            "// Every text the screens draw, as GBK byte strings (code page 936) with their byte\n"
            "// counts, a Chinese character being 2. Generated by vod_make_texts from %s.\n"
            "#pragma once\n",
            source.c_str());
    for (const Entry& entry : entries) {
        if (entry.text < 0) {
            fprintf(out, "%s\n", entry.comment.c_str());
        } else {
            WriteText(out, texts[static_cast<size_t>(entry.text)]);
        }
    }
    return Close(out, path);
}

// Every character beyond ASCII of the drawn texts, once each, in code point order (which is
// the byte order of UTF-8).
bool WriteCharacters(const char* path, const std::vector<Text>& texts) {
    std::set<std::string> characters;
    for (const Text& text : texts) {
        for (size_t at = 0; text.drawn && at < text.utf8.size();) {
            size_t length = CharacterLength(text.utf8, at);
            if (static_cast<unsigned char>(text.utf8[at]) >= 0x80) {
                characters.insert(text.utf8.substr(at, length));
            }
            at += length;
        }
    }
    FILE* out = fopen(path, "w");
    if (out == nullptr) {
        perror(path);
        return false;
    }
    fprintf(out,
            "// The characters beyond ASCII of every text the screens draw, in UTF-8, each once.\n"
            "// Generated by vod_make_texts from %s.\n"
            "#pragma once\n\n"
            "inline constexpr char textCharacters[] =",
            source.c_str());
    int onLine = 0;
    for (const std::string& character : characters) {
        if (onLine == 0) {
            fprintf(out, "\n    \"");
        }
        fprintf(out, "%s", character.c_str());
        if (++onLine == 32) {
            fprintf(out, "\"");
            onLine = 0;
        }
    }
    fprintf(out, "%s;\n", onLine != 0 ? "\"" : characters.empty() ? " \"\"" : "");
    return Close(out, path);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: vod_make_texts TEXTS.txt TEXTS_H CHARACTERS_H\n");
        return 2;
    }
    std::string path = argv[1];
    source = path.substr(path.find_last_of('/') + 1);
    std::ifstream in(path);
    if (!in) {
        perror(argv[1]);
        return 1;
    }
    iconv_t converter = iconv_open("GBK", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        perror("vod_make_texts: iconv_open GBK");
        return 1;
    }
    std::vector<Text> texts;
    std::vector<Entry> entries;
    bool ok = true;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        ok = ParseLine(line, number, &texts, &entries) && ok;
    }
    for (Text& text : texts) {
        ok = ToGbk(converter, &text) && ok;
    }
    iconv_close(converter);
    if (!ok) {
        return 1;
    }
    ok = WriteTexts(argv[2], texts, entries);
    ok = WriteCharacters(argv[3], texts) && ok;
    return ok ? 0 : 1;
}
