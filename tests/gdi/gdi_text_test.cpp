// The software GDI's text: GBK to UTF-8, GBK byte counts, character cells filled with the
// background colour, anti-aliased glyphs in the text colour, clipping, and text without any
// usable font.
#include "tests/gdi/gdi_fixture.h"

#include "platform/fonts/font_faces.h"
#include "platform/gdi/font_freetype.h"
#include "platform/gdi/text_gbk.h"
#include "screens/text_characters.h"
#include "screens/texts.h"

#include <fontconfig/fontconfig.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

const char kai[] = "\xBF\xAC\xCA\xE9";
const char li[] = "\xC1\xA5\xCA\xE9";
const char miss[] = "\xBF\xDB"
                    "50\xB7\xD6!"; // "扣50分!": two Chinese characters, three ASCII, 7 bytes
constexpr uint32_t background = 0x336699;

HFONT MakeFont(int height, const char* face) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

struct Box {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const Box&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Box& b) {
    return out << "[" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
}

class GdiText : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        FillFramebuffer(canvasPixel);
        SetBkColor(dc, 0x996633); // 0x336699 as a pixel
        SetTextColor(dc, 0xFFFFFF);
    }
    // Bounding box of the pixels that pass a test.
    template <typename Test> static Box BoxWhere(Test test) {
        Box box{800, 600, 0, 0};
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                if (test(Pixel(x, y))) {
                    box = Box{std::min(box.left, x), std::min(box.top, y),
                              std::max(box.right, x + 1), std::max(box.bottom, y + 1)};
                }
            }
        }
        return box.right == 0 ? Box{} : box;
    }
    // Bounding box of the pixels of one exact colour.
    static Box BoxOf(uint32_t colour) {
        return BoxWhere([colour](uint32_t p) { return p == colour; });
    }
    static int CountOutside(uint32_t a, uint32_t b, const Box& inside) {
        int count = 0;
        for (int y = 0; y < 600; ++y) {
            for (int x = 0; x < 800; ++x) {
                bool in =
                    x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                uint32_t p = Pixel(x, y);
                count += (!in && p != a && p != b) ? 1 : 0;
            }
        }
        return count;
    }
    int Width(const char* text, int count) {
        RECT box;
        EXPECT_TRUE(standin::TextCellBox(0, 0, text, count, &box));
        return box.right - box.left;
    }
};

// The one GBK to UTF-8 conversion: face names leave bytes that are not GBK out, the trace and
// the window caption show each as '?' and go on with the next byte.
TEST(GbkToUtf8, BytesThatAreNotGbkAreLeftOutOrShownAsQuestionMarks) {
    struct Case {
        const char* gbk;
        const char* leftOut;
        const char* shown;
    };
    const Case cases[] = {
        {miss, "扣50分!", "扣50分!"},
        {"a\x81", "a", "a?"},          // a lead byte the text ends after
        {"\x81\x30", "0", "?0"},       // a lead byte whose pair is not GBK
        {"\xFF\xB7\xD6", "分", "?分"}, // a byte that leads nothing
        {"", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gdi::GbkToUtf8(c.gbk), c.leftOut) << c.gbk;
        EXPECT_EQ(gdi::GbkToUtf8(c.gbk, gdi::InvalidGbk::shownAsQuestionMark), c.shown) << c.gbk;
    }
}

TEST_F(GdiText, GbkByteCountsMakeCellsOfTheFontsHeight) {
    HFONT font = MakeFont(15, kai);
    SelectObject(dc, font);
    int chinese = Width(miss, 2);
    int ascii = Width("5", 1);
    EXPECT_GT(chinese, ascii);
    EXPECT_EQ(Width(miss, 7), 2 * chinese + Width("50!", 3));
    EXPECT_EQ(Width(miss, 3), chinese + ascii);
    // A count that splits the last character draws the characters before it.
    EXPECT_EQ(Width(miss, 1), 0);
    EXPECT_EQ(Width(miss, 4), chinese + Width("50", 2));
    EXPECT_EQ(Width("\xFF\xFF"
                    "a\x81",
                    4),
              Width("a", 1)); // bytes that are not GBK

    EXPECT_TRUE(TextOutA(dc, 350, 300, miss, 7));
    Box cells = BoxOf(background);
    EXPECT_EQ(cells, (Box{350, 300, 350 + Width(miss, 7), 315}));
    // Glyphs: the text colour and blends of it inside the cells, nothing outside them but
    // what reaches out below the baseline.
    int strong = 0, blends = 0;
    for (int y = cells.top; y < cells.bottom; ++y) {
        for (int x = cells.left; x < cells.right; ++x) {
            uint32_t p = Pixel(x, y);
            strong += (p >> 16) >= 0xC0 ? 1 : 0; // mostly the white text colour
            blends += (p != 0xFFFFFF && p != background) ? 1 : 0;
        }
    }
    EXPECT_GT(strong, 20);
    EXPECT_GT(blends, strong);
    Box withDescenders = cells;
    withDescenders.bottom += 2;
    EXPECT_EQ(CountOutside(canvasPixel, background, withDescenders), 0);
}

