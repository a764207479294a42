// Scripts: the parser's results and errors, and the timed input they drive on the headless host.
#include "platform/headless/script_headless.h"
#include "tests/test_window.h"

#include <string>

namespace hosttest {
namespace {

using headless::ScriptEvent;
using headless::ScriptVerb;

// Nine lines give seven events, since the comment and the blank line add none. The text mixes LF
// and CR LF ends, tabs, runs of spaces, indentation and a last line without an end, and all of
// these must leave the events unaffected.
TEST(ScriptParseTest, ReadsEveryVerbWithCommentsBlankLinesAndLineEnds) {
    const char* text = "# a whole-line comment\n"
                       "\n"
                       "0 down RETURN\r\n"
                       "  10\tup   RETURN   # rest of the line\n"
                       "10 down LEFT repeat\n"
                       "20 tap Q\n"
                       "30 close\n"
                       "40 resize 1024 768\n"
                       "4294967295 shot end_of-time_2"; // no final line end
    std::vector<ScriptEvent> events;
    std::string error;
    ASSERT_TRUE(headless::ParseScript(text, &events, &error)) << error;
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].verb, ScriptVerb::Down);
    EXPECT_EQ(events[0].key, VK_RETURN);
    EXPECT_FALSE(events[0].repeat);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_EQ(events[1].verb, ScriptVerb::Up);
    EXPECT_EQ(events[1].ms, 10u);
    EXPECT_EQ(events[2].key, VK_LEFT);
    EXPECT_TRUE(events[2].repeat);
    EXPECT_EQ(events[3].verb, ScriptVerb::Tap);
    EXPECT_EQ(events[3].key, 'Q');
    EXPECT_EQ(events[4].verb, ScriptVerb::Close);
    EXPECT_EQ(events[5].verb, ScriptVerb::Resize);
    EXPECT_EQ(events[5].width, 1024);
    EXPECT_EQ(events[5].height, 768);
    EXPECT_EQ(events[6].verb, ScriptVerb::Shot);
    EXPECT_EQ(events[6].name, "end_of-time_2");
    // 4294967295 is the largest time 32 bits hold. The table of malformed scripts below has the
    // next number, 4294967296, refused as out of range.
    EXPECT_EQ(events[6].ms, 4294967295u);
    EXPECT_EQ(events[6].line, 9);

    // The vector still holds the seven events of the parse above, so finding it empty shows that a
    // parse replaces its output and does not append to it.
    EXPECT_TRUE(headless::ParseScript("", &events, &error));
    EXPECT_TRUE(events.empty());
    // Bytes beyond ASCII are accepted in a comment as long as they are valid UTF-8. The lone 0xE9
    // in a comment further down is refused as binary.
    EXPECT_TRUE(headless::ParseScript("# 注释 in UTF-8\n", &events, &error)) << error;

    // A UTF-8 byte-order mark, as Windows editors write one, is no part of the first line.
    ASSERT_TRUE(headless::ParseScript("\xEF\xBB\xBF"
                                      "5 close\n",
                                      &events, &error))
        << error;
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].ms, 5u);
    EXPECT_EQ(events[0].line, 1);
}

TEST(ScriptParseTest, KeyNamesMapToVirtualKeys) {
    const std::pair<const char*, int> keys[] = {
        {"RETURN", VK_RETURN},
        {"ESCAPE", VK_ESCAPE},
        {"LEFT", VK_LEFT},
        {"RIGHT", VK_RIGHT},
        {"F1", VK_F1},
        {"F2", VK_F2},
        {"F3", VK_F3},
        {"SPACE", VK_SPACE},
        {"A", 'A'},
        {"Z", 'Z'},
    };
    // Checked in both directions, so a key added to one mapping but not to the other fails here
    // once it is in the table.
    for (const auto& [name, code] : keys) {
        EXPECT_EQ(headless::ScriptKeyCode(name), code) << name;
        EXPECT_EQ(headless::ScriptKeyName(code), name);
    }
    // Zero is the answer for a name that is no key. Names are matched with their case: passing "a"
    // through as its character code would give 0x61, which is the virtual key of numeric pad 1,
    // not of the letter A.
    for (const char* notAKey : {"a", "F4", "ENTER", "UP", "AB", "", "return", "0"}) {
        EXPECT_EQ(headless::ScriptKeyCode(notAKey), 0) << notAKey;
    }
}

