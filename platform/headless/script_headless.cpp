// The headless host's script parser: text in, timed events or one line of error out.
#include "platform/headless/script_headless.h"

#include "platform/declarations/win32_standin.h"

#include <algorithm>
#include <unordered_map>

namespace headless {

namespace {

struct KeyName {
    const char* name;
    int code;
};

// Searched in both directions, by ScriptKeyCode and by ScriptKeyName, so names and codes must each
// stay unique. Letters are absent because their virtual-key codes equal their ASCII codes.
constexpr KeyName namedKeys[] = {
    {"RETURN", VK_RETURN}, {"ESCAPE", VK_ESCAPE}, {"LEFT", VK_LEFT}, {"RIGHT", VK_RIGHT},
    {"F1", VK_F1},         {"F2", VK_F2},         {"F3", VK_F3},     {"SPACE", VK_SPACE},
};

// A token as it may appear in a message: short, printable, and never breaking the line.
std::string Shown(std::string_view token) {
    constexpr size_t shownBytes = 40;
    std::string result = "\"";
    for (size_t i = 0; i < token.size() && i < shownBytes; ++i) {
        unsigned char c = static_cast<unsigned char>(token[i]);
        result += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    if (token.size() > shownBytes) {
        result += "...";
    }
    result += '"';
    return result;
}

// Digits only, no sign; false when empty, not decimal or above max.
enum class Number { Ok, Bad, OutOfRange };
// The whole token is scanned even once it is too large, so "99999x" is Bad rather than OutOfRange.
// Leading zeros are accepted. On Bad, value is left as it was.
Number ParseNumber(std::string_view token, uint64_t max, uint64_t* value) {
    if (token.empty()) {
        return Number::Bad;
    }
    uint64_t result = 0;
    for (char c : token) {
        if (c < '0' || c > '9') {
            return Number::Bad;
        }
        // With max 65535, "700001" reaches 70000 at its fifth digit and is cut to 65536; the sixth
        // gives 655361, cut to 65536 again, so the result stays above max. This needs (max + 1) *
        // 10 + 9 to fit 64 bits, which holds for both limits used here.
        result = result * 10 + static_cast<uint64_t>(c - '0');
        // Stops growing before it can wrap: any longer run of digits is out of range anyway.
        if (result > max) {
            result = max + 1;
        }
    }
    *value = result;
    return result > max ? Number::OutOfRange : Number::Ok;
}

// Length in bytes of the well-formed UTF-8 sequence at text[0], or 0 when it is not one.
size_t Utf8SequenceLength(std::string_view text) {
    // The text must not be empty; FindBinaryByte calls this only with a byte left to read.
    unsigned char lead = static_cast<unsigned char>(text[0]);
    size_t length;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    // C0 and C1 could only begin overlong forms of ASCII, and leads from F5 up would pass
    // U+10FFFF, so both fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        secondMin = lead == 0xE0 ? 0xA0 : 0x80; // no overlong forms
        secondMax = lead == 0xED ? 0x9F : 0xBF; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // F0 90 starts at U+10000, the first code point that needs four bytes, and F4 8F ends at
        // U+10FFFF, the last one there is.
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (text.size() < length) {
        return 0;
    }
    // Only the second byte has a range that depends on the lead; later ones are plain continuation
    // bytes, 80 to BF.
    for (size_t i = 1; i < length; ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        unsigned char low = i == 1 ? secondMin : 0x80;
        unsigned char high = i == 1 ? secondMax : 0xBF;
        if (c < low || c > high) {
            return 0;
        }
    }
    return length;
}

// Finds a byte that does not belong in a text file: a control character other than tab (a
// carriage return only as part of the line end is already gone) or broken UTF-8.
bool FindBinaryByte(std::string_view line, unsigned char* found) {
    for (size_t i = 0; i < line.size();) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c < 0x80) {
            if ((c < 0x20 && c != '\t') || c == 0x7F) {
                *found = c;
                return true;
            }
            ++i;
            continue;
        }
        // Steps over a whole sequence at a time, so a continuation byte met here as a lead is a
        // stray one and is reported. For a broken sequence the byte reported is its lead.
        size_t length = Utf8SequenceLength(line.substr(i));
        if (length == 0) {
            *found = c;
            return true;
        }
        i += length;
    }
    return false;
}

// The words are views into the caller's text and must not outlive it. Runs of blanks count as one
// separator, so no word is empty, and a blank line gives no words.
std::vector<std::string_view> SplitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) {
            ++i;
        }
        size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != '\t') {
            ++i;
        }
        if (i > start) {
            words.push_back(text.substr(start, i - start));
        }
    }
    return words;
}

