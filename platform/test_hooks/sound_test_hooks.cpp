// The tests' hooks into the stand-in's PlaySoundA (platform/test_hooks.h), built into the test
// programs only: WAVEs of the tests' own, found before the embedded ones, and a fresh start.
#include "platform/test_hooks.h"

#include "platform/standin.h"

#include <list>
#include <utility>

namespace {

// A list, so that a clip handed to the host keeps pointing at bytes that do not move.
std::list<std::pair<std::string, std::vector<unsigned char>>> testWaves;

bool FindTestWave(LPCSTR name, standin::ResourceData* found) {
    std::string key = standin::ResourceKey(name);
    for (auto wave = testWaves.rbegin(); wave != testWaves.rend(); ++wave) {
        if (wave->first == key) {
            found->bytes = wave->second.data();
            found->size = wave->second.size();
            return true;
        }
    }
    return false;
}

} // namespace

namespace standin {

void AddTestWave(LPCSTR name, const std::vector<unsigned char>& bytes) {
    findTestWave = FindTestWave;
    testWaves.emplace_back(ResourceKey(name), bytes);
}

void ResetSound() {
    HostResetSound();
    testWaves.clear();
    soundLogFile = nullptr;
}

} // namespace standin
