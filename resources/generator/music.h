// The three pieces vod plays: the looping play music and the win and lose jingles.
#pragma once

#include "resources/generator/synthesis.h"

namespace music {

// Lengths in samples at 22,050 Hz, fixed by the data chunk sizes the game ships with.
constexpr long playMusicSamples = 492210;
constexpr long winJingleSamples = 88221;
constexpr long loseJingleSamples = 109563;

// Called once each by vod_make_resources and the browser's sound maker; the result goes to
// synthesis::Master.
synthesis::Track ComposePlayMusic();
synthesis::Track ComposeWinJingle();
synthesis::Track ComposeLoseJingle();

} // namespace music
