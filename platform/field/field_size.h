// The size of the field the game draws into, for every host and the stand-in alike.
#pragma once

namespace standin {

// The field is always 800 x 600 client pixels, whatever size the host's window has.
constexpr int framebufferWidth = 800;
constexpr int framebufferHeight = 600;

} // namespace standin
