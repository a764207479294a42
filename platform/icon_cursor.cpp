// Decodes .ico and .cur files for the host (placeholder).
#include "platform/standin.h"

namespace standin {
bool DecodeIconOrCursor(const ResourceData&, bool, CursorImage*) {
    return false;
}
} // namespace standin