// The text is a std::string because some cases contain zero bytes, which a plain C string would
// end at. The error is compared whole, so a change of wording in the parser has to be made here
// too.
struct BadScript {
    std::string text;
    std::string error;
};

TEST(ScriptParseTest, MalformedScriptsGiveOneLineNamingTheLine) {
    // Cases with zero bytes give their length: "0 close\n0 cl\0se" is 15 bytes and would stop
    // after 12 without it. Quoted words are cut at 40 bytes, so "jump" and 100 p's show as "jump",
    // 36 p's and three dots, and each byte beyond ASCII shows as one question mark. The UTF-32
    // mark FF FE 00 00 begins with the UTF-16 mark FF FE, so the longer one must be recognised
    // first.
    const BadScript cases[] = {
        {"0 jump", "line 1: unknown verb \"jump\""},
        {"0 DOWN RETURN", "line 1: unknown verb \"DOWN\""},
        {"\n\n0 down ENTER", "line 3: unknown key \"ENTER\""},
        {"0 tap a", "line 1: unknown key \"a\""},
        {"0 down", "line 1: \"down\" takes KEY [repeat]"},
        {"0 down LEFT repeat now", "line 1: \"down\" takes KEY [repeat]"},
        {"0 down LEFT again", "line 1: \"down\" takes KEY [repeat], not \"again\""},
        {"0 up", "line 1: \"up\" takes KEY"},
        {"0 tap A B", "line 1: \"tap\" takes KEY"},
        {"0 close now", "line 1: \"close\" takes no arguments"},
        {"0 resize 800", "line 1: \"resize\" takes W H"},
        {"0 resize 800 x", "line 1: bad size \"x\""},
        {"0 resize 0 600", "line 1: size \"0\" is out of range (1 to 65535)"},
        {"0 resize 800 65536", "line 1: size \"65536\" is out of range (1 to 65535)"},
        {"0 shot", "line 1: \"shot\" takes NAME"},
        {"0 shot a b", "line 1: \"shot\" takes NAME"},
        {"0 shot ../x", "line 1: bad shot name \"../x\" (letters, digits, _ and - only)"},
        {"0 shot a.png", "line 1: bad shot name \"a.png\" (letters, digits, _ and - only)"},
        {"0 shot " + std::string(101, 'n'), "line 1: shot name longer than 100 bytes"},
        {"0 shot a\n5 shot b\n# again\n9 shot a", "line 4: shot name \"a\" already used on line 1"},
        {"-5 close", "line 1: bad time \"-5\" (milliseconds expected)"},
        {"+5 close", "line 1: bad time \"+5\" (milliseconds expected)"},
        {"1e3 close", "line 1: bad time \"1e3\" (milliseconds expected)"},
        {"close", "line 1: bad time \"close\" (milliseconds expected)"},
        {"4294967296 close", "line 1: time \"4294967296\" is out of range (0 to 4294967295)"},
        {"99999999999999999999999 close",
         "line 1: time \"99999999999999999999999\" is out of range (0 to 4294967295)"},
        {"15", "line 1: no event after the time"},
        {"20 close\n10 close", "line 2: time 10 is earlier than the line before (20)"},
        {"0 close\n" + std::string(1001, '#'), "line 2: longer than 1000 bytes"},
        // A binary file is named as one, however far its first line end is.
        {std::string("\x7F"
                     "ELF\x02\x01\x01") +
             std::string(2000, '\0'),
         "line 1: binary byte 0x7F (not a text file?)"},
        {std::string("0 close\n0 cl\0se", 15), "line 2: binary byte 0x00 (not a text file?)"},
        {"0 close\x1b", "line 1: binary byte 0x1B (not a text file?)"},
        {"0 close\r0 close", "line 1: binary byte 0x0D (not a text file?)"},
        {"# caf\xe9\n", "line 1: binary byte 0xE9 (not a text file?)"},
        {"0 \x7f", "line 1: binary byte 0x7F (not a text file?)"},
        {"0 jump" + std::string(100, 'p'),
         "line 1: unknown verb \"jump" + std::string(36, 'p') + "...\""},
        {"0 \xe6\xb3\xa8", "line 1: unknown verb \"???\""},
        // A byte-order mark counts only at the very start; UTF-16 and UTF-32 are named, not
        // misread.
        {"0 close\n\xEF\xBB\xBF"
         "5 close",
         "line 2: bad time \"???5\" (milliseconds expected)"},
        {std::string("\xFF\xFE"
                     "0\0 \0",
                     6),
         "line 1: UTF-16 byte-order mark (save the script as UTF-8 or ASCII)"},
        {std::string("\xFE\xFF\0"
                     "0\0 ",
                     6),
         "line 1: UTF-16 byte-order mark (save the script as UTF-8 or ASCII)"},
        {std::string("\xFF\xFE\0\0"
                     "0\0\0\0",
                     8),
         "line 1: UTF-32 byte-order mark (save the script as UTF-8 or ASCII)"},
        {std::string("\0\0\xFE\xFF\0\0\0"
                     "0",
                     8),
         "line 1: UTF-32 byte-order mark (save the script as UTF-8 or ASCII)"},
    };
    for (const BadScript& bad : cases) {
        std::vector<ScriptEvent> events;
        std::string error;
        EXPECT_FALSE(headless::ParseScript(bad.text, &events, &error)) << bad.text;
        EXPECT_EQ(error, bad.error) << bad.text;
        // Some cases have good lines before the bad one, such as "20 close" before "10 close". The
        // events of those lines must not be handed out when the script as a whole is refused.
        EXPECT_TRUE(events.empty());
    }
}

