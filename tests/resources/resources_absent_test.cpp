// A program that carries the empty resource table (vod_no_resources) finds no resources.
#include "platform/standin.h"

#include <gtest/gtest.h>

TEST(ResourcesAbsent, NothingIsFound) {
    standin::ResourceData data;
    EXPECT_FALSE(standin::FindResourceData("WAVE", "celt1", &data));
    EXPECT_FALSE(standin::FindResourceData("WAVE", MAKEINTRESOURCE(202), &data));
    EXPECT_FALSE(standin::FindResourceData("ICON", "ball", &data));
}
