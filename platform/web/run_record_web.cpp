// The run's record for the end panel, kept from the texts the program draws (WatchTexts).
#include "platform/web/run_record_web.h"

#include "platform/gdi/text_gbk.h"
#include "platform/host.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace {

constexpr std::string_view scorePrefix = "Effective scores";

bool onScreen = false; // between an end screen's jingle and its sleep
std::vector<std::string> screenTexts;
std::string sleptOn;
std::string lastScore; // GBK, which for this ASCII text is UTF-8 too
bool playing = false;
bool cheated = false;

void SeeText(const char* gbk, int byteCount) {
    std::string_view text(gbk, static_cast<size_t>(byteCount));
    if (text.starts_with(scorePrefix)) {
        lastScore = text;
    }
    if (onScreen) {
        screenTexts.push_back(gdi::GbkToUtf8(text, gdi::InvalidGbk::shownAsQuestionMark));
    }
}

} // namespace

void webhost::WatchRun() {
    standin::WatchTexts(SeeText);
}

void webhost::ScreenStarts() {
    onScreen = true;
    screenTexts.clear();
}

void webhost::ScreenSleeps() {
    if (onScreen) {
        sleptOn.clear();
        for (const std::string& text : screenTexts) {
            sleptOn += text;
            sleptOn += '\n';
        }
    }
    onScreen = false;
}

std::string webhost::TextsSleptOn() {
    return sleptOn;
}

std::string webhost::LastScoreText() {
    return lastScore;
}

void webhost::PlayStarts() {
    playing = true;
}

void webhost::NoteKeyForProgram(int virtualKey) {
    if (playing && (virtualKey == VK_F1 || virtualKey == VK_F2 || virtualKey == VK_F3)) {
        cheated = true;
    }
}

bool webhost::CheatUsed() {
    return cheated;
}
