// The GDI drawing cases: vod's own shapes, texts and fonts, plus the sizes and corner cases
// around them. Compiled twice, against the platform's GDI and against the stand-in.
#include "tests/gdi/conformance/gdi_cases.h"

#include <cstring>

namespace conformance {
namespace {

// Decides which GDI call DrawCase makes and which of the CaseData fields it uses.
enum class Shape { rectangle, ellipse, line, text };
// The stock kinds ignore penColour; solid and dot create a pen one pixel wide in that colour.
enum class PenKind { stockBlack, stockWhite, stockNull, solid, dot };

// Markers for stock brushes, kept in the same field as real colours. A plain RGB COLORREF has a
// zero top byte, so 1 or 2 there cannot clash with a fill colour. MakeBrush must test for them
// before it creates a solid brush.
constexpr COLORREF stockWhiteBrush = 0x01000000;
constexpr COLORREF nullBrush = 0x02000000;

// The table fills this struct by position, so the order of the fields is part of every row. Moving
// one or inserting one in the middle shifts values into the wrong fields; a new field belongs at
// the end with a default, where existing rows can leave it out.
struct CaseData {
    GdiCase info;
    Shape shape;
    // For rectangles and ellipses these are two opposite corners, in either order; for lines the
    // start and the end point. Texts use only (x0, y0) and have zeros in the other two.
    int x0, y0, x1, y1;
    PenKind pen = PenKind::stockBlack;
    COLORREF penColour = 0;
    COLORREF brush = stockWhiteBrush;
    // Lines: a second segment continues from (x1, y1) to (x2, y2) when hasSecond.
    bool hasSecond = false;
    int x2 = 0, y2 = 0;
    // Texts.
    int fontHeight = 0;
    // GBK bytes, ended by a zero. Both must be set in a text case, because DrawText takes strlen
    // of the text and MakeFont reads the face; the other shapes leave them null.
    const char* face = nullptr;
    const char* text = nullptr;
};

const char kai[] = "\xBF\xAC\xCA\xE9";
const char li[] = "\xC1\xA5\xCA\xE9";

// COLORREF order, 0x00BBGGRR: this red arrives in the picture as 0xFF0000. The grey has three
// equal bytes and reads the same in both orders.
constexpr COLORREF red = 0x0000FF;
constexpr COLORREF grey = 0x969696;

// The position of a row is its only link to its picture in the file, so after a row is added,
// moved or changed the Win32 program has to write the pictures again. Names identify cases in the
// report and for --show. Sizes in the names follow from the exclusive right and bottom edges: the
// brick from (60, 40) to (150, 80) is 90 x 40.
const CaseData cases[] = {
    // Rectangles: vod's brick and paddle, small and degenerate boxes, reversed edges, clipping.
    {{"rectangle brick 90x40", Compare::exact},
     Shape::rectangle,
     60,
     40,
     150,
     80,
     PenKind::stockBlack,
     0,
     0xFFCDFF},
    {{"rectangle paddle 80x10", Compare::exact},
     Shape::rectangle,
     360,
     560,
     440,
     570,
     PenKind::stockBlack,
     0,
     0xFF9696},
    {{"rectangle 5x5", Compare::exact},
     Shape::rectangle,
     10,
     10,
     15,
     15,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle 1x1", Compare::exact},
     Shape::rectangle,
     20,
     20,
     21,
     21,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle 2x2", Compare::exact},
     Shape::rectangle,
     30,
     30,
     32,
     32,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle 3x3", Compare::exact},
     Shape::rectangle,
     40,
     30,
     43,
     33,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle 1x6", Compare::exact},
     Shape::rectangle,
     50,
     30,
     51,
     36,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle 2x1", Compare::exact},
     Shape::rectangle,
     54,
     30,
     56,
     31,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle 1x2", Compare::exact},
     Shape::rectangle,
     57,
     30,
     58,
     32,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle empty width", Compare::exact},
     Shape::rectangle,
     60,
     30,
     60,
     50,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle empty height", Compare::exact},
     Shape::rectangle,
     70,
     30,
     90,
     30,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle reversed", Compare::exact},
     Shape::rectangle,
     150,
     120,
     100,
     100,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle reversed x", Compare::exact},
     Shape::rectangle,
     250,
     100,
     200,
     140,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle null pen", Compare::exact},
     Shape::rectangle,
     300,
     100,
     330,
     120,
     PenKind::stockNull,
     0,
     grey},
    {{"rectangle null brush", Compare::exact},
     Shape::rectangle,
     350,
     100,
     380,
     120,
     PenKind::stockWhite,
     0,
     nullBrush},
    {{"rectangle dotted outline", Compare::share},
     Shape::rectangle,
     400,
     100,
     431,
     121,
     PenKind::dot,
     red,
     grey},
    {{"rectangle clipped top left", Compare::exact},
     Shape::rectangle,
     -10,
     -10,
     20,
     20,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle clipped bottom right", Compare::exact},
     Shape::rectangle,
     790,
     590,
     810,
     610,
     PenKind::stockWhite,
     0,
     grey},
    {{"rectangle screen clear", Compare::exact},
     Shape::rectangle,
     0,
     0,
     800,
     600,
     PenKind::stockBlack,
     0,
     0x000000},

    // Ellipses: the ball, the title oval, small sizes, odd and flat boxes.
    {{"ellipse ball 10x10", Compare::share},
     Shape::ellipse,
     395,
     295,
     405,
     305,
     PenKind::stockBlack,
     0,
     stockWhiteBrush},
    {{"ellipse title oval 310x55", Compare::share},
     Shape::ellipse,
     230,
     210,
     540,
     265,
     PenKind::stockBlack,
     0,
     grey},
    {{"ellipse 1x1", Compare::share}, Shape::ellipse, 10, 10, 11, 11, PenKind::stockWhite, 0, grey},
    {{"ellipse 2x2", Compare::share}, Shape::ellipse, 20, 10, 22, 12, PenKind::stockWhite, 0, grey},
    {{"ellipse 3x3", Compare::share}, Shape::ellipse, 30, 10, 33, 13, PenKind::stockWhite, 0, grey},
    {{"ellipse 4x4", Compare::share}, Shape::ellipse, 40, 10, 44, 14, PenKind::stockWhite, 0, grey},
    {{"ellipse 5x5", Compare::share}, Shape::ellipse, 50, 10, 55, 15, PenKind::stockWhite, 0, grey},
    {{"ellipse 6x6", Compare::share}, Shape::ellipse, 60, 10, 66, 16, PenKind::stockWhite, 0, grey},
    {{"ellipse 7x7", Compare::share}, Shape::ellipse, 70, 10, 77, 17, PenKind::stockWhite, 0, grey},
    {{"ellipse 8x8", Compare::share}, Shape::ellipse, 80, 10, 88, 18, PenKind::stockWhite, 0, grey},
    {{"ellipse 9x9", Compare::share}, Shape::ellipse, 90, 10, 99, 19, PenKind::stockWhite, 0, grey},
    {{"ellipse 1x5", Compare::share},
     Shape::ellipse,
     200,
     150,
     201,
     155,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 5x1", Compare::share},
     Shape::ellipse,
     210,
     150,
     215,
     151,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 2x1", Compare::share},
     Shape::ellipse,
     220,
     150,
     222,
     151,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 2x7", Compare::share},
     Shape::ellipse,
     230,
     150,
     232,
     157,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 11x11", Compare::share},
     Shape::ellipse,
     100,
     10,
     111,
     21,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 16x16", Compare::share},
     Shape::ellipse,
     120,
     10,
     136,
     26,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 11x6", Compare::share},
     Shape::ellipse,
     140,
     10,
     151,
     16,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 40x100", Compare::share},
     Shape::ellipse,
     160,
     10,
     200,
     110,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse 300x300", Compare::share},
     Shape::ellipse,
     250,
     150,
     550,
     450,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse reversed 10x10", Compare::share},
     Shape::ellipse,
     405,
     405,
     395,
     395,
     PenKind::stockWhite,
     0,
     grey},
    {{"ellipse null pen 20x20", Compare::share},
     Shape::ellipse,
     420,
     10,
     440,
     30,
     PenKind::stockNull,
     0,
     grey},
    {{"ellipse null brush 20x20", Compare::share},
     Shape::ellipse,
     450,
     10,
     470,
     30,
     PenKind::stockWhite,
     0,
     nullBrush},
    {{"ellipse clipped", Compare::share},
     Shape::ellipse,
     -50,
     550,
     60,
     650,
     PenKind::stockWhite,
     0,
     grey},

    // Lines: vod's floor line solid and dotted, then other directions.
    {{"line floor solid", Compare::exact}, Shape::line, 0, 561, 800, 561, PenKind::stockWhite},
    {{"line floor dotted", Compare::share}, Shape::line, 0, 561, 800, 561, PenKind::dot, red},
    {{"line diagonal", Compare::exact}, Shape::line, 10, 10, 300, 200, PenKind::stockWhite},
    {{"line diagonal back", Compare::exact}, Shape::line, 300, 200, 10, 10, PenKind::stockWhite},
    {{"line steep", Compare::exact}, Shape::line, 20, 10, 70, 300, PenKind::stockWhite},
    {{"line steep back up", Compare::exact}, Shape::line, 70, 300, 20, 10, PenKind::stockWhite},
    {{"line shallow up", Compare::exact}, Shape::line, 10, 400, 500, 350, PenKind::stockWhite},
    {{"line 45 degrees", Compare::exact}, Shape::line, 100, 100, 200, 200, PenKind::stockWhite},
    {{"line half slope", Compare::exact}, Shape::line, 100, 300, 140, 320, PenKind::stockWhite},
    {{"line half slope back", Compare::exact},
     Shape::line,
     140,
     320,
     100,
     300,
     PenKind::stockWhite},
    {{"line half slope down left", Compare::exact},
     Shape::line,
     140,
     400,
     100,
     420,
     PenKind::stockWhite},
    {{"line half slope up right", Compare::exact},
     Shape::line,
     100,
     420,
     140,
     400,
     PenKind::stockWhite},
    {{"line steep half", Compare::exact}, Shape::line, 200, 300, 220, 340, PenKind::stockWhite},
    {{"line steep half back", Compare::exact},
     Shape::line,
     220,
     340,
     200,
     300,
     PenKind::stockWhite},
    {{"line steep half down left", Compare::exact},
     Shape::line,
     320,
     300,
     300,
     340,
     PenKind::stockWhite},
    {{"line steep half up right", Compare::exact},
     Shape::line,
     300,
     340,
     320,
     300,
     PenKind::stockWhite},
    {{"line vertical", Compare::exact}, Shape::line, 400, 50, 400, 500, PenKind::stockWhite},
    {{"line vertical up", Compare::exact}, Shape::line, 410, 500, 410, 50, PenKind::stockWhite},
    {{"line horizontal back", Compare::exact}, Shape::line, 700, 20, 100, 20, PenKind::stockWhite},
    {{"line clipped", Compare::exact}, Shape::line, -100, -50, 900, 650, PenKind::stockWhite},
    {{"line dotted diagonal", Compare::share}, Shape::line, 10, 10, 300, 200, PenKind::dot, red},
    {{"line dotted vertical", Compare::share}, Shape::line, 400, 50, 400, 500, PenKind::dot, red},
    {{"line dotted two segments", Compare::share},
     Shape::line,
     10,
     100,
     21,
     100,
     PenKind::dot,
     red,
     stockWhiteBrush,
     true,
     21,
     150},
    {{"line dotted odd starts", Compare::share}, Shape::line, 7, 300, 400, 300, PenKind::dot, red},

    // Texts in vod's fonts: the score line, the miss message, title and end-screen texts.
    {{"text 15 kai score", Compare::cellBox},
     Shape::text,
     10,
     10,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     15,
     kai,
     "Your scores:    0"},
    {{"text 15 kai ratio", Compare::cellBox},
     Shape::text,
     590,
     10,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     15,
     kai,
     "Effective scores:   0.0"},
    {{"text 15 kai miss", Compare::cellBox},
     Shape::text,
     350,
     300,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     15,
     kai,
     "\xBF\xDB"
     "50\xB7\xD6!"},
    {{"text 15 kai rules", Compare::cellBox},
     Shape::text,
     150,
     300,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     15,
     kai,
     "\xB0\xB4\xD7\xF3\xD3\xD2\xBC\xFC\xD2\xC6\xB6\xAF\xC6\xBD\xCC\xA8\xA3\xAC\xC2\xA9\xB5\xF4"
     "\xD0\xA1\xC7\xF2\xBF\xDB"
     "50\xB7\xD6\xA3\xAC\xB4\xF2\xB5\xF4\xD7\xA9\xBF\xE9\xBC\xD3"
     "5\xB7\xD6\xA1\xA3\xB5\xCD\xD3\xDA-100\xB7\xD6\xD3\xCE\xCF\xB7\xCA\xA7\xB0\xDC"},
    {{"text 15 kai cheats", Compare::cellBox},
     Shape::text,
     1,
     1,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     15,
     kai,
     "\xC3\xD8\xBC\xBC\xA3\xBA\xB0\xB4"
     "F1\xD6\xB1\xBD\xD3\xBB\xF1\xCA\xA4\xA3\xAC"
     "F2\xD6\xB1\xBD\xD3\xCA\xA7\xB0\xDC\xA3\xAC"
     "F3\xBC\xD3"
     "100\xB7\xD6"},
    {{"text 100 li title glyph", Compare::cellBox},
     Shape::text,
     200,
     100,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     100,
     li,
     "\xB4\xF2"},
    {{"text 80 li caption", Compare::cellBox},
     Shape::text,
     225,
     200,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     80,
     li,
     "YOU WIN!"},
    {{"text 80 li lose", Compare::cellBox},
     Shape::text,
     210,
     250,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     80,
     li,
     "YOU LOSE!"},
    {{"text 30 li detail", Compare::cellBox},
     Shape::text,
     200,
     350,
     0,
     0,
     PenKind::stockBlack,
     0,
     stockWhiteBrush,
     false,
     0,
     0,
     30,
     li,
     "Effective scores:    0.0"},
};

// Taken from the array itself, so a new row is drawn and compared without a second number to keep
// in step.
constexpr int caseCount = sizeof cases / sizeof cases[0];

// Returns either a shared stock pen or a newly created one. DrawCase treats both alike and passes
// the result to DeleteObject in the end.
HPEN MakePen(const CaseData& data) {
    switch (data.pen) {
    case PenKind::stockBlack:
        return static_cast<HPEN>(GetStockObject(BLACK_PEN));
    case PenKind::stockWhite:
        return static_cast<HPEN>(GetStockObject(WHITE_PEN));
    case PenKind::stockNull:
        return static_cast<HPEN>(GetStockObject(NULL_PEN));
    case PenKind::solid:
        return CreatePen(PS_SOLID, 1, data.penColour);
    case PenKind::dot:
        // Win32 draws the dotted style only for pens at most one pixel wide, so the width has to
        // stay 1.
        return CreatePen(PS_DOT, 1, data.penColour);
    }
    // Reached only if pen holds a value outside the enumeration, since every named kind returns
    // above.
    return nullptr;
}

// The two marker values are sorted out first, because CreateSolidBrush would take them for
// colours. All other values, including 0x000000 for the screen clear, become a solid brush that
// DrawCase has to delete.
HBRUSH MakeBrush(const CaseData& data) {
    if (data.brush == stockWhiteBrush) {
        return static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    }
    if (data.brush == nullBrush) {
        return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH));
    }
    return CreateSolidBrush(data.brush);
}

