// The embedded resource table on Linux (placeholder until the resources are built in).
#include "platform/standin.h"

namespace standin {
bool FindResourceData(const char*, LPCSTR, ResourceData*) {
    return false;
}
} // namespace standin
