// Snapshots of scripted vod-headless runs at a picture scale, for the tests that compare the
// picture at other sizes with the field's (VOD_HEADLESS names the program).
#pragma once

#include "platform/headless/png_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace headless_shots {

// Called by the tests for each run: vod-headless plays script with --scale scale (0: without it,
// the field's own size) in a folder of its own, and the shots named are read back. A run that
// does not end with status, or a shot that cannot be read, is a test failure (and an empty
// image).
inline std::map<std::string, png::Image> Run(const std::string& script, double scale, int status,
                                             const std::vector<std::string>& shots) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / "vod-shots-XXXXXX").string();
    std::map<std::string, png::Image> images;
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "cannot make a folder for the run";
        return images;
    }
    fs::path directory = pattern;
    fs::path scriptFile = directory / "script.txt";
    std::ofstream(scriptFile) << script;
    std::string scriptPath = scriptFile.string();
    std::string out = (directory / "out").string();
    std::string scaleText = std::to_string(scale);
    std::vector<const char*> argv = {VOD_HEADLESS, "--script", scriptPath.c_str(), "--out",
                                     out.c_str()};
    if (scale > 0) {
        argv.push_back("--scale");
        argv.push_back(scaleText.c_str());
    }
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child == 0) {
        execv(VOD_HEADLESS, const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    int waitStatus = 0;
    waitpid(child, &waitStatus, 0);
    EXPECT_TRUE(WIFEXITED(waitStatus) && WEXITSTATUS(waitStatus) == status)
        << "vod-headless --scale " << scaleText << ": status " << waitStatus;
    for (const std::string& shot : shots) {
        std::string error;
        EXPECT_TRUE(
            png::ReadFile((directory / "out" / (shot + ".png")).string(), &images[shot], &error))
            << shot << ": " << error;
    }
    fs::remove_all(directory);
    return images;
}

// A pixel as 0x00RRGGBB; outside the image a value no pixel has.
inline uint32_t At(const png::Image& image, long x, long y) {
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) {
        return 0xFF000000u;
    }
    return image.pixels[static_cast<size_t>(y) * image.width + x] & 0xFFFFFF;
}

// How the field's pixel edges lie on a picture of this size, as the picture is drawn: field
// column x starts at picture column X(x), row y at row Y(y).
struct Scale {
    int width;
    int height;
    long X(long x) const { return static_cast<long>(std::floor((2.0 * x * width + 800) / 1600)); }
    long Y(long y) const { return static_cast<long>(std::floor((2.0 * y * height + 600) / 1200)); }
};

// The box of same-coloured pixels around (x, y): as far as the colour goes along its row and
// column.
struct Extent {
    long left, top, right, bottom; // right and bottom exclusive
};
inline Extent ExtentAround(const png::Image& image, long x, long y) {
    uint32_t colour = At(image, x, y);
    Extent e{x, y, x + 1, y + 1};
    while (At(image, e.left - 1, y) == colour)
        --e.left;
    while (At(image, e.right, y) == colour)
        ++e.right;
    while (At(image, x, e.top - 1) == colour)
        --e.top;
    while (At(image, x, e.bottom) == colour)
        ++e.bottom;
    return e;
}

} // namespace headless_shots
