// The games a host keeps in its folder of recordings, for every host: their names, by the time
// each game ended in UTC (game-YYYYMMDD-HHMMSS.vodrec, with -N after the second for the N-th game
// that ended in it), and which of them go so that the last gamesKept stay. The files themselves
// are the host's.
#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

namespace record {

constexpr size_t gamesKept = 20;

// Whether a file name is one a kept game has: only those count and go, whatever else the folder
// holds (a player's own game-mine.vodrec included).
bool IsKeptGameName(std::string_view name);

// Called by a host as it keeps a game that ended at utc: the name of the number-th game that
// ended in that second (1 for the first, whose name has no number). A host asks for 1, then 2
// and on while a file of that name is there.
std::string KeptGameName(const std::tm& utc, int number);

// Called by a host after it has kept a game, with the names of the folder's files: those to
// remove, the oldest kept games beyond the last gamesKept.
std::vector<std::string> GamesToRemove(std::vector<std::string> names);

} // namespace record
