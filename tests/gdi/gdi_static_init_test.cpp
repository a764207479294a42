// Drawing objects made during static initialisation, before main, as vod makes its persistent
// ones: they must be valid and usable afterwards. A program of its own, so no test runs first.
#include "platform/headless/host_headless.h"
#include "platform/standin.h"
#include "platform/test_hooks.h"

#include <gtest/gtest.h>

namespace {

HBRUSH brushBeforeMain = CreateSolidBrush(0x123456);
HPEN penBeforeMain = CreatePen(PS_DOT, 1, 0x0000FF);
HFONT fontBeforeMain = CreateFontA(15, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                                   CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "\xBF\xAC\xCA\xE9");
HGDIOBJ stockPenBeforeMain = GetStockObject(WHITE_PEN);

TEST(GdiStaticInitialisation, ObjectsMadeBeforeMainAreUsable) {
    headless::SetTick(0);
    ASSERT_NE(brushBeforeMain, nullptr);
    ASSERT_NE(penBeforeMain, nullptr);
    ASSERT_NE(fontBeforeMain, nullptr);
    EXPECT_EQ(stockPenBeforeMain, GetStockObject(WHITE_PEN));
    EXPECT_EQ(standin::LiveObjectCount(), 3);
    HDC dc = standin::WindowDC();
    // The surface had its first-use defaults before main too.
    EXPECT_EQ(SelectObject(dc, brushBeforeMain), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, penBeforeMain), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, fontBeforeMain), GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(NULL_PEN));
    Rectangle(dc, 0, 0, 3, 3);
    EXPECT_EQ(standin::Framebuffer()[0], 0x563412u);
    EXPECT_TRUE(TextOutA(dc, 0, 100, "a", 1));
}

} // namespace
