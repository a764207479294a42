// A private X server (Xvfb) for one test, and the shell commands tests run against it.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

class PrivateDisplay {
  public:
    PrivateDisplay() = default;
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;
    ~PrivateDisplay() { Stop(); }

    // Starts Xvfb on a free display number and points DISPLAY at it. False with a reason if the
    // server does not come up.
    bool Start(int screenWidth, int screenHeight, std::string* why);
    void Stop();

    int ScreenWidth() const { return screenWidth_; }
    int ScreenHeight() const { return screenHeight_; }

  private:
    pid_t pid_ = -1;
    int screenWidth_ = 0;
    int screenHeight_ = 0;
};

// Runs a shell command; returns its standard output, and its exit status in *status.
std::string RunCommand(const std::string& command, int* status = nullptr);

// The whole X screen, 0x00RRGGBB per pixel, read with ImageMagick's import.
struct Screenshot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;
    // Outside the screen: a value no pixel has.
    uint32_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) {
            return 0xFF000000u;
        }
        return pixels[static_cast<size_t>(y) * width + x];
    }
};
bool TakeScreenshot(const PrivateDisplay& display, Screenshot* shot);

// A fresh directory for one test's files, removed with everything in it when it goes.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    const std::string& Path() const { return path_; }

  private:
    std::string path_;
};
