// The names the kept games have, and which go once there are more than 20: only the kept games'
// own names count, oldest first, the games of one second by their number.
#include "platform/record/kept_games.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KeptGames, OnlyTheirOwnNamesCount) {
    struct Case {
        const char* name;
        bool kept;
    };
    const Case cases[] = {
        {"game-20260105-203012.vodrec", true},        {"game-20260105-203012-2.vodrec", true},
        {"game-20260105-203012-9999.vodrec", true},   {"game-20260105-203012-.vodrec", false},
        {"game-20260105-203012-99999.vodrec", false}, {"game-mine.vodrec", false},
        {"game-2026010-2030120.vodrec", false},       {"game-20260105-203012.vodrec.part", false},
        {"game-20260105_203012.vodrec", false},       {"Game-20260105-203012.vodrec", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(record::IsKeptGameName(c.name), c.kept) << c.name;
    }
    std::tm utc{};
    utc.tm_year = 2026 - 1900;
    utc.tm_mon = 0;
    utc.tm_mday = 5;
    utc.tm_hour = 20;
    utc.tm_min = 30;
    utc.tm_sec = 12;
    EXPECT_EQ(record::KeptGameName(utc, 1), "game-20260105-203012.vodrec");
    EXPECT_EQ(record::KeptGameName(utc, 2), "game-20260105-203012-2.vodrec");
}

TEST(KeptGames, TheOldestGoBeyondTheLastTwenty) {
    std::vector<std::string> names = {"notes.txt", "game-mine.vodrec"};
    // Games ending a minute apart, and in their last second four games, numbered up to 10.
    for (int minute = 10; minute < 29; ++minute) {
        names.push_back("game-20260105-20" + std::to_string(minute) + "00.vodrec");
    }
    for (const char* number : {"-10", "", "-2", "-9"}) {
        names.push_back(std::string("game-20260105-202800") + number + ".vodrec");
    }
    std::vector<std::string> gone = record::GamesToRemove(names);
    EXPECT_EQ(gone, (std::vector<std::string>{"game-20260105-201000.vodrec",
                                              "game-20260105-201100.vodrec",
                                              "game-20260105-201200.vodrec"}));
    // Of one second's games the first, with no number, is the oldest.
    std::vector<std::string> oneSecond = {"game-20260105-202800-10.vodrec",
                                          "game-20260105-202800-2.vodrec"};
    for (int minute = 30; minute < 50; ++minute) {
        oneSecond.push_back("game-20260105-20" + std::to_string(minute) + "00.vodrec");
    }
    oneSecond.push_back("game-20260105-202800.vodrec");
    EXPECT_EQ(
        record::GamesToRemove(oneSecond),
        (std::vector<std::string>{"game-20260105-202800.vodrec", "game-20260105-202800-2.vodrec",
                                  "game-20260105-202800-10.vodrec"}));
    EXPECT_TRUE(record::GamesToRemove({"game-20260105-202800.vodrec"}).empty());
}

} // namespace