TEST(ScriptParseTest, SizeLimitIsOneMebibyte) {
    std::string line = "0 close" + std::string(92, ' ') + "\n"; // 100 bytes
    std::string text;
    // Whole lines of 100 bytes are added while they fit. In 1 MiB, 1048576 bytes, that is 10485
    // lines or 1048500 bytes, which leaves 76 bytes to fill.
    while (text.size() + line.size() <= headless::maxScriptBytes) {
        text += line;
    }
    text.append(headless::maxScriptBytes - text.size(), '#');
    std::vector<ScriptEvent> events;
    std::string error;
    EXPECT_TRUE(headless::ParseScript(text, &events, &error)) << error;
    text += '#';
    EXPECT_FALSE(headless::ParseScript(text, &events, &error));
    EXPECT_EQ(error, "line 10486: the script is larger than 1 MiB");
    // A binary file is named as one, however large.
    EXPECT_FALSE(headless::ParseScript("\x89PNG\r\n" + text, &events, &error));
    // This text is over the size limit as well, so the answer shows that the binary byte is
    // reported in preference to the size.
    EXPECT_EQ(error, "line 1: binary byte 0x89 (not a text file?)");
}

// ---- Scripts driving the host --------------------------------------------------------------

class ScriptRunTest : public HostTest {
  protected:
    // The script is loaded before the window opens, and the messages that opening causes are
    // pumped and forgotten, so a test sees only what comes afterwards. A failed ASSERT returns
    // from Load alone; the test that called it goes on.
    void Load(const char* script) {
        std::string error;
        ASSERT_TRUE(headless::LoadScript(script, &error)) << error;
        ASSERT_NE(OpenWindow(), nullptr);
        PumpAll();
        received.clear();
    }
    // Looks at the queue every millisecond until the given time, noting what the keyboard
    // gives and whether key is held after each look.
    void RunUntil(DWORD endMs, int key) {
        // The time is checked before the sleep, so the last look falls on endMs itself: from 150
        // with endMs 300 the looks are at 151 to 300. A second call carries on from where the
        // clock stands.
        while (headless::Now() < endMs) {
            Sleep(1);
            PumpAll();
            // The top bit says that the key is down now. The mask leaves out the low bit, which on
            // Windows tells of a press since an earlier call.
            if ((GetAsyncKeyState(key) & 0x8000) != 0) {
                heldAt.push_back(headless::Now());
            }
        }
    }
    // Bit 30 of a key message's lParam is the key's previous state. It is clear on a first
    // WM_KEYDOWN and set on the repeats that follow, and a WM_KEYUP has it set as well, which is
    // why the tests ask for releases with repeatBit true.
    std::vector<DWORD> TimesOf(UINT message, bool repeatBit) {
        std::vector<DWORD> times;
        for (const Received& one : received) {
            if (one.message == message && ((one.lParam & (1 << 30)) != 0) == repeatBit) {
                times.push_back(one.ms);
            }
        }
        return times;
    }
    // Grows over every RunUntil of a test; Load clears the received messages but not this.
    std::vector<DWORD> heldAt;
};

