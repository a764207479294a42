// A window of the tests' own on the headless host: a window procedure that records what it
// receives, and the fixture that gives every test a fresh machine.
#pragma once

#include "platform/headless/host_headless.h"
#include "platform/host.h"
#include "platform/test_hooks.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace hosttest {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD ms; // virtual milliseconds since the start when it arrived
};

// What the window procedure has received since the fixture's SetUp.
inline std::vector<Received> received;
// PAINTSTRUCT::fErase of each WM_PAINT it handled.
inline std::vector<BOOL> paintErase;

// Behaves as the game's does: WM_DESTROY quits, WM_PAINT only begins and ends a paint, the rest
// goes to DefWindowProcA.
inline LRESULT CALLBACK RecordingWindowProc(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam) {
    received.push_back({message, wParam, lParam, headless::Now()});
    switch (message) {
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT paint;
        BeginPaint(window, &paint);
        paintErase.push_back(paint.fErase);
        EndPaint(window, &paint);
        return 0;
    }
    default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
}

// Registers a class with the given background brush (black by default) and creates the window.
inline HWND OpenWindow(bool withBackground = true) {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordingWindowProc;
    windowClass.hbrBackground =
        withBackground ? static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)) : nullptr;
    windowClass.lpszClassName = "HOSTTEST";
    if (RegisterClassExA(&windowClass) == 0) {
        return nullptr;
    }
    return CreateWindowExA(0, "HOSTTEST", "host test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800,
                           600, nullptr, nullptr, nullptr, nullptr);
}

// Takes at most one message and dispatches it, as the game's loops do. Returns the message
// id, or 0 when the queue was empty.
inline UINT PumpOne(MSG* taken = nullptr) {
    MSG msg{};
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        return 0;
    }
    if (msg.message != WM_QUIT) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    if (taken != nullptr) {
        *taken = msg;
    }
    return msg.message;
}

// Takes and dispatches messages until the queue is empty.
inline void PumpAll() {
    while (PumpOne() != 0) {
    }
}

// Busy-waits on the tick count the way the game's frames do.
inline void BusyWaitFrame(DWORD frameMs) {
    DWORD start = GetTickCount();
    // Something the frame draws in between, so the first read after it is not a busy-wait.
    RECT client;
    GetClientRect(standin::MainWindow(), &client);
    while (GetTickCount() - start < frameMs) {
    }
}

// A fresh private directory under the system's temporary directory, so tests can run in parallel.
inline std::filesystem::path MakeTempDirectory() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vod-host-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) {
        ADD_FAILURE() << "mkdtemp failed";
        return {};
    }
    return pattern;
}

class HostTest : public ::testing::Test {
  protected:
    void SetUp() override {
        headless::Reset();
        standin::ResetWindowManager();
        standin::ResetGdi();
        received.clear();
        paintErase.clear();
    }
    void TearDown() override {
        headless::Reset();
        standin::ResetWindowManager();
    }
    // The messages received so far with the given id.
    static std::vector<Received> ReceivedOf(UINT message) {
        std::vector<Received> result;
        for (const Received& one : received) {
            if (one.message == message) {
                result.push_back(one);
            }
        }
        return result;
    }
};

} // namespace hosttest
