// FindResourceData over the table built into the program: by type and name in any case, by
// integer id, and the misses.
#include "resource_files.h"

#include <gtest/gtest.h>

namespace {

using namespace resource_files;

struct Lookup {
    const char* type;
    LPCSTR name;
    const char* file; // the committed file it must return
};

TEST(ResourceLookup, FindsEachFileByItsNameInAnyCaseOrByItsId) {
    const Lookup lookups[] = {
        {"WAVE", MAKEINTRESOURCE(202), "play.wav"},
        {"WAVE", "#202", "play.wav"},
        {"WAVE", "celt1", "celt1.wav"},
        {"WAVE", "CELT1", "celt1.wav"},
        {"WAVE", "Celt1", "celt1.wav"},
        {"WAVE", "french22", "french22.wav"},
        {"WAVE", "FrEnCh22", "french22.wav"},
        {"wave", "celt1", "celt1.wav"},
        {"ICON", "ball", "ball.ico"},
        {"ICON", "BALL", "ball.ico"},
        {"CURSOR", "cursor1", "cursor1.cur"},
        {"CURSOR", "Cursor1", "cursor1.cur"},
    };
    for (const Lookup& lookup : lookups) {
        SCOPED_TRACE(testing::Message() << lookup.type << " " << lookup.file);
        const Bytes committed = Committed(lookup.file);
        ASSERT_FALSE(committed.empty());
        EXPECT_EQ(Embedded(lookup.type, lookup.name), committed);
    }
}

TEST(ResourceLookup, MissesUnknownNamesIdsAndTypes) {
    const std::pair<const char*, LPCSTR> misses[] = {
        {"WAVE", "celt2"},
        {"WAVE", "celt"},
        {"WAVE", "celt1 "},
        {"WAVE", ""},
        {"WAVE", MAKEINTRESOURCE(203)},
        {"WAVE", MAKEINTRESOURCE(0)}, // the null name
        {"WAVE", "202"},              // a name, not the id
        {"WAVE", "#"},
        {"WAVE", "#203"},
        {"WAVE", "#65738"}, // 202 + 65536 must not wrap round to 202
        {"ICON", "celt1"},
        {"CURSOR", "ball"},
        {"ICON", "cursor1"},
        {"BITMAP", "ball"},
        {nullptr, "ball"},
    };
    for (auto [type, name] : misses) {
        SCOPED_TRACE(IS_INTRESOURCE(name) ? std::to_string(reinterpret_cast<UINT_PTR>(name))
                                          : std::string(name));
        standin::ResourceData data;
        EXPECT_FALSE(standin::FindResourceData(type, name, &data));
    }
}

} // namespace