TEST_F(GdiText, TheGamesFontsHaveTheirCellHeights) {
    struct Case {
        int height;
        const char* face;
        const char* text;
    };
    const Case cases[] = {
        {15, kai, "Your scores:    0"},
        {30, li, "Effective scores:    0.0"},
        {80, li, "YOU WIN!"},
        {100, li, "\xB4\xF2"},
    };
    for (const Case& c : cases) {
        FillFramebuffer(canvasPixel);
        HFONT font = MakeFont(c.height, c.face);
        HGDIOBJ old = SelectObject(dc, font);
        TextOutA(dc, 10, 200, c.text, static_cast<int>(strlen(c.text)));
        Box cells = BoxOf(background);
        EXPECT_EQ(cells.top, 200) << c.height;
        EXPECT_EQ(cells.bottom - cells.top, c.height) << c.height;
        EXPECT_EQ(cells.right - cells.left, Width(c.text, static_cast<int>(strlen(c.text))));
        SelectObject(dc, old);
        EXPECT_TRUE(DeleteObject(font));
    }
}

TEST_F(GdiText, OpaqueCellsCoverAnOlderTextButNotItsLongerTail) {
    SelectObject(dc, MakeFont(15, kai));
    TextOutA(dc, 10, 10, "Game time: 10000", 16);
    Box longer = BoxOf(background);
    SetTextColor(dc, 0x000000);
    SetBkColor(dc, 0x000000);
    TextOutA(dc, 10, 10, "Game time:    9", 15);
    // The shorter text blacks out its own cells only; the old last digit stays.
    Box tail = BoxOf(background);
    EXPECT_EQ(tail.right, longer.right);
    EXPECT_GT(tail.left, 10 + Width("Game time:    ", 14));
}

TEST_F(GdiText, TextIsClippedAtTheEdges) {
    SelectObject(dc, MakeFont(100, li));
    for (auto [x, y] : {std::pair{-50, -50},
                        {750, 550},
                        {INT_MIN, 0},
                        {INT_MAX, INT_MAX},
                        {0, INT_MIN},
                        {-2147483000, 10}}) {
        EXPECT_TRUE(TextOutA(dc, x, y, "\xB4\xF2\xD7\xA9\xBF\xE9", 6));
    }
    EXPECT_EQ(Pixel(0, 0), background);
    EXPECT_EQ(Pixel(799, 599), background);
}

TEST_F(GdiText, WithoutFontsCellsAreFilledAndNoGlyphDrawn) {
    standin::DisableFontsForTest(true);
    SelectObject(dc, MakeFont(15, kai));
    TextOutA(dc, 100, 100, miss, 7);
    standin::DisableFontsForTest(false);
    // Half the height for an ASCII character, the full height for a Chinese one.
    EXPECT_EQ(BoxOf(background), (Box{100, 100, 100 + 2 * 15 + 3 * 8, 115}));
    EXPECT_EQ(CountOutside(canvasPixel, background, Box{}), 0);
}

// Two fonts of one file, and so of one FreeType face, used in turns: each glyph is drawn at its
// own font's size whatever size the other font drew at last.
TEST_F(GdiText, FontsOfOneFileDrawAtTheirOwnSizesInTurns) {
    standin::DisableFontsForTest(false); // fresh glyph caches
    HFONT big = MakeFont(100, li);
    HFONT small = MakeFont(15, kai);
    const char* texts[] = {"\xB4\xF2", "\xD7\xA9", "\xBF\xE9", "\xC7\xF2"}; // 打砖块球
    for (int i = 0; i < 4; ++i) {
        FillFramebuffer(canvasPixel);
        bool isSmall = i % 2 == 1;
        int height = isSmall ? 15 : 100;
        HGDIOBJ old = SelectObject(dc, isSmall ? small : big);
        SetBkColor(dc, 0x000000);
        TextOutA(dc, 100, 100, texts[i], 2);
        SelectObject(dc, old);
        // Ink: the white text colour and its stronger blends with the black cells.
        Box ink = BoxWhere([](uint32_t p) { return p != canvasPixel && (p & 0xFF) >= 0x80; });
        EXPECT_GE(ink.top, 100) << i;
        EXPECT_LE(ink.bottom, 100 + height + 2) << i;
        EXPECT_GT(ink.bottom - ink.top, height / 2) << i;
    }
    EXPECT_TRUE(DeleteObject(big));
    EXPECT_TRUE(DeleteObject(small));
}

