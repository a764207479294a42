// vod's command line, as vod and vod.exe read it: what each option sets and what is refused; the
// host's own keys; a pad's controls as sources of their keys; the clock without the time the game
// stood still, and the sign over it.
#include "platform/controls/command_line.h"
#include "platform/controls/host_keys.h"
#include "platform/controls/pad_keys.h"
#include "platform/controls/pause.h"
#include "platform/controls/signs.h"
#include "platform/windows_api.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CommandCase {
    std::vector<const char*> arguments;
    int status; // -1: the game runs
    bool fullscreen;
    bool mute;
    double scale;
    const char* problem = nullptr; // the first line on stderr for status 2
    const char* record = "";
    const char* replay = "";
};

TEST(CommandLine, SetsTheOptionsOrEndsWithItsStatus) {
    const CommandCase cases[] = {
        {{}, -1, false, false, 0},
        {{"--fullscreen", "--mute"}, -1, true, true, 0},
        {{"--scale", "3"}, -1, false, false, 3},
        {{"--scale=1.5"}, -1, false, false, 1.5},
        {{"--scale", "8", "--fullscreen"}, -1, true, false, 8},
        {{"--help"}, 0, false, false, 0},
        {{"-h"}, 0, false, false, 0},
        {{"--version"}, 0, false, false, 0},
        {{"-V"}, 0, false, false, 0},
        {{"--scale"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8"},
        {{"--scale", "0"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not '0'"},
        {{"--scale", "9"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not '9'"},
        {{"--scale=2x"}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not '2x'"},
        {{"--scale", ""}, 2, false, false, 1, "vod: --scale wants a number from 1 to 8, not ''"},
        {{"--scale", "nan"},
         2,
         false,
         false,
         1,
         "vod: --scale wants a number from 1 to 8, not 'nan'"},
        {{"--bogus"}, 2, false, false, 1, "vod: unknown option '--bogus'"},
        {{"--mute", "level"}, 2, false, false, 1, "vod: unexpected argument 'level'"},
        // A mistake anywhere wins, whatever the order.
        {{"--bogus", "--help"}, 2, false, false, 1, "vod: unknown option '--bogus'"},
        {{"--help", "--bogus"}, 2, false, false, 1, "vod: unknown option '--bogus'"},
        {{"--record", "game.vodrec", "--mute"}, -1, false, true, 0, nullptr, "game.vodrec"},
        {{"--replay=old game"}, -1, false, false, 0, nullptr, "", "old game"},
        {{"--replay", "-"}, -1, false, false, 0, nullptr, "", "-"},
        {{"--record"}, 2, false, false, 1, "vod: --record wants a file name"},
        {{"--replay="}, 2, false, false, 1, "vod: --replay wants a file name"},
        {{"--record", "a", "--replay", "b"},
         2,
         false,
         false,
         1,
         "vod: --record and --replay do not go together: a replay is not recorded"},
    };
    for (const CommandCase& c : cases) {
        std::string line;
        for (const char* argument : c.arguments) {
            line += std::string(" '") + argument + "'";
        }
        SCOPED_TRACE(line);
        controls::Options options;
        controls::CommandLineAnswer answer = controls::ReadCommandLine(
            static_cast<int>(c.arguments.size()), c.arguments.data(), "9.8.7", &options);
        int status = answer.status;
        const std::string& out = answer.output;
        const std::string& err = answer.errors;
        EXPECT_EQ(status, c.status);
        if (status == -1) {
            EXPECT_EQ(options.fullscreen, c.fullscreen);
            EXPECT_EQ(options.mute, c.mute);
            EXPECT_EQ(options.scale, c.scale);
            EXPECT_EQ(options.record, c.record);
            EXPECT_EQ(options.replay, c.replay);
            EXPECT_EQ(out + err, "");
        } else if (status == 0) {
            EXPECT_EQ(err, "");
            EXPECT_NE(out, "");
        } else {
            EXPECT_EQ(out, "");
            EXPECT_EQ(err, std::string(c.problem) +
                               "\nusage: vod [--fullscreen] [--mute] [--scale N] [--record FILE] "
                               "[--replay FILE] [--help] [--version]\n");
        }
    }
}

TEST(CommandLine, VersionAndHelpSayWhatTheyAre) {
    controls::Options options;
    const char* version[] = {"-V"};
    EXPECT_EQ(controls::ReadCommandLine(1, version, "9.8.7", &options).output, "vod 9.8.7\n");
    const char* help[] = {"--help"};
    std::string text = controls::ReadCommandLine(1, help, "9.8.7", &options).output;
    EXPECT_TRUE(text.starts_with("usage: vod ")) << text;
    for (const char* named : {"--fullscreen", "--mute", "--scale", "--record", "--replay",
                              "P or Pause", "Alt+Enter", "F plays four"}) {
        EXPECT_NE(text.find(named), std::string::npos) << named;
    }
}

TEST(HostKeys, PauseSoundAndFullscreenAreTheHostsAndNothingElse) {
    struct {
        int key;
        bool alt;
        controls::HostKey is;
    } const cases[] = {
        {'P', false, controls::HostKey::pause},
        {VK_PAUSE, false, controls::HostKey::pause},
        {'M', false, controls::HostKey::mute},
        {VK_F11, false, controls::HostKey::fullscreen},
        {VK_RETURN, true, controls::HostKey::fullscreen},
        {VK_RETURN, false, controls::HostKey::none},
        {VK_ESCAPE, false, controls::HostKey::none},
        {VK_LEFT, false, controls::HostKey::none},
        {VK_F1, false, controls::HostKey::none},
        {VK_F3, true, controls::HostKey::none},
        {'Q', false, controls::HostKey::none},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controls::HostKeyOf(c.key, c.alt), c.is) << c.key << (c.alt ? " with Alt" : "");
    }
}

// The game's clock stops while it stands still and goes on from the same millisecond, however
// often it stands still; ending while still lets it go on for good.
TEST(Pause, TheClockLeavesOutTheTimeStoodStill) {
    controls::ResetPause();
    EXPECT_EQ(controls::TimeNotStill(1000), 1000u);
    controls::TogglePause();
    ASSERT_TRUE(controls::ShouldStandStill());
    controls::StartStandingStill(1000);
    EXPECT_EQ(controls::TimeNotStill(5000), 1000u);
    controls::StopStandingStill(5000);
    EXPECT_FALSE(controls::PausedByPlayer());
    EXPECT_EQ(controls::TimeNotStill(5010), 1010u);
    controls::SetOutOfSight(true);
    EXPECT_TRUE(controls::ShouldStandStill());
    controls::StartStandingStill(6000);
    controls::StopStandingStill(6500);
    EXPECT_EQ(controls::TimeNotStill(7000), 2500u);
    controls::NoteEnding();
    EXPECT_FALSE(controls::ShouldStandStill());
    EXPECT_TRUE(controls::ReachesWhileStill(VK_ESCAPE));
    EXPECT_FALSE(controls::ReachesWhileStill(VK_RETURN));
    controls::ResetPause();
}

// The pause sign shows while the game stands still by the player's pause, not while it is only
// out of sight; a brief sign shows over it, and ClearSigns leaves no brief sign.
TEST(Pause, ThePauseSignShowsWhileThePlayersPauseHoldsTheGame) {
    controls::ResetPause();
    EXPECT_TRUE(controls::WantedSign().empty());
    controls::TogglePause();
    EXPECT_TRUE(controls::WantedSign().empty()) << "paused, but not yet standing still";
    controls::StartStandingStill(100);
    EXPECT_EQ(controls::WantedSign(), controls::pausedSign);
    controls::ShowBriefSign(controls::mutedSign);
    EXPECT_EQ(controls::WantedSign(), controls::mutedSign);
    controls::ClearSigns();
    EXPECT_EQ(controls::WantedSign(), controls::pausedSign);
    controls::StopStandingStill(200);
    EXPECT_TRUE(controls::WantedSign().empty());
    controls::SetOutOfSight(true);
    controls::StartStandingStill(300);
    EXPECT_TRUE(controls::WantedSign().empty()) << "out of sight only";
    controls::StopStandingStill(400);
    controls::ResetPause();
}

// Each of a pad's controls is a source of its key: the key goes down with the first source (a
// repeat when another held it) and up with the last, whether the other is the keyboard or
// another control of the same key.
bool keyboardHoldsLeft = false;
controls::PadHolds pad;
bool KeyboardHolds(int virtualKey) {
    return virtualKey == VK_LEFT && keyboardHoldsLeft;
}
int PadsHolding(int virtualKey) {
    return controls::ControlsHolding(pad, virtualKey);
}

TEST(PadKeys, AKeyGoesDownWithItsFirstSourceAndUpWithItsLast) {
    using controls::PadKeyChange;
    const controls::KeySources sources{KeyboardHolds, PadsHolding};
    auto change = [&](int control, bool down) {
        return controls::ChangePadControl(&pad, control, down, sources);
    };
    EXPECT_EQ(change(controls::padLeft, true), PadKeyChange::down);
    EXPECT_EQ(change(controls::padLeft, true), PadKeyChange::none);
    EXPECT_EQ(change(controls::stickLeft, true), PadKeyChange::repeat);
    EXPECT_EQ(change(controls::padLeft, false), PadKeyChange::none);
    EXPECT_EQ(change(controls::stickLeft, false), PadKeyChange::up);
    keyboardHoldsLeft = true;
    EXPECT_EQ(change(controls::padLeft, true), PadKeyChange::repeat);
    EXPECT_EQ(change(controls::padLeft, false), PadKeyChange::none);
    keyboardHoldsLeft = false;
    EXPECT_EQ(change(controls::padA, true), PadKeyChange::down);
    EXPECT_EQ(change(controls::padA, false), PadKeyChange::up);
}

} // namespace