std::string BinaryByte(unsigned char byte) {
    const char* digits = "0123456789ABCDEF";
    return std::string("binary byte 0x") + digits[byte >> 4] + digits[byte & 0xF] +
           " (not a text file?)";
}

// Parses one line's words after the time into event. Returns the problem, or "" when valid.
std::string ParseEvent(const std::vector<std::string_view>& words, ScriptEvent* event) {
    // Needs at least two words, which ParseScript checks first; with fewer, argumentCount would
    // wrap round. words[0] is the time, so arguments begin at words[2].
    std::string_view verb = words[1];
    size_t argumentCount = words.size() - 2;
    // Code 0 serves as "no such key", so no entry of namedKeys may have it.
    auto key = [&](std::string_view name) -> std::string {
        event->key = ScriptKeyCode(name);
        if (event->key == 0) {
            return "unknown key " + Shown(name);
        }
        return "";
    };
    if (verb == "down") {
        event->verb = ScriptVerb::Down;
        if (argumentCount < 1 || argumentCount > 2) {
            return "\"down\" takes KEY [repeat]";
        }
        if (argumentCount == 2) {
            // Checked before the key, so "down FOO bar" complains about "bar" and not about FOO.
            if (words[3] != "repeat") {
                return "\"down\" takes KEY [repeat], not " + Shown(words[3]);
            }
            event->repeat = true;
        }
        return key(words[2]);
    }
    if (verb == "up" || verb == "tap") {
        event->verb = verb == "up" ? ScriptVerb::Up : ScriptVerb::Tap;
        if (argumentCount != 1) {
            return verb == "up" ? "\"up\" takes KEY" : "\"tap\" takes KEY";
        }
        return key(words[2]);
    }
    if (verb == "close") {
        event->verb = ScriptVerb::Close;
        if (argumentCount != 0) {
            return "\"close\" takes no arguments";
        }
        return "";
    }
    if (verb == "resize") {
        event->verb = ScriptVerb::Resize;
        if (argumentCount != 2) {
            return "\"resize\" takes W H";
        }
        constexpr uint64_t maxSide = 65535;
        // Pairs words[2] with width and words[3] with height, so that one loop checks both.
        int* sides[] = {&event->width, &event->height};
        for (size_t i = 0; i < 2; ++i) {
            uint64_t value = 0;
            Number result = ParseNumber(words[2 + i], maxSide, &value);
            if (result == Number::Bad) {
                return "bad size " + Shown(words[2 + i]);
            }
            // ParseNumber has only an upper limit, so zero is refused here.
            if (result == Number::OutOfRange || value == 0) {
                return "size " + Shown(words[2 + i]) + " is out of range (1 to 65535)";
            }
            *sides[i] = static_cast<int>(value);
        }
        return "";
    }
    if (verb == "shot") {
        event->verb = ScriptVerb::Shot;
        if (argumentCount != 1) {
            return "\"shot\" takes NAME";
        }
        // Characters come before length, so an overlong name with a bad character is reported for
        // the character. No dot or slash passes, so a name cannot carry a folder.
        if (!IsShotName(words[2])) {
            return "bad shot name " + Shown(words[2]) + " (letters, digits, _ and - only)";
        }
        if (words[2].size() > maxShotNameBytes) {
            return "shot name longer than 100 bytes";
        }
        // Copied because the word is only a view into the script's text, which the event may
        // outlive.
        event->name = std::string(words[2]);
        return "";
    }
    return "unknown verb " + Shown(verb);
}

} // namespace

bool IsShotName(std::string_view name) {
    // all_of is true for an empty range, hence the separate test. The ranges are spelled out so
    // that the answer does not depend on the locale.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '-';
    });
}

int ScriptKeyCode(std::string_view name) {
    // Upper case only: "A" gives 65, while "a" finds nothing in the table and gives 0.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
        return name[0];
    }
    for (const KeyName& key : namedKeys) {
        if (name == key.name) {
            return key.code;
        }
    }
    return 0;
}

std::string ScriptKeyName(int code) {
    if (code >= 'A' && code <= 'Z') {
        return std::string(1, static_cast<char>(code));
    }
    for (const KeyName& key : namedKeys) {
        if (code == key.code) {
            return key.name;
        }
    }
    return "";
}