// The characters that a face must have to stand in for the game's faces are those its texts
// draw, each once: a text changed without them would pick a face that shows boxes, and a face
// name among them would turn away a face that draws every text.
TEST(FontCoverage, TheStandInCharactersAreThoseOfEveryDrawnText) {
    const char* texts[] = {missText,  ruleLine1,  ruleLine2,   ruleLine3, ruleLine4,  ruleLine5,
                           ruleLine6, cheatList,  startPrompt, glyphHit,  glyphBrick, glyphBlock,
                           loseHint,  winCaption, loseCaption, authorName};
    std::vector<uint32_t> decoded;
    std::string gbk;
    for (const char* text : texts) {
        gbk += text;
    }
    gdi::DecodeGbk(gbk.data(), static_cast<int>(gbk.size()), &decoded);
    std::set<uint32_t> used;
    for (uint32_t c : decoded) {
        if (c >= 0x80) {
            used.insert(c);
        }
    }
    std::vector<uint32_t> listed;
    const auto* utf8 = reinterpret_cast<const FcChar8*>(textCharacters);
    for (int left = static_cast<int>(strlen(textCharacters)); left > 0;) {
        FcChar32 c = 0;
        int length = FcUtf8ToUcs4(utf8, &c, left);
        ASSERT_GT(length, 0);
        listed.push_back(c);
        utf8 += length;
        left -= length;
    }
    EXPECT_EQ(listed, std::vector<uint32_t>(used.begin(), used.end()));
}

// The faces the screens ask for are those the face list gives stand-ins: a face renamed in the
// texts alone would fall through to the general faces.
TEST(FontCoverage, TheScreensFacesAreThoseOfTheFaceList) {
    EXPECT_EQ(gdi::GbkToUtf8(regularScriptFace), font_faces::kaiFace);
    EXPECT_EQ(gdi::GbkToUtf8(clericalScriptFace), font_faces::clericalFace);
}

// Which face stands in for the game's faces, with only some fonts of this machine installed:
// each case makes a fontconfig configuration of its own current, with the files of the named
// families, less the rejected faces.
class FaceChoiceTest : public GdiTest {
  protected:
    void SetUp() override {
        GdiTest::SetUp();
        ASSERT_TRUE(FcInit());
        machine = FcConfigReference(nullptr);
    }
    void TearDown() override {
        FcConfigSetCurrent(machine);
        FcConfigDestroy(machine);
        standin::DisableFontsForTest(false);
        GdiTest::TearDown();
    }
    // False when one of the families is not installed here.
    bool InstallOnly(const std::vector<std::string>& families,
                     const std::vector<std::string>& rejected) {
        std::set<std::string> files;
        for (const std::string& family : families) {
            FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
            FcObjectSet* objects = FcObjectSetBuild(FC_FILE, FC_FAMILY, nullptr);
            FcFontSet* found = FcFontList(machine, pattern, objects);
            for (int i = 0; found != nullptr && i < found->nfont; ++i) {
                FcChar8* file = nullptr;
                if (FcPatternGetString(found->fonts[i], FC_FILE, 0, &file) == FcResultMatch) {
                    files.insert(reinterpret_cast<const char*>(file));
                }
            }
            int count = found != nullptr ? found->nfont : 0;
            if (found != nullptr) {
                FcFontSetDestroy(found);
            }
            FcObjectSetDestroy(objects);
            FcPatternDestroy(pattern);
            if (count == 0) {
                return false;
            }
        }
        FcConfig* config = FcConfigCreate();
        for (const std::string& file : files) {
            EXPECT_TRUE(
                FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(file.c_str())));
        }
        // A file holds all its faces; the rejected ones are taken out of the set again.
        if (FcFontSet* added = FcConfigGetFonts(config, FcSetApplication); added != nullptr) {
            int kept = 0;
            for (int i = 0; i < added->nfont; ++i) {
                FcChar8* family = nullptr;
                FcPatternGetString(added->fonts[i], FC_FAMILY, 0, &family);
                if (family != nullptr && std::count(rejected.begin(), rejected.end(),
                                                    reinterpret_cast<const char*>(family)) != 0) {
                    FcPatternDestroy(added->fonts[i]);
                } else {
                    added->fonts[kept++] = added->fonts[i];
                }
            }
            added->nfont = kept;
        }
        EXPECT_TRUE(FcConfigSetCurrent(config));
        FcConfigDestroy(config); // fontconfig keeps its own reference to the current one
        standin::DisableFontsForTest(false);
        return true;
    }
    FcConfig* machine = nullptr;
};

