// Hooks into the software GDI for tests and the conformance check, beside those in standin.h.
#pragma once

#include "platform/declarations/win32_standin.h"

namespace standin {

// Tests: with true, every font behaves as if no font file were installed (cells are filled,
// no glyph is drawn); false restores the normal lookup.
void DisableFontsForTest(bool disabled);

// Tests and the conformance check: the box TextOutA fills for this text at (x, y) with the
// surface's current font. False when the surface has no usable font selected.
bool TextCellBox(int x, int y, const char* text, int byteCount, RECT* box);

} // namespace standin
