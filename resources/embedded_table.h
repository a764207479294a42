// The table of resource files built into Linux executables, which FindResourceData searches.
#pragma once

#include <cstddef>

namespace standin {

struct EmbeddedResource {
    const char* type;           // "WAVE", "ICON" or "CURSOR"
    const char* name;           // upper case, or nullptr for a resource with an integer id
    unsigned short id;          // when name is nullptr
    const unsigned char* begin; // the whole file
    const unsigned char* end;
};

// Defined by vod_resources. Weak, so that programs without it link and find nothing.
[[gnu::weak]] extern const EmbeddedResource embeddedResources[];
[[gnu::weak]] extern const size_t embeddedResourceCount;

} // namespace standin
