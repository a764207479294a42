// The software GDI's drawing objects and surface state: handles, selection, release, stock
// objects, first-use defaults, the live object count and the call trace.
#include "tests/gdi/gdi_fixture.h"

#include <cstdio>
#include <cstring>

namespace {

using GdiObjects = GdiTest;

// The three kinds are selected in turn and then replaced in turn, so a selection that disturbed
// another kind's current object would show in the handle returned.
TEST_F(GdiObjects, SelectReturnsThePreviousObjectOfTheSameKind) {
    HBRUSH brush = CreateSolidBrush(0x0000FF);
    HPEN pen = CreatePen(PS_DOT, 1, 0x0000FF);
    HFONT font = CreateFontA(30, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "\xC1\xA5\xCA\xE9");
    // First-use defaults come back first, then each kind keeps its own current object.
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(dc, pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(dc, font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(dc, GetStockObject(BLACK_BRUSH)), brush);
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), pen);
    EXPECT_EQ(SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT)), font);
    EXPECT_EQ(SelectObject(dc, brush), GetStockObject(BLACK_BRUSH));
    // Selecting the object that is already current is no error: it comes back as its own
    // predecessor.
    EXPECT_EQ(SelectObject(dc, brush), brush);
}

// Every refused call is checked twice: by its own result, and at the end by the first brush still
// being the selected one.
TEST_F(GdiObjects, InvalidHandlesAreRefusedAndChangeNothing) {
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    SelectObject(dc, brush);
    HBRUSH released = CreateSolidBrush(0x0000FF);
    ASSERT_TRUE(DeleteObject(released));
    // A new object may take the released one's place; the old handle must stay dead.
    HBRUSH successor = CreateSolidBrush(0xFF0000);
    EXPECT_NE(successor, released);
    // The address of a local variable stands for a handle that no create call ever returned.
    int bogus = 0;
    for (HGDIOBJ handle : {static_cast<HGDIOBJ>(released), static_cast<HGDIOBJ>(&bogus),
                           static_cast<HGDIOBJ>(nullptr)}) {
        EXPECT_EQ(SelectObject(dc, handle), nullptr);
        EXPECT_FALSE(DeleteObject(handle));
    }
    // The brush is a live one here, so only the null device context can be the cause of the
    // refusal.
    EXPECT_EQ(SelectObject(nullptr, successor), nullptr); // not the surface
    // The previous object is still the first brush, so none of the four failed selections replaced
    // it.
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(GetStockObject(12345), nullptr);
}

// An object in use must outlive a delete request: DeleteObject fails, the live count stays the
// same, and the object can be released once another of its kind is selected.
TEST_F(GdiObjects, SelectedObjectsCannotBeReleased) {
    HBRUSH brush = CreateSolidBrush(0x00FF00);
    HPEN pen = CreatePen(PS_SOLID, 1, 0x00FF00);
    HFONT font = CreateFontA(15, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                             CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, "\xBF\xAC\xCA\xE9");
    SelectObject(dc, brush);
    SelectObject(dc, pen);
    SelectObject(dc, font);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_FALSE(DeleteObject(font));
    EXPECT_EQ(standin::LiveObjectCount(), 3);
    // Still selected and still drawing with its colour.
    FillFramebuffer(canvasPixel);
    // The right and bottom edges are exclusive, so the box covers pixels 0 to 3 and (1, 1) lies
    // inside the outline, where the brush paints.
    Rectangle(dc, 0, 0, 4, 4);
    EXPECT_EQ(Pixel(1, 1), 0x00FF00u);
    // Selecting a stock brush takes the created one out of use, which is what lets the next delete
    // succeed.
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    EXPECT_TRUE(DeleteObject(brush));
    EXPECT_FALSE(DeleteObject(brush)); // already released
    // Of the three objects only the brush is gone; pen and font are still selected and are left to
    // the reset in TearDown.
    EXPECT_EQ(standin::LiveObjectCount(), 2);
}

