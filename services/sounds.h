// The game's three sounds: the looping play music and the two end-screen jingles.
#pragma once

// Called at the start of play: the music, looped until a jingle replaces it.
void StartPlayMusic();
// Called first thing by the win screen: the win jingle, once.
void StartWinJingle();
// Called first thing by the lose screen: the lose jingle, once.
void StartLoseJingle();