#ifdef _WIN32
// The platform draws GBK text the way vod.exe does: converted from code page 936, whatever the
// system's ANSI code page is.
HFONT MakeFont(int height, const char* gbkFace) {
    // 32 characters is the Win32 limit for a face name, with the terminator included. The length
    // of -1 below makes the conversion copy the terminator as well.
    wchar_t face[32] = {};
    MultiByteToWideChar(936, 0, gbkFace, -1, face, 32);
    // A positive height asks for the height of the whole character cell, where a negative one
    // would ask for the em height. The cellBox comparison relies on this, as it measures cells: a
    // height of 15 should give a box about 15 rows high. Width 0 leaves the proportions to the
    // font, and 400 is the normal weight.
    return CreateFontW(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, face);
}

void DrawText(HDC dc, int x, int y, const char* gbk) {
    // GBK text never becomes more UTF-16 units than it has bytes, so any text of up to 256 bytes
    // fits. If a longer one did not fit, the conversion would return 0 and TextOutW would draw no
    // characters.
    wchar_t wide[256];
    int length = MultiByteToWideChar(936, 0, gbk, static_cast<int>(strlen(gbk)), wide, 256);
    TextOutW(dc, x, y, wide, length);
}
#else
// Must ask for the same font as the platform version above, argument by argument; otherwise the
// two pictures would differ because of the request and not because of the drawing.
HFONT MakeFont(int height, const char* gbkFace) {
    return CreateFontA(height, 0, 0, 0, 400, 0, 0, 0, DEFAULT_CHARSET, OUT_RASTER_PRECIS,
                       CLIP_DEFAULT_PRECIS, PROOF_QUALITY, 0, gbkFace);
}

