// The game's three sounds, played asynchronously from the executable's WAVE resources: each new
// one cuts the one playing.
#include "services/sounds.h"

#include "services/window_services.h"

void StartPlayMusic() {
    PlaySoundA(MAKEINTRESOURCE(202), gameInstance, SND_RESOURCE | SND_ASYNC | SND_LOOP);
}

void StartWinJingle() {
    PlaySoundA("celt1", gameInstance, SND_RESOURCE | SND_ASYNC);
}

void StartLoseJingle() {
    PlaySoundA("french22", gameInstance, SND_RESOURCE | SND_ASYNC);
}
