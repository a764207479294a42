# PlaySoundA, the mixer and each host's audio output.
target_sources(vod_standin PRIVATE sound_play.cpp sound_mixer.cpp sound_wave.cpp)
target_sources(vod_host_headless PRIVATE sound_headless.cpp)
target_sources(vod_host_sdl PRIVATE sound_sdl.cpp)
