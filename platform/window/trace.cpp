// The stand-in's call trace: one line per call the program makes, for whole-game regressions.
#include "platform/standin.h"

#include <cstdarg>
#include <iconv.h>

namespace standin {

// Writes trace lines stamped with HostNow to traceFile, and nothing while that pointer is null.
// QuoteGbk turns the program's GBK strings into quoted UTF-8 that callers can pass to Trace as
// arguments.
FILE* traceFile = nullptr;
unsigned long callCount = 0;

void Trace(const char* format, ...) {
    // Counted before the null check, so callCount advances even with tracing off; TraceHostEvent
    // leaves it alone.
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
        // GBK characters take one or two bytes and UTF-8 needs at most three for each, so this
        // cannot run out: 2 bytes get room for 10.
        std::string utf8(static_cast<size_t>(count) * 3 + 4, '\0');
        iconv_t converter = iconv_open("UTF-8", "GBK");
        char* in = const_cast<char*>(bytes);
        size_t inLeft = static_cast<size_t>(count);
        char* out = utf8.data();
        size_t outLeft = utf8.size();
        if (converter != reinterpret_cast<iconv_t>(-1)) {
            // On failure iconv leaves in and out just past what it converted, so the loop resumes
            // there. A lead byte cut off at the end also becomes '?'.
            while (inLeft > 0 && iconv(converter, &in, &inLeft, &out, &outLeft) == (size_t)-1) {
                // An invalid byte is shown as '?' and skipped, so the trace never stops short.
                if (outLeft == 0) {
                    break;
                }
                *out++ = '?';
                --outLeft;
                ++in;
                --inLeft;
            }
            iconv_close(converter);
        }
        // Drops the unwritten tail; if iconv_open failed, that is everything and the result is an
        // empty pair of quotes.
        utf8.resize(utf8.size() - outLeft);
        // Escaping waits until after conversion because a GBK trail byte can equal a backslash.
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
