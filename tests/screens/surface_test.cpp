// The persistent objects, the GBK texts, the font parameters and the ratio's formatting.
#include "screens_fixture.h"

#include "platform/standin.h"
#include "platform/test_hooks.h"
#include "screens/end_screens.h"
#include "screens/surface.h"
#include "screens/title_screen.h"

#include <cmath>
#include <cstring>
#include <iconv.h>

namespace {

// What static initialisation left, seen before any test's set-up releases it.
struct PersistentObjectsAtStart {
    // Stays -1 if the environment below never ran, which no real count can match.
    int liveObjects = -1;
    std::vector<std::string> names; // blackBrush ... smallFont, as the trace names them
};
// Filled once before the first test and read by the PersistentObjects test, which has no fixture.
PersistentObjectsAtStart atStart;

// The test framework runs an environment's set-up after static initialisation but before the first
// test, the one moment when the untouched objects can be counted. Their names are learned by
// selecting each one under a private trace.
class RecordPersistentObjects : public ::testing::Environment {
  public:
    void SetUp() override {
        atStart.liveObjects = standin::LiveObjectCount();
        FILE* trace = tmpfile();
        standin::SetRunOutputs({.trace = trace});
        // No surface yet: nothing is selected, but the trace names each object.
        for (HGDIOBJ object : {static_cast<HGDIOBJ>(blackBrush), static_cast<HGDIOBJ>(whiteBrush),
                               static_cast<HGDIOBJ>(whitePen), static_cast<HGDIOBJ>(blackPen),
                               static_cast<HGDIOBJ>(redDotPen), static_cast<HGDIOBJ>(smallFont)}) {
            SelectObject(nullptr, object);
        }
        // Detached before the file is read and closed, so nothing more is written to it.
        standin::SetRunOutputs({});
        rewind(trace);
        char line[256];
        while (fgets(line, sizeof line, trace) != nullptr) {
            std::string text = line;
            // "SelectObject " is 13 characters long, so from points at the object's name, which
            // runs to the next space: "SelectObject brush#1 ..." yields "brush#1".
            size_t from = text.find("SelectObject ") + 13;
            atStart.names.push_back(text.substr(from, text.find(' ', from) - from));
        }
        fclose(trace);
    }
};
// The initialiser registers the environment before the tests start. The framework takes ownership
// and deletes the object, so nothing here may delete it.
const ::testing::Environment* const recordPersistentObjects =
    ::testing::AddGlobalTestEnvironment(new RecordPersistentObjects);

// Converts with iconv, giving the Texts test a reference that doesn't depend on the bytes under
// test.
std::string GbkOf(const std::string& utf8) {
    iconv_t converter = iconv_open("GBK", "UTF-8");
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1));
    // A GBK character takes at most two bytes, so twice the UTF-8 length is more than enough room.
    std::string gbk(utf8.size() * 2 + 1, '\0');
    // iconv's parameter isn't const, though it only reads the input.
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* out = gbk.data();
    size_t outLeft = gbk.size();
    EXPECT_NE(iconv(converter, &in, &inLeft, &out, &outLeft), static_cast<size_t>(-1)) << utf8;
    iconv_close(converter);
    // iconv lowers outLeft by what it wrote. For "打", three bytes of UTF-8, the buffer has 7
    // bytes, 5 stay unused and the result is cut to 2.
    gbk.resize(gbk.size() - outLeft);
    return gbk;
}

} // namespace

TEST(PersistentObjects, AreMadeDuringStaticInitialisationInTheirOrder) {
    EXPECT_EQ(atStart.liveObjects, persistentObjectCount);
    // Six names but four live objects: the two stock pens aren't counted. The expected numbers run
    // separately for each kind, so swapping the two brushes' creation would change the names.
    EXPECT_EQ(atStart.names, (std::vector<std::string>{"brush#1", "brush#2", "stock:WHITE_PEN",
                                                       "stock:BLACK_PEN", "pen#1", "font#1"}));
}

