// The page's recordings: every run is recorded from its first clock read on, and once it has
// ended the text of a run that reached play is handed to the page, which keeps the last runs in
// its storage and offers it again from the end panel (js/recordings.js). Nothing here can stop or
// change the game: it has ended, and a failure is one line on the console.
#include "platform/web/record_web.h"

#include "platform/record/game_record.h"

#include <emscripten.h>

#include <cstdio>
#include <string>

namespace {

// The recording's bytes at heap[text], length of them.
EM_JS(void, PageRecorded, (const char* text, int length),
      { Module.page.recorded(HEAPU8, text, length); });

} // namespace

void webhost::StartRecording() {
    record::StartRecording();
}

void webhost::EndRecording(int status) {
    record::EndOfGame(status);
    // A look at the title that never reached play is not kept, as in vod.
    if (!record::PlayStarted()) {
        return;
    }
    std::string text;
    std::string why;
    if (!record::RecordedText(&text, &why)) {
        fprintf(stderr, "vod: this game was not recorded: %s\n", why.c_str());
        return;
    }
    PageRecorded(text.data(), static_cast<int>(text.size()));
}
