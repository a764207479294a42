// The generator every build shares gives what GNU's C library's rand gives for the same seed
// (its random_r, on a state of the same size), for the first thousand values of seeds across
// the tick count's range: 0, which counts as 1, and those from 2^31, taken as signed words.
#include "platform/runtime/random_generator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

TEST(RandomGenerator, GivesTheCLibrarysValuesForEverySeed) {
    for (unsigned int seed : {0u, 1u, 2u, 9u, 55u, 4321u, 987654u, 20261218u, 2147483647u,
                              2147483648u, 3000000000u, 4294967295u}) {
        char words[128];
        random_data library;
        memset(&library, 0, sizeof library);
        initstate_r(seed, words, sizeof words, &library);
        runtime::SeedRandom(seed);
        for (int i = 0; i < 1000; ++i) {
            int32_t expected = 0;
            random_r(&library, &expected);
            ASSERT_EQ(runtime::NextRandom(), expected) << "seed " << seed << ", value " << i;
        }
    }
}

} // namespace
