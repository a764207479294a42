// The faces the game's fonts ask for, and the faces that stand in for them where they are not
// installed, best first: one list for every host, with family names in UTF-8.
#pragma once

#include <string_view>

namespace font_faces {

// A face that can stand in, by its family name as fontconfig and the Windows font mapper know
// it, and the Debian package that installs it (null: none does). The Linux package depends on
// these packages, one of them being enough, in the order they come here (packaging.cmake reads
// them from this file).
struct StandIn {
    const char* family;
    const char* debianPackage;
};

// The faces the screens ask for: Kai, the regular brush script, and Li, the clerical script.
inline constexpr char kaiFace[] = "楷书";
inline constexpr char clericalFace[] = "隶书";

inline constexpr StandIn kaiFaces[] = {
    {"楷体", nullptr}, // Windows'
    {"KaiTi", nullptr},
    {"楷体_GB2312", nullptr}, // older Windows'
    {"KaiTi_GB2312", nullptr},
    {"华文楷体", nullptr}, // an office suite's
    {"STKaiti", nullptr},
    {"AR PL UKai CN", "fonts-arphic-ukai"},
    {"LXGW WenKai", "fonts-lxgw-wenkai"},
    {"霞鹜文楷", "fonts-lxgw-wenkai"}, // the same by its Chinese name
    {"AR PL KaitiM GB", "fonts-arphic-gkai00mp"},
};
inline constexpr StandIn clericalFaces[] = {
    {"LiSu", nullptr},
    {"华文隶书", nullptr},
    {"STLiti", nullptr},
};
// A Ming (Song) face before a sans, whose thin strokes drop out at 15 pixels.
inline constexpr StandIn generalFaces[] = {
    {"Noto Serif CJK SC", "fonts-noto-cjk"},       // Ming
    {"AR PL UMing CN", "fonts-arphic-uming"},      // Ming
    {"Noto Sans CJK SC", "fonts-noto-cjk"},        // sans
    {"WenQuanYi Zen Hei", "fonts-wqy-zenhei"},     // sans
    {"WenQuanYi Micro Hei", "fonts-wqy-microhei"}, // sans
};

// Called by the font lookups of the stand-in and of the Windows build when a font is made: the
// face asked for (UTF-8) if `installed` says it is there, else its first installed stand-in;
// null when none is. Kai takes a Kai face; Li a clerical face, and failing one a Kai face, the
// nearest brush hand; any face, and either of them when no such face is there, takes the first
// general face. `installed(family)` is asked in that order and no further than its first yes.
template <typename Installed> const char* FaceToUse(const char* face, Installed&& installed) {
    if (installed(face)) {
        return face;
    }
    bool clerical = std::string_view(face) == clericalFace;
    bool kai = clerical || std::string_view(face) == kaiFace;
    auto firstOf = [&installed](const auto& standIns) -> const char* {
        for (const StandIn& standIn : standIns) {
            if (installed(standIn.family)) {
                return standIn.family;
            }
        }
        return nullptr;
    };
    const char* used = clerical ? firstOf(clericalFaces) : nullptr;
    if (used == nullptr && kai) {
        used = firstOf(kaiFaces);
    }
    return used != nullptr ? used : firstOf(generalFaces);
}

} // namespace font_faces
