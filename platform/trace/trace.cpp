// The stand-in's call trace, one line per call the program makes, for whole-game regressions;
// and where the run's outputs are set.
#include "platform/standin.h"

#include "platform/gdi/text_gbk.h"

#include <cstdarg>

namespace standin {

FILE* traceFile = nullptr;
FILE* soundLogFile = nullptr;
unsigned long callCount = 0;

void SetRunOutputs(const RunOutputs& outputs) {
    traceFile = outputs.trace;
    soundLogFile = outputs.soundLog;
}

void Trace(const char* format, ...) {
    ++callCount;
    if (traceFile == nullptr) {
        return;
    }
    fprintf(traceFile, "%u ", HostNow());
    va_list args;
    va_start(args, format);
    vfprintf(traceFile, format, args);
    va_end(args);
    fputc('\n', traceFile);
}

void TraceHostEvent(const std::string& what) {
    if (traceFile != nullptr) {
        fprintf(traceFile, "%u %s\n", HostNow(), what.c_str());
    }
}

std::string QuoteGbk(const char* bytes, int count) {
    std::string result = "\"";
    if (bytes != nullptr && count > 0) {
        // An invalid byte is shown as '?', so the trace never stops short.
        std::string utf8 = gdi::GbkToUtf8(std::string_view(bytes, static_cast<size_t>(count)),
                                          gdi::InvalidGbk::shownAsQuestionMark);
        for (char c : utf8) {
            if (c == '"' || c == '\\') {
                result += '\\';
            }
            result += c;
        }
    }
    result += '"';
    return result;
}

} // namespace standin