// DeleteObject reports success on a stock object but destroys nothing, so the second delete
// succeeds as well, and the handles still select and draw afterwards.
TEST_F(GdiObjects, StockObjectsAreNeverReleased) {
    for (int index : {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, WHITE_PEN, BLACK_PEN, NULL_PEN,
                      SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ stock = GetStockObject(index);
        ASSERT_NE(stock, nullptr) << index;
        EXPECT_EQ(GetStockObject(index), stock);
        EXPECT_TRUE(DeleteObject(stock)) << index;
        EXPECT_TRUE(DeleteObject(stock)) << index;
    }
    EXPECT_EQ(standin::LiveObjectCount(), 0);
    FillFramebuffer(canvasPixel);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    Rectangle(dc, 0, 0, 3, 3);
    // The box spans columns and rows 0 to 2: eight white outline pixels round a single black one,
    // with column 3 and row 3 left as canvas.
    EXPECT_EQ(Picture(0, 0, 4, 4), "WWW.\nWBW.\nWWW.\n....\n");
}

TEST_F(GdiObjects, LiveObjectCountFollowsCreationAndRelease) {
    HBRUSH brushes[5];
    for (HBRUSH& brush : brushes) {
        // Equal colours are not merged: five brushes of one colour count as five objects.
        brush = CreateSolidBrush(0x010203);
    }
    HPEN pen = CreatePen(PS_DOT, 1, 0x0000FF);
    EXPECT_EQ(standin::LiveObjectCount(), 6);
    for (HBRUSH brush : brushes) {
        EXPECT_TRUE(DeleteObject(brush));
    }
    EXPECT_EQ(standin::LiveObjectCount(), 1);
    // A selected pen would be refused by DeleteObject, but ResetGdi releases it all the same and
    // puts the default pen back.
    SelectObject(dc, pen);
    standin::ResetGdi();
    EXPECT_EQ(standin::LiveObjectCount(), 0);
    EXPECT_EQ(SelectObject(dc, pen), nullptr); // ResetGdi released it
    EXPECT_EQ(SelectObject(dc, GetStockObject(WHITE_PEN)), GetStockObject(BLACK_PEN));
}

TEST_F(GdiObjects, ColoursAndSelectionsCarryOverBetweenCalls) {
    // Each setter returns the value it replaces, so these three lines also pin the defaults: black
    // text, white background, opaque mode.
    EXPECT_EQ(SetTextColor(dc, 0xFFFFFF), 0x000000u);
    EXPECT_EQ(SetBkColor(dc, 0x000000), 0xFFFFFFu);
    EXPECT_EQ(SetBkMode(dc, OPAQUE), OPAQUE);
    HPEN dots = CreatePen(PS_DOT, 1, 0x0000FF);
    SelectObject(dc, dots);
    FillFramebuffer(canvasPixel);
    MoveToEx(dc, 0, 0, nullptr);
    // LineTo leaves out its end point, so the line covers columns 0 to 7 and column 8 stays
    // canvas.
    LineTo(dc, 8, 0);
    MoveToEx(dc, 0, 1, nullptr);
    LineTo(dc, 8, 1);
    // Only the third line sees the new background; the gaps already drawn in the first two stay
    // black.
    SetBkColor(dc, 0xFFFFFF);
    MoveToEx(dc, 0, 2, nullptr);
    LineTo(dc, 8, 2);
    // The dotted pen runs three pixels on and three off, starting anew with each line. In opaque
    // mode the gaps take the background colour. A COLORREF keeps red in its low byte, so pen
    // 0x0000FF reads back as pixel 0xFF0000, the letter R.
    EXPECT_EQ(Picture(0, 0, 9, 3), "RRRBBBRR.\nRRRBBBRR.\nRRRWWWRR.\n");
    EXPECT_EQ(SetTextColor(dc, 0x00FF00), 0xFFFFFFu);
    EXPECT_EQ(SetBkColor(dc, 0x00FF00), 0xFFFFFFu);
}

TEST_F(GdiObjects, EraseWithBrushFillsTheWholeField) {
    HBRUSH brush = CreateSolidBrush(0x96FF96);
    // Red and blue are equal in this colour, so it reads the same as a COLORREF and as a pixel.
    standin::EraseWithBrush(brush);
    EXPECT_EQ(Pixel(0, 0), 0x96FF96u);
    EXPECT_EQ(Pixel(799, 599), 0x96FF96u);
    // Neither the null brush nor a pen handle cast to a brush may paint, so the field must keep
    // the first colour.
    standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    standin::EraseWithBrush(static_cast<HBRUSH>(GetStockObject(WHITE_PEN))); // not a brush
    EXPECT_EQ(Pixel(400, 300), 0x96FF96u);
}

TEST_F(GdiObjects, EveryCallIsCountedAndTracedWithDeterministicNames) {
    FILE* trace = std::tmpfile();
    ASSERT_NE(trace, nullptr);
    // The counter is compared with its value at this point, so the test does not depend on where
    // it started.
    unsigned long before = standin::callCount;
    // Numbers are given out even while no trace is set: this brush takes #1, which is why the
    // first traced one is brush#2.
    HBRUSH untraced = CreateSolidBrush(0x000001);
    Rectangle(dc, 0, 0, 1, 1);
    EXPECT_EQ(standin::callCount, before + 2);

    standin::SetRunOutputs({.trace = trace});
    HBRUSH brush = CreateSolidBrush(0x96FF96);
    SelectObject(dc, brush);
    // The argument is evaluated first, so GetStockObject comes before SelectObject in the trace.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    Rectangle(dc, 60, 40, 150, 80);
    SetTextColor(dc, 0xFFFFFF);
    TextOutA(dc, 10, 10, "Your scores:    0", 17);
    // The length counts bytes, not characters: 2 + 2 + 2 + 1 = 7. The trace writes the text as
    // UTF-8 but keeps that 7. The literal is split because a hex escape would otherwise swallow
    // the digits 50.
    TextOutA(dc, 350, 300,
             "\xBF\xDB"
             "50\xB7\xD6!",
             7);
    // This takes brush#2 out of use so that the first delete succeeds; the second finds a dead
    // handle, traced as "invalid" with result 0.
    SelectObject(dc, untraced);
    DeleteObject(brush);
    DeleteObject(brush);
    GdiFlush();
    // The trace is detached before the stream is read and closed, so that no later call, such as
    // the reset in TearDown, is given a closed file.
    standin::SetRunOutputs({});

    rewind(trace);
    std::string text;
    char line[256];
    while (fgets(line, sizeof line, trace) != nullptr) {
        text += line;
    }
    fclose(trace);
    // The leading 0 on each line is the tick set in SetUp; without a fixed clock the text could
    // not be compared whole.
    EXPECT_EQ(text, "0 CreateSolidBrush 0x96FF96 = brush#2\n"
                    "0 SelectObject brush#2 = stock:WHITE_BRUSH\n"
                    "0 GetStockObject 7 = stock:BLACK_PEN\n"
                    "0 SelectObject stock:BLACK_PEN = stock:BLACK_PEN\n"
                    "0 Rectangle 60 40 150 80\n"
                    "0 SetTextColor 0xFFFFFF\n"
                    "0 TextOutA 10 10 \"Your scores:    0\" 17\n"
                    "0 TextOutA 350 300 \"\xE6\x89\xA3"
                    "50\xE5\x88\x86!\" 7\n"
                    "0 SelectObject brush#1 = brush#2\n"
                    "0 DeleteObject brush#2 = 1\n"
                    "0 DeleteObject invalid = 0\n"
                    "0 GdiFlush\n");
}

} // namespace