// Both ends are included: Span(200, 249) has 50 entries, one for each millisecond of a tap.
std::vector<DWORD> Span(DWORD first, DWORD last) {
    std::vector<DWORD> times;
    for (DWORD t = first; t <= last; ++t) {
        times.push_back(t);
    }
    return times;
}

TEST_F(ScriptRunTest, DownAndUpAtTheirTimes) {
    Load("100 down LEFT\n"
         "300 up LEFT\n");
    RunUntil(400, VK_LEFT);
    EXPECT_EQ(TimesOf(WM_KEYDOWN, false), std::vector<DWORD>{100});
    EXPECT_EQ(TimesOf(WM_KEYUP, true), std::vector<DWORD>{300});
    EXPECT_EQ(ReceivedOf(WM_KEYDOWN)[0].wParam, static_cast<WPARAM>(VK_LEFT));
    // The look at 100 already finds the key down and the look at 300 already finds it up, because
    // events due at a millisecond take effect before that look. Hence 299 as the last entry.
    EXPECT_EQ(heldAt, Span(100, 299));
}

TEST_F(ScriptRunTest, TapHoldsTheKeyFor50Ms) {
    Load("200 tap RETURN\n");
    RunUntil(400, VK_RETURN);
    EXPECT_EQ(TimesOf(WM_KEYDOWN, false), std::vector<DWORD>{200});
    EXPECT_EQ(TimesOf(WM_KEYUP, true), std::vector<DWORD>{250});
    EXPECT_EQ(heldAt, Span(200, 249));
    EXPECT_EQ(ReceivedOf(WM_CHAR).size(), 1u); // the game's TranslateMessage makes one
}

TEST_F(ScriptRunTest, RepeatStartsAfter500MsThenEvery33) {
    Load("10 down F3 repeat\n"
         "710 up F3\n");
    // Running on well past the release shows that it ends the repeats: the next after 708 would be
    // due at 741.
    RunUntil(1000, VK_F3);
    EXPECT_EQ(TimesOf(WM_KEYDOWN, false), std::vector<DWORD>{10});
    // The first repeat comes at 10 + 500 = 510 and the others 33 ms apart, up to 510 + 6 * 33 =
    // 708.
    std::vector<DWORD> repeats = {510, 543, 576, 609, 642, 675, 708};
    EXPECT_EQ(TimesOf(WM_KEYDOWN, true), repeats);
    EXPECT_EQ(TimesOf(WM_KEYUP, true), std::vector<DWORD>{710});
}

