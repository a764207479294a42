// The game's text at the sizes the glyph table does not hold, drawn by the page.
#pragma once

namespace webhost {

// Called by HostOpenWindow, before the program draws: the font table asks the page for glyphs at
// the heights a picture at the canvas's own size needs.
void UsePageGlyphs();

} // namespace webhost