// The length counts bytes, not characters. The title glyph is two bytes and passes 2 here, where
// the platform version passes 1 for its single UTF-16 unit.
void DrawText(HDC dc, int x, int y, const char* gbk) {
    TextOutA(dc, x, y, gbk, static_cast<int>(strlen(gbk)));
}
#endif

} // namespace

// Null unless a program sets it. The comparison leaves it so and gets no font report; the Win32
// program sets it before drawing its first case.
void (*textProbe)(HDC dc, int index) = nullptr;

int CaseCount() {
    return caseCount;
}

// The index is not checked and must be from 0 to CaseCount() - 1. The reference points into the
// constant table and stays valid for the whole run.
const GdiCase& CaseAt(int index) {
    return cases[index].info;
}

// Selects the case's pen and brush, draws one shape, then undoes each change to dc. The Win32
// program draws all cases on one dc without resetting it, so a colour or object left behind here
// would alter the pictures that follow. The canvas is not cleared here; the caller fills it first.
void DrawCase(HDC dc, int index) {
    const CaseData& data = cases[index];
    HPEN pen = MakePen(data);
    HBRUSH brush = MakeBrush(data);
    // The previous objects are kept so that they can be selected again at the end, which also
    // frees the case's own pen and brush for deletion.
    HGDIOBJ oldPen = SelectObject(dc, pen);
    HGDIOBJ oldBrush = SelectObject(dc, brush);
    switch (data.shape) {
    case Shape::rectangle:
        // Reversed, empty and off-screen boxes go through unchanged, because putting the corners
        // in order and clipping are part of what the cases compare. The background colour is not
        // touched, so the gaps of the dotted outline come out in the default white.
        Rectangle(dc, data.x0, data.y0, data.x1, data.y1);
        break;
    case Shape::ellipse:
        Ellipse(dc, data.x0, data.y0, data.x1, data.y1);
        break;
    case Shape::line:
        // In opaque mode the gaps of a dotted pen are painted in the background colour. Solid
        // lines have no gaps, so for them this changes nothing.
        SetBkColor(dc, 0x000000); // vod's dotted floor line has black gaps
        MoveToEx(dc, data.x0, data.y0, nullptr);
        // LineTo leaves out its end point and moves the current position there. The floor line
        // from x = 0 to 800 therefore covers 0 to 799, the full width.
        LineTo(dc, data.x1, data.y1);
        // No MoveToEx in between: the second line starts where the first ended. In the two-segment
        // case the first covers x = 10 to 20 at y = 100, and the corner (21, 100) belongs to the
        // second, so the picture shows what the dot pattern does at the join.
        if (data.hasSecond) {
            LineTo(dc, data.x2, data.y2);
        }
        SetBkColor(dc, 0xFFFFFF);
        break;
    case Shape::text: {
        HFONT font = MakeFont(data.fontHeight, data.face);
        HGDIOBJ oldFont = SelectObject(dc, font);
        // White glyphs on an opaque background: TextOut fills the character cells with
        // textBackground, and the comparison finds their box by looking for exactly that colour.
        SetTextColor(dc, 0xFFFFFF);
        SetBkColor(dc, textBackground);
        DrawText(dc, data.x0, data.y0, data.text);
        // Has to run before the old font is selected again, since the probe asks dc for the face
        // and metrics of the font selected at that moment.
        if (textProbe != nullptr) {
            textProbe(dc, index);
        }
        // Back to black on white, the colours the next case expects to find.
        SetTextColor(dc, 0x000000);
        SetBkColor(dc, 0xFFFFFF);
        // The font must be out of dc before it is deleted, as GDI does not delete an object that
        // is still selected.
        SelectObject(dc, oldFont);
        DeleteObject(font);
        break;
    }
    }
    // Same order as for the font: first put the old objects back, then delete the case's own.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    // Stock pens and brushes come through here as well. Win32 does no harm to a stock object on
    // DeleteObject, so there is no need to remember which ones were created.
    DeleteObject(pen);
    DeleteObject(brush);
}

} // namespace conformance