// At the same millisecond a tap's release comes before the script's line, and a key that goes
// up at a repeat's time does not repeat.
TEST_F(ScriptRunTest, SameTimeEventsKeepTheirOrder) {
    Load("10 tap A\n"
         "60 down A\n"
         "110 down B repeat\n"
         "610 up B\n");
    RunUntil(700, 'A');
    // The tap's release and the new press both fall on 60, between two looks, so A seems held
    // without a gap. In the opposite order the release would come last and A would be up from 60
    // on.
    EXPECT_EQ(heldAt, Span(10, 700));
    std::vector<Received> keys;
    for (const Received& one : received) {
        if (one.message == WM_KEYDOWN || one.message == WM_KEYUP) {
            keys.push_back(one);
        }
    }
    // A goes down at 10, up at 60 and down again at 60; B goes down at 110 and up at 610. B's
    // first repeat would be due at 110 + 500 = 610 as well, and would make a sixth message.
    ASSERT_EQ(keys.size(), 5u);
    EXPECT_EQ(keys[1].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[2].message, static_cast<UINT>(WM_KEYDOWN));
    EXPECT_EQ(keys[2].ms, 60u);
    EXPECT_EQ(keys[4].message, static_cast<UINT>(WM_KEYUP));
    EXPECT_EQ(keys[4].wParam, static_cast<WPARAM>('B'));
}

// Key states follow the script even in a loop that polls keys without looking at its queue,
// and late looks catch up with everything due, in order.
TEST_F(ScriptRunTest, KeyStatesAndLateLooks) {
    Load("10 down RIGHT\n"
         "20 up RIGHT\n"
         "30 down RIGHT\n");
    Sleep(15);
    // The cast is needed because GetAsyncKeyState returns a signed 16-bit value: with the top bit
    // set it is -32768, which never equals the int 0x8000.
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), static_cast<SHORT>(0x8000));
    Sleep(10);
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), 0);
    Sleep(100);
    EXPECT_EQ(GetAsyncKeyState(VK_RIGHT), static_cast<SHORT>(0x8000));
    MSG msg;
    std::vector<UINT> taken;
    // Nothing has looked at the queue since Load, so the three messages were all due before this
    // first look. Each must still be there, in script order, and the press, release and press must
    // not be merged into one.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        taken.push_back(msg.message);
    }
    std::vector<UINT> expected = {WM_KEYDOWN, WM_KEYUP, WM_KEYDOWN};
    EXPECT_EQ(taken, expected);
}

TEST_F(ScriptRunTest, CloseAndResize) {
    Load("100 resize 1024 768\n"
         "200 close\n");
    RunUntil(150, VK_RETURN);
    ASSERT_EQ(received.size(), 2u);
    // On Windows BeginPaint sends WM_ERASEBKGND while WM_PAINT is being handled, which gives this
    // order: the paint is noted first and the erase after it.
    EXPECT_EQ(received[0].message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(received[0].ms, 100u);
    EXPECT_EQ(received[1].message, static_cast<UINT>(WM_ERASEBKGND));
    RunUntil(300, VK_RETURN);
    EXPECT_EQ(ReceivedOf(WM_CLOSE).size(), 1u);
    EXPECT_EQ(ReceivedOf(WM_DESTROY).size(), 1u);
    // No window is left, so the scripted close went all the way through WM_CLOSE and WM_DESTROY.
    EXPECT_EQ(standin::MainWindow(), nullptr);
}

TEST_F(ScriptRunTest, BadScriptLeavesTheLoadedOneInPlace) {
    Load("100 down SPACE\n");
    std::string error;
    // The first line is good and the second goes back in time, so the script is refused only after
    // part of it has been read.
    EXPECT_FALSE(headless::LoadScript("100 down SPACE\n50 up SPACE\n", &error));
    EXPECT_EQ(error, "line 2: time 50 is earlier than the line before (100)");
    RunUntil(200, VK_SPACE);
    EXPECT_EQ(heldAt.front(), 100u);
    // The loaded script never releases the key, so it is still held at the last look, at 200.
    EXPECT_EQ(heldAt.back(), 200u);
}

} // namespace
} // namespace hosttest
