// libFuzzer target for the headless script parser: any bytes must give either events that obey
// the format's rules or one line of error naming a line, and never a crash.
#include "platform/headless/script_headless.h"

#include <cstdlib>
#include <set>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<headless::ScriptEvent> events;
    std::string error;
    bool parsed = headless::ParseScript(text, &events, &error);
    if (parsed) {
        uint32_t previous = 0;
        std::set<std::string> shotNames;
        for (const headless::ScriptEvent& event : events) {
            bool keyed = event.verb == headless::ScriptVerb::Down ||
                         event.verb == headless::ScriptVerb::Up ||
                         event.verb == headless::ScriptVerb::Tap;
            if (event.ms < previous || (keyed && event.key == 0) || event.line < 1 ||
                !error.empty()) {
                abort();
            }
            if (event.verb == headless::ScriptVerb::Shot &&
                (event.name.empty() || event.name.find('/') != std::string::npos ||
                 event.name.size() > headless::maxShotNameBytes ||
                 !shotNames.insert(event.name).second)) {
                abort();
            }
            previous = event.ms;
        }
    } else if (!events.empty() || error.rfind("line ", 0) != 0 ||
               error.find('\n') != std::string::npos) {
        abort();
    }
    return 0;
}
