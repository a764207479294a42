// The kept games' names and which of them go.
#include "platform/record/kept_games.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// Recognises, builds and sorts out the names of kept games. KeptGameName writes the form that
// IsKeptGameName accepts, and GamesToRemove drops names that fail that test before it sorts the
// rest by age.
constexpr std::string_view namePrefix = "game-";
constexpr std::string_view nameSuffix = ".vodrec";

} // namespace

bool record::IsKeptGameName(std::string_view name) {
    if (!name.starts_with(namePrefix) || !name.ends_with(nameSuffix)) {
        return false;
    }
    // The prefix and suffix cannot overlap, so this length never wraps; "game-.vodrec" gives an
    // empty stamp, refused at the end.
    std::string_view stamp =
        name.substr(namePrefix.size(), name.size() - namePrefix.size() - nameSuffix.size());
    for (size_t i = 0; i < stamp.size(); ++i) {
        // Index 15 is a dash only when a number follows: "20240102-030405-2" has 17 characters,
        // and the limit of 20 allows four digits.
        bool dash = i == 8 || (i == 15 && stamp.size() > 16);
        if (dash ? stamp[i] != '-' : (stamp[i] < '0' || stamp[i] > '9')) {
            return false;
        }
    }
    return stamp.size() == 15 || (stamp.size() > 16 && stamp.size() <= 20);
}

std::string record::KeptGameName(const std::tm& utc, int number) {
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    char name[64];
    if (number > 1) {
        std::snprintf(name, sizeof name, "game-%s-%d.vodrec", stamp, number);
    } else {
        std::snprintf(name, sizeof name, "game-%s.vodrec", stamp);
    }
    return name;
}

std::vector<std::string> record::GamesToRemove(std::vector<std::string> names) {
    std::erase_if(names, [](const std::string& name) { return !IsKeptGameName(name); });
    // Oldest first: by the second the game ended in, then by its number there (no number, -2,
    // ..., -10: a longer number is a later one).
    auto age = [](const std::string& name) {
        std::string_view view = name;
        return std::tuple(view.substr(0, namePrefix.size() + 15), name.size(), view);
    };
    std::sort(names.begin(), names.end(),
              [&](const std::string& a, const std::string& b) { return age(a) < age(b); });
    if (names.size() <= gamesKept) {
        return {};
    }
    // The newest names sit at the end, so cutting the tail spares them: of 23, the first 3 are
    // returned.
    names.resize(names.size() - gamesKept);
    return names;
}