// Works line by line and stops at the first problem. Within a line the checks run from bytes and
// length to time, verb and arguments, so the message names the most basic fault.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>* events, std::string* error) {
    events->clear();
    error->clear();
    // Clears the events parsed so far, so a caller never gets part of a script.
    auto fail = [&](int line, const std::string& problem) {
        events->clear();
        *error = "line " + std::to_string(line) + ": " + problem;
        return false;
    };
    // Kept with its byte-order mark, so that the size limit counts the mark's three bytes too.
    const std::string_view whole = text;
    // Editors on Windows often save UTF-8 with a byte-order mark: it is no part of the first
    // line. UTF-16 and UTF-32 cannot be read as text here, so they are named rather than shown
    // as bad bytes (UTF-32's little-endian mark starts as UTF-16's does).
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    } else if (text.starts_with(std::string_view("\xFF\xFE\0\0", 4)) ||
               text.starts_with(std::string_view("\0\0\xFE\xFF", 4))) {
        return fail(1, "UTF-32 byte-order mark (save the script as UTF-8 or ASCII)");
    } else if (text.starts_with("\xFF\xFE") || text.starts_with("\xFE\xFF")) {
        return fail(1, "UTF-16 byte-order mark (save the script as UTF-8 or ASCII)");
    }
    // A binary file is named as one, however large it is and however far its first line end.
    unsigned char binary = 0;
    if (whole.size() > maxScriptBytes) {
        // Without a line end find gives npos and the whole text is taken as the first line.
        std::string_view first = text.substr(0, text.find('\n'));
        if (first.ends_with('\r')) {
            first.remove_suffix(1);
        }
        if (FindBinaryByte(first, &binary)) {
            return fail(1, BinaryByte(binary));
        }
        int line =
            1 + static_cast<int>(std::count(whole.begin(), whole.begin() + maxScriptBytes, '\n'));
        return fail(line, "the script is larger than 1 MiB");
    }
    uint32_t previousMs = 0;
    std::unordered_map<std::string, int> shotLines;
    int lineNumber = 0;
    size_t start = 0;
    // A final line end opens no further line: after "a\n" start is 2, the size, and the loop ends.
    // Without one, end is the size and start goes one past it.
    while (start < text.size()) {
        ++lineNumber;
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r') {
            // Takes off a single carriage return; a second one stays and is reported as a binary
            // byte.
            line.remove_suffix(1);
        }
        // Runs before the comment is cut off, so comments must be clean text as well.
        if (FindBinaryByte(line, &binary)) {
            return fail(lineNumber, BinaryByte(binary));
        }
        // The line end is not counted but a comment is; exactly 1000 bytes still pass.
        if (line.size() > maxScriptLineBytes) {
            return fail(lineNumber, "longer than 1000 bytes");
        }
        // "#" needs no blank before it: "5 tap A#x" reads as "5 tap A".
        std::string_view content = line.substr(0, line.find('#'));
        std::vector<std::string_view> words = SplitWords(content);
        if (words.empty()) {
            continue;
        }
        ScriptEvent event;
        event.line = lineNumber;
        uint64_t ms = 0;
        Number time = ParseNumber(words[0], UINT32_MAX, &ms);
        if (time == Number::Bad) {
            return fail(lineNumber, "bad time " + Shown(words[0]) + " (milliseconds expected)");
        }
        if (time == Number::OutOfRange) {
            return fail(lineNumber,
                        "time " + Shown(words[0]) + " is out of range (0 to 4294967295)");
        }
        event.ms = static_cast<uint32_t>(ms);
        // Equal times are allowed and keep their script order: 100 then 100 passes, 100 then 99
        // fails.
        if (event.ms < previousMs) {
            return fail(lineNumber, "time " + std::to_string(event.ms) +
                                        " is earlier than the line before (" +
                                        std::to_string(previousMs) + ")");
        }
        previousMs = event.ms;
        if (words.size() < 2) {
            return fail(lineNumber, "no event after the time");
        }
        std::string problem = ParseEvent(words, &event);
        if (!problem.empty()) {
            return fail(lineNumber, problem);
        }
        if (event.verb == ScriptVerb::Shot) {
            // A second shot of the same name would silently replace the first.
            auto [earlier, isNew] = shotLines.try_emplace(event.name, lineNumber);
            if (!isNew) {
                return fail(lineNumber, "shot name " + Shown(event.name) +
                                            " already used on line " +
                                            std::to_string(earlier->second));
            }
        }
        // The move comes last because the shot check above still reads event.name.
        events->push_back(std::move(event));
    }
    return true;
}

} // namespace headless