TEST(Texts, AreTheGbkBytesOfTheirCharactersWithTheirByteCounts) {
    struct Case {
        const char* bytes;
        int count;
        const char* utf8;
        int expectedCount;
    };
    // Counts are GBK bytes, two for a Chinese character and one for an ASCII one: "扣50分!" is 2 + 1
    // + 1 + 2 + 1 = 7.
    const Case cases[] = {
        {missText, missTextBytes, "扣50分!", 7},
        {authorName, authorNameBytes, "Haldimor", 8},
        {ruleLine1, ruleLine1Bytes,
         "按左右键移动平台，漏掉小球扣50分，打掉砖块加5分。低于-100分游戏失败", 67},
        {ruleLine2, ruleLine2Bytes, "小球碰到平台最边缘处可以得到相应方向最快速度", 44},
        {ruleLine3, ruleLine3Bytes, "碰到平台中心靠边的位置可以得到相应方向中等速度", 46},
        {ruleLine4, ruleLine4Bytes, "碰到平台中心处没有横向速度", 26},
        {ruleLine5, ruleLine5Bytes, "Effective scores是有效分数，为总分的绝对值除以时间乘以10", 56},
        {ruleLine6, ruleLine6Bytes, "游戏进行中按ESC退出游戏", 23},
        {cheatList, cheatListBytes, "秘技：按F1直接获胜，F2直接失败，F3加100分", 41},
        {startPrompt, startPromptBytes, "按回车键开始", 12},
        {loseHint, loseHintBytes, "提示：主界面坐上角写有秘籍", 26},
        {glyphHit, glyphHitBytes, "打", 2},
        {glyphBrick, glyphBrickBytes, "砖", 2},
        {glyphBlock, glyphBlockBytes, "块", 2},
        {winCaption, winCaptionBytes, "YOU WIN!", 8},
        {loseCaption, loseCaptionBytes, "YOU LOSE!", 9},
        {regularScriptFace, regularScriptFaceBytes, "楷书", 4},
        {clericalScriptFace, clericalScriptFaceBytes, "隶书", 4},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.count, c.expectedCount) << c.utf8;
        // Shows that the terminator comes right after the counted bytes, with no zero byte among
        // them.
        EXPECT_EQ(static_cast<int>(std::strlen(c.bytes)), c.count) << c.utf8;
        EXPECT_EQ(std::string(c.bytes, c.count), GbkOf(c.utf8)) << c.utf8;
    }
}

TEST_F(ScreensTest, EveryFontHasTheSharedParametersWithItsHeightAndFace) {
    // The small font was made before any trace; one made the same way shows its parameters.
    HFONT small = CreateGameFont(smallFontHeight, regularScriptFace);
    DrawTitleFrame();
    ShowWinScreen();
    ShowLoseScreen();
    // Deleted here because TearDown counts the live objects.
    DeleteObject(small);
    std::vector<std::string> fonts;
    for (std::string line : LinesOf(TakeTrace(), "CreateFontA")) {
        // Cuts off the returned handle so that only the parameters are compared.
        fonts.push_back(line.substr(0, line.find(" = ")));
    }
    // The order follows the calls above: height 15 for the small font, 100 for the title, then the
    // end screens. An additional font on any of these screens would also fail the comparison.
    EXPECT_EQ(fonts, (std::vector<std::string>{
                         "CreateFontA 15 0 0 0 400 0 0 0 1 6 0 2 0 \"楷书\"",
                         "CreateFontA 100 0 0 0 400 0 0 0 1 6 0 2 0 \"隶书\"",
                         "CreateFontA 80 0 0 0 400 0 0 0 1 6 0 2 0 \"隶书\"",
                         "CreateFontA 30 0 0 0 400 0 0 0 1 6 0 2 0 \"隶书\"",
                         "CreateFontA 80 0 0 0 400 0 0 0 1 6 0 2 0 \"隶书\"",
                     }));
}

// The ratio as the score line ("%5.1f") and the win screen ("%6.1f") show it.
TEST(RatioText, RoundsExactHalvesAwayFromZeroAndKeepsTheFieldWidths) {
    // The ratio is given before it is scaled by ten, so 0.125 is shown as 1.3.
    struct Case {
        float ratio;
        const char* scoreLine;
        const char* winScreen;
    };
    const Case cases[] = {
        {0.0f, "  0.0", "   0.0"},
        {5.0f / 40.0f, "  1.3", "   1.3"},  // 1.25 exactly: half-to-even would give 1.2
        {25.0f / 40.0f, "  6.3", "   6.3"}, // 6.25 exactly
        {1.125f, " 11.3", "  11.3"},        // 11.25 exactly
        {0.0625f, "  0.6", "   0.6"},       // 0.625: exact, but no half in the tenths
        {std::nextafter(0.125f, 0.0f), "  1.2", "   1.2"}, // just below a half stays below
        {std::nextafter(0.125f, 1.0f), "  1.3", "   1.3"},
        {100.0f / 3.0f, "333.3", " 333.3"},
        {1e6f, "10000000.0", "10000000.0"}, // outgrows the field
        {HUGE_VALF, "  inf", "   inf"},
    };
    for (const Case& c : cases) {
        // Both calls write into the same textBuffer, so the first result must be compared before
        // the second call overwrites it.
        int length = FormatLine("%5.1f", RatioForDisplay(c.ratio));
        EXPECT_EQ(std::string(textBuffer, length), c.scoreLine) << c.ratio;
        length = FormatLine("%6.1f", RatioForDisplay(c.ratio));
        EXPECT_EQ(std::string(textBuffer, length), c.winScreen) << c.ratio;
    }
}

TEST(RatioText, TheLongestRatioLineFitsTheBuffer) {
    // This is the largest finite float. Ten times it has 40 digits before the point, so with the
    // 18-character label and ".0" the line is 60 characters long.
    int length = FormatLine("Effective scores: %6.1f", RatioForDisplay(3.4028235e38f));
    // Equal lengths show that the text wasn't cut short.
    EXPECT_EQ(length, static_cast<int>(std::strlen(textBuffer)));
    EXPECT_LT(length, static_cast<int>(sizeof textBuffer));
    // The scaled value is beyond a float's range, and an overflow would end the line in "inf"
    // instead.
    EXPECT_EQ(std::string(textBuffer + length - 2), ".0");
}
