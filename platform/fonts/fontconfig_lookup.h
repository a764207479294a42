// Font files through fontconfig, for the software GDI's fonts and for the build tools that draw
// the icons: the file of a family, or of the face fontconfig prefers for a pattern.
#pragma once

#include <set>
#include <string>

namespace fontconfig_lookup {

struct FontFile {
    std::string file;
    int index = 0;      // of the face in the file: a collection holds several
    std::string family; // the face's first family name
};

// Each lookup brings fontconfig up on first use and asks its current configuration. Characters
// are UTF-8; a face counts only if it has every one of them (none: any face counts).

// Called by the stand-in's font lookup for each face it tries, and by the resources generator
// for the icon's face: the installed face of exactly this family, case aside. fontconfig always
// offers some face; one of another family is never taken.
bool FindFamily(const std::string& family, const std::string& characters, FontFile* found);

// Called by the stand-in's font lookup when no face of its lists is installed, and by the menu
// icons' tool: the first face in fontconfig's order of preference for the pattern (fontconfig's
// name syntax: "AR PL UKai CN:lang=zh-cn", ":lang=zh-cn").
bool FindCovering(const std::string& pattern, const std::string& characters, FontFile* found);

// Called by the stand-in's font lookup last of all: whatever face fontconfig offers for
// nothing in particular; false only when it knows no font.
bool FindAny(FontFile* found);

// Called once by the stand-in's font lookup, so that the families of its lists that are not
// installed cost no match: every family name of every installed face, in ASCII lower case.
std::set<std::string> InstalledFamilies();

// Called by the build tools when their lookups are done: fontconfig's configuration and caches
// go, so that a leak checker sees only the tool's own leaks.
void Release();

} // namespace fontconfig_lookup
