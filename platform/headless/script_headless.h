// Scripts of timed input for the headless host: the text format and its parser.
//
// One event a line, "MS VERB [ARGS]", MS the virtual milliseconds since the start of the run, in
// non-decreasing order. "#" starts a comment. Verbs: down KEY [repeat], up KEY, tap KEY, close,
// resize W H, shot NAME (each NAME once). KEY: RETURN ESCAPE LEFT RIGHT F1 F2 F3 SPACE or a letter
// A to Z. A UTF-8 byte-order mark at the start is skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace headless {

constexpr size_t maxScriptBytes = 1 << 20;
constexpr size_t maxScriptLineBytes = 1000;
constexpr size_t maxShotNameBytes = 100;

enum class ScriptVerb { Down, Up, Tap, Close, Resize, Shot };

struct ScriptEvent {
    uint32_t ms = 0;
    ScriptVerb verb = ScriptVerb::Down;
    int key = 0;         // virtual-key code: down, up, tap
    bool repeat = false; // down: the key auto-repeats until it goes up
    int width = 0;       // resize
    int height = 0;
    std::string name; // shot: the file's name without ".png"
    int line = 0;     // where it came from, for messages
};

// Called by headless::LoadScript and the script fuzzer. Pure: no state, no I/O. On success fills
// events in script order and returns true; otherwise returns false with one line in error,
// "line N: problem", and leaves events empty.
bool ParseScript(std::string_view text, std::vector<ScriptEvent>* events, std::string* error);

// Called by the parser and by vod-headless, which clears what killed runs left of their shots:
// whether a shot's name has only the characters a script may use (letters, digits, _ and -). The
// length is checked apart (maxShotNameBytes), for a message of its own.
bool IsShotName(std::string_view name);

// The virtual-key code of a script key name, or 0 when the name is not one of the script's keys.
int ScriptKeyCode(std::string_view name);
// The script's name of a virtual-key code, for trace lines; "" for a key scripts cannot name.
std::string ScriptKeyName(int code);

} // namespace headless
