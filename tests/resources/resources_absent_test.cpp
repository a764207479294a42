// A program that does not link vod_resources links all the same, and finds no resources.
#include "platform/standin.h"

#include <gtest/gtest.h>

TEST(ResourcesAbsent, NothingIsFound) {
    standin::ResourceData data;
    EXPECT_FALSE(standin::FindResourceData("WAVE", "celt1", &data));
    EXPECT_FALSE(standin::FindResourceData("WAVE", MAKEINTRESOURCE(202), &data));
    EXPECT_FALSE(standin::FindResourceData("ICON", "ball", &data));
}