TEST_F(FaceChoiceTest, MissingFacesTakeTheirStandInsInOrder) {
    struct Case {
        const char* name;
        std::vector<std::string> installed;
        std::vector<std::string> rejected;
        const char* face;
        const char* chosenPrefix; // of the family chosen
    };
    const Case cases[] = {
        {"a Kai face for the clerical face, before any other",
         {"AR PL UKai CN", "AR PL UMing CN", "WenQuanYi Zen Hei"},
         {},
         li,
         "AR PL UKai CN"},
        {"a Ming face before a sans",
         {"AR PL UMing CN", "WenQuanYi Zen Hei"},
         {},
         kai,
         "AR PL UMing CN"},
        {"a sans of the general list",
         {"WenQuanYi Zen Hei", "DejaVu Sans"},
         {},
         li,
         "WenQuanYi Zen Hei"},
        {"a face in no list that has every character",
         {"AR PL UKai CN", "DejaVu Sans", "DejaVu Serif", "DejaVu Sans Mono"},
         {"AR PL UKai CN"},
         kai,
         "AR PL UKai "},
        {"any face at all: the ASCII texts still show", {"DejaVu Sans"}, {}, kai, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        if (!InstallOnly(c.installed, c.rejected)) {
            ADD_FAILURE() << c.name << ": a font of the case is not installed here";
            continue;
        }
        gdi::FaceChoice choice;
        ASSERT_TRUE(gdi::ChooseFace(c.face, &choice)) << c.name;
        EXPECT_EQ(choice.family.rfind(c.chosenPrefix, 0), 0u) << c.name << ": " << choice.family;
        for (const std::string& rejected : c.rejected) {
            EXPECT_NE(choice.family, rejected) << c.name;
        }
    }
}

TEST_F(FaceChoiceTest, WithNoFontEachFaceIsNamedOnceOnStderr) {
    ASSERT_TRUE(InstallOnly({}, {}));
    testing::internal::CaptureStderr();
    for (auto [height, face] : {std::pair{15, kai}, {100, li}, {30, li}, {15, li}, {15, kai}}) {
        HFONT font = MakeFont(height, face);
        HGDIOBJ old = SelectObject(dc, font);
        TextOutA(dc, 0, 0, miss, 7);
        SelectObject(dc, old);
        DeleteObject(font);
    }
    std::string said = testing::internal::GetCapturedStderr();
    std::string name = program_invocation_short_name;
    EXPECT_EQ(said,
              name + ": no usable font for the face \"楷书\": its texts show as empty cells\n" +
                  name + ": no usable font for the face \"隶书\": its texts show as empty cells\n");
}

// fontconfig itself finding nothing, as on a machine without fonts: a fresh process whose
// configuration has no font directory, where text still draws its cells.
TEST_F(GdiText, ANoFontConfigurationStillDrawsCells) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The death test's child runs this body again: it finds the parent's directory through the
    // environment instead of making one of its own that nobody would remove.
    const char* inherited = getenv("VOD_GDI_NO_FONTS_DIR");
    auto dir = inherited != nullptr ? std::filesystem::path(inherited)
                                    : std::filesystem::temp_directory_path() /
                                          ("gdi_no_fonts_" + std::to_string(getpid()));
    setenv("VOD_GDI_NO_FONTS_DIR", dir.c_str(), 1);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "fonts.conf") << "<?xml version=\"1.0\"?>\n<fontconfig>\n<cachedir>"
                                      << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    std::string config = (dir / "fonts.conf").string();
    EXPECT_EXIT(
        {
            setenv("FONTCONFIG_FILE", config.c_str(), 1);
            SelectObject(dc, MakeFont(30, li));
            TextOutA(dc, 0, 0, miss, 7);
            bool cellsOnly = BoxOf(background) == (Box{0, 0, 2 * 30 + 3 * 15, 30}) &&
                             CountOutside(canvasPixel, background, Box{}) == 0;
            std::exit(cellsOnly ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "^[^\n]*: no usable font for the face \"隶书\"[^\n]*\n$");
    unsetenv("VOD_GDI_NO_FONTS_DIR");
    std::filesystem::remove_all(dir);
}

} // namespace
