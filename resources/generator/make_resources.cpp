// vod_make_resources: writes the game's three recordings, its icon and its cursor into a
// directory. The `regenerate_resources` target runs it on the source tree's resources/.
#include "resources/generator/icon_and_cursor.h"
#include "resources/generator/music.h"
#include "resources/generator/riff_wave.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

bool WriteFile(const std::string& directory, const char* name, const std::vector<uint8_t>& bytes) {
    const std::string path = directory + "/" + name;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        std::fprintf(stderr, "vod_make_resources: cannot write %s\n", path.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vod_make_resources <output directory>\n");
        return 2;
    }
    const std::string directory = argv[1];

    icon_and_cursor::Picture ball;
    std::string why;
    if (!icon_and_cursor::DrawBallIcon(&ball, &why)) {
        std::fprintf(stderr, "vod_make_resources: %s\n", why.c_str());
        return 1;
    }
    const auto icon = icon_and_cursor::EncodeIconFile({ball}, false);
    // The ring comes first: the resource compiler records every cursor image in the group as
    // one bit deep, and the platform then takes the first one of the right size. First, it is
    // also the one a true-colour display would choose by depth.
    const auto cursor = icon_and_cursor::EncodeIconFile(
        {icon_and_cursor::DrawRing(), icon_and_cursor::DrawCrossHair()}, true);

    bool ok = WriteFile(directory, "ball.ico", icon) && WriteFile(directory, "cursor1.cur", cursor);
    ok = ok && WriteFile(directory, "play.wav",
                         riff_wave::Encode(synthesis::Master(music::ComposePlayMusic())));
    ok = ok && WriteFile(directory, "celt1.wav",
                         riff_wave::Encode(synthesis::Master(music::ComposeWinJingle())));
    ok = ok && WriteFile(directory, "french22.wav",
                         riff_wave::Encode(synthesis::Master(music::ComposeLoseJingle())));
    return ok ? 0 : 1;
}
