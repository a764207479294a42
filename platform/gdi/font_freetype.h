// Fonts for the software GDI: GBK face names mapped to installed font files through fontconfig,
// sized to a character-cell height and rendered with FreeType into cached coverage masks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace gdi {

// One rendered glyph: an 8-bit coverage mask and where it sits relative to the pen position on
// the baseline (left: columns right of the pen, top: rows above the baseline).
struct Glyph {
    int advance = 0;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;
};

// A face at one cell height, with its glyph cache. Shared by every font object of the same face
// and height, and kept for the whole run, so a font made and released every frame is cheap.
struct SizedFont;

// Called by TextOutA the first time a font object draws: finds or opens the face for a GBK face
// name and a height as CreateFontA takes it (positive: cell height; negative: em height; 0: a
// default). Never null: without any usable font file the result has metrics but no glyphs.
SizedFont* OpenSizedFont(const std::string& gbkFace, int height);

// Called by TextOutA for the picture at the window's own size (SetPictureSize): as
// OpenSizedFont, from a set of its own, which holds the sizes of one picture size only.
SizedFont* OpenPictureFont(const std::string& gbkFace, int height);
// Called by the GDI when the picture takes a new size, between frames, with no font object
// pointing into the set any longer: the sizes opened for the last size are released, so that a
// window resized again and again does not keep a font for every size it had.
void ForgetPictureFonts();

int CellHeight(const SizedFont* font);
int Ascent(const SizedFont* font);
// False when no font file could be used: cells are still measured, nothing is drawn in them.
bool HasGlyphs(const SizedFont* font);
// Called by TextOutA for each character; the result lives as long as the font.
const Glyph& GlyphOf(SizedFont* font, uint32_t codePoint);

// What a GBK face name resolves to on this machine.
struct FaceChoice {
    std::string file;
    int index = 0;
    std::string family;
};
// Called by OpenSizedFont, and by the conformance test to give Wine the same font files. Tries
// the face itself, then the faces that stand in for it (platform/fonts/font_faces.h), then any
// face with ASCII and every character of the game's texts, then any face at all; false only
// when fontconfig knows no font.
bool ChooseFace(const std::string& gbkFace, FaceChoice* choice);

// Bumped whenever opened fonts are forgotten: font objects that remember a SizedFont look it
// up again when this has changed.
int FontGeneration();

// Tests: with true, every later OpenSizedFont behaves as if no font were installed; false
// restores normal lookups. Already opened fonts and face choices are forgotten either way, so
// a test that makes another fontconfig configuration current is answered from that one.
void DisableFontsForTest(bool disabled);

} // namespace gdi
