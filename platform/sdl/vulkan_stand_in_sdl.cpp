// What SDL's Wayland driver loads as the Vulkan loader for vod's window: answers only that a
// Wayland surface could be made, and nothing ever asks it for one.
//
// SDL 2's Wayland driver makes every window that is not a Vulkan one an OpenGL one, which loads
// EGL and the GPU's driver (without a GPU, Mesa's software rasteriser: some 50 MB and 60 ms of
// the start-up) though the host never draws with OpenGL: it attaches shared-memory buffers
// (wayland_shm_sdl). Marked a Vulkan window instead, it is created with this library, which SDL
// asks for one function, vkEnumerateInstanceExtensionProperties, and for the two surface
// extensions in its answer. The host loads it by its full path (host_sdl.cpp), only for the
// Wayland driver and only when no renderer was asked for.
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

// The layout of VkExtensionProperties.
struct ExtensionProperties {
    char extensionName[256];
    uint32_t specVersion;
};

constexpr int32_t vkSuccess = 0;
constexpr int32_t vkIncomplete = 5;
constexpr int32_t vkErrorLayerNotPresent = -6;

const char* const extensions[] = {"VK_KHR_surface", "VK_KHR_wayland_surface"};
constexpr uint32_t extensionCount = 2;

int32_t EnumerateInstanceExtensionProperties(const char* layer, uint32_t* count,
                                             ExtensionProperties* properties) {
    if (layer != nullptr) {
        *count = 0;
        return vkErrorLayerNotPresent;
    }
    if (properties == nullptr) {
        *count = extensionCount;
        return vkSuccess;
    }
    uint32_t given = *count < extensionCount ? *count : extensionCount;
    for (uint32_t i = 0; i < given; ++i) {
        ExtensionProperties& out = properties[i];
        out = ExtensionProperties{};
        snprintf(out.extensionName, sizeof out.extensionName, "%s", extensions[i]);
        out.specVersion = 1;
    }
    *count = given;
    return given < extensionCount ? vkIncomplete : vkSuccess;
}

} // namespace

// Called by SDL as it loads the library, for the functions it needs before any instance.
extern "C" __attribute__((visibility("default"))) void* vkGetInstanceProcAddr(void*,
                                                                              const char* name) {
    if (name != nullptr && strcmp(name, "vkEnumerateInstanceExtensionProperties") == 0) {
        return reinterpret_cast<void*>(&EnumerateInstanceExtensionProperties);
    }
    return nullptr;
}
