// Font files through fontconfig: a family's, a pattern's best covering face, or any face.
#include "platform/fonts/fontconfig_lookup.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <strings.h>

namespace fontconfig_lookup {

namespace {

// Answers font questions from fontconfig's configuration and copies the results out, so callers
// hold none of its objects. A search by family or for any font takes the single best match and
// tests it, while a search by pattern walks the sorted candidates until one covers the characters.
// Both end in the same step, which fills in the result only for a font with a file, so a failed
// search leaves it as it was. Searches and the family listing start fontconfig themselves, so they
// need no setup call.
std::string StringOf(FcPattern* pattern, const char* object, int n = 0) {
    FcChar8* value = nullptr;
    // An index past the last value fails here too, and the empty string it gives is what ends the
    // callers' loops over a font's names.
    if (FcPatternGetString(pattern, object, n, &value) != FcResultMatch || value == nullptr) {
        return {};
    }
    return reinterpret_cast<const char*>(value);
}

// The characters as a set; null when there are none to ask for.
FcCharSet* CharacterSet(const std::string& characters) {
    if (characters.empty()) {
        return nullptr;
    }
    FcCharSet* set = FcCharSetCreate();
    const auto* text = reinterpret_cast<const FcChar8*>(characters.data());
    int left = static_cast<int>(characters.size());
    while (left > 0) {
        FcChar32 c = 0;
        int used = FcUtf8ToUcs4(text, &c, left);
        // Malformed or cut-off UTF-8 ends the reading; the characters before it stay in the set.
        if (used <= 0) {
            break;
        }
        FcCharSetAddChar(set, c);
        text += used;
        left -= used;
    }
    return set;
}

// A null set asks for nothing and passes any font; otherwise one missing character is enough to
// refuse it.
bool HasCharacters(FcPattern* font, const FcCharSet* wanted) {
    FcCharSet* covered = nullptr;
    return wanted == nullptr ||
           (FcPatternGetCharSet(font, FC_CHARSET, 0, &covered) == FcResultMatch &&
            FcCharSetIsSubset(wanted, covered));
}

// Takes the font when it has a file; the font stays the caller's.
bool Take(FcPattern* font, FontFile* found) {
    std::string file = StringOf(font, FC_FILE);
    if (file.empty()) {
        return false;
    }
    found->file = file;
    // Set first, because fontconfig leaves the value alone when the font has no index. The index
    // picks a face in a file that holds several.
    found->index = 0;
    FcPatternGetInteger(font, FC_INDEX, 0, &found->index);
    found->family = StringOf(font, FC_FAMILY);
    return true;
}

// fontconfig's best match for the pattern, which this takes over, if it passes the test.
template <typename Accept> bool Match(FcPattern* pattern, Accept accept, FontFile* found) {
    // fontconfig requires both substitutions before a match: the configuration's rules, then
    // defaults for what is still unset.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    bool taken = false;
    if (match != nullptr) {
        taken = accept(match) && Take(match, found);
        FcPatternDestroy(match);
    }
    return taken;
}

} // namespace

bool FindFamily(const std::string& family, const std::string& characters, FontFile* found) {
    if (!FcInit()) {
        return false;
    }
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcCharSet* wanted = CharacterSet(characters);
    // The best match is merely the nearest font, so a family that is not installed still yields
    // one; only comparing names shows that. A font may carry its name in several languages, so
    // each is tried.
    auto sameFamily = [&family, wanted](FcPattern* match) {
        for (int n = 0;; ++n) {
            std::string name = StringOf(match, FC_FAMILY, n);
            if (name.empty()) {
                return false;
            }
            if (strcasecmp(name.c_str(), family.c_str()) == 0) {
                return HasCharacters(match, wanted);
            }
        }
    };
    bool taken = Match(pattern, sameFamily, found);
    if (wanted != nullptr) {
        // Freed only after Match, whose test still uses the set. The pattern is already gone, as
        // Match destroys it.
        FcCharSetDestroy(wanted);
    }
    return taken;
}

bool FindCovering(const std::string& pattern, const std::string& characters, FontFile* found) {
    if (!FcInit()) {
        return false;
    }
    FcPattern* wantedFont = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (wantedFont == nullptr) {
        return false;
    }
    FcConfigSubstitute(nullptr, wantedFont, FcMatchPattern);
    FcDefaultSubstitute(wantedFont);
    FcResult result = FcResultNoMatch;
    // FcFalse keeps fonts that add no characters to those sorted before them; trimming would drop
    // them from the list.
    FcFontSet* sorted = FcFontSort(nullptr, wantedFont, FcFalse, nullptr, &result);
    FcPatternDestroy(wantedFont);
    FcCharSet* wanted = CharacterSet(characters);
    bool taken = false;
    for (int i = 0; sorted != nullptr && i < sorted->nfont && !taken; ++i) {
        taken = HasCharacters(sorted->fonts[i], wanted) && Take(sorted->fonts[i], found);
    }
    if (wanted != nullptr) {
        FcCharSetDestroy(wanted);
    }
    if (sorted != nullptr) {
        FcFontSetDestroy(sorted);
    }
    return taken;
}

// An empty pattern leaves the choice to the configuration and the defaults, and the test accepts
// whatever comes, as long as it has a file.
bool FindAny(FontFile* found) {
    return FcInit() && Match(
                           FcPatternCreate(), [](FcPattern*) { return true; }, found);
}

std::set<std::string> InstalledFamilies() {
    std::set<std::string> families;
    if (!FcInit()) {
        return families;
    }
    FcPattern* all = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    if (FcFontSet* fonts = FcFontList(nullptr, all, objects); fonts != nullptr) {
        for (int i = 0; i < fonts->nfont; ++i) {
            for (int n = 0;; ++n) {
                std::string name = StringOf(fonts->fonts[i], FC_FAMILY, n);
                if (name.empty()) {
                    break;
                }
                for (char& c : name) {
                    // Lower case makes lookups independent of case, provided the caller lowers its
                    // name the same way. The unsigned cast matters for UTF-8 bytes, which may be
                    // negative as char and are then not valid for tolower.
                    c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
                }
                // Regular, bold and other styles repeat the family name; the set keeps it once.
                families.insert(name);
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(all);
    return families;
}

// Drops fontconfig's loaded state; a later search loads it again through its own FcInit.
void Release() {
    FcFini();
}

} // namespace fontconfig_lookup
