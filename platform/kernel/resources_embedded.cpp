// Resource lookup on Linux: finds the files vod_resources built into the program by type and
// by name (any case) or integer id, as the platform's resource section does.
#include "platform/standin.h"
#include "resources/embedded_table.h"

namespace standin {

namespace {

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Resource names and types are ASCII and compared without regard to case, whatever the locale.
bool SameName(const char* a, const char* b) {
    for (; *a != '\0' && *b != '\0'; ++a, ++b) {
        if (Upper(*a) != Upper(*b)) {
            return false;
        }
    }
    return *a == *b;
}

// "#202" names the resource with id 202, as MAKEINTRESOURCE(202) does.
bool IdFromString(const char* name, unsigned* id) {
    if (name[0] != '#' || name[1] == '\0') {
        return false;
    }
    unsigned value = 0;
    for (const char* p = name + 1; *p != '\0'; ++p) {
        if (*p < '0' || *p > '9' || value > 0xFFFF) {
            return false;
        }
        value = value * 10 + static_cast<unsigned>(*p - '0');
    }
    if (value > 0xFFFF) {
        return false;
    }
    *id = value;
    return true;
}

} // namespace

// Called by LoadIconA, LoadCursorA and PlaySoundA (SND_RESOURCE).
bool FindResourceData(const char* type, LPCSTR name, ResourceData* found) {
    if (type == nullptr || name == nullptr) {
        return false;
    }
    unsigned id = 0;
    const bool byId = IS_INTRESOURCE(name);
    if (byId) {
        id = static_cast<unsigned>(reinterpret_cast<UINT_PTR>(name));
    }
    const bool byIdString = !byId && IdFromString(name, &id);
    for (size_t i = 0; i < embeddedResourceCount; ++i) {
        const EmbeddedResource& entry = embeddedResources[i];
        if (!SameName(entry.type, type)) {
            continue;
        }
        const bool matches = entry.name == nullptr
                                 ? (byId || byIdString) && entry.id == id
                                 : !byId && !byIdString && SameName(entry.name, name);
        if (matches) {
            found->bytes = entry.begin;
            found->size = static_cast<size_t>(entry.end - entry.begin);
            return true;
        }
    }
    return false;
}

} // namespace standin
