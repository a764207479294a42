# PlaySoundA, the mixer and each host's audio output.
target_sources(vod_standin PRIVATE sound_mixer.cpp)
