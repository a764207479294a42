// The empty resource table, for test and benchmark programs that carry none of the game's files:
// LoadIconA, LoadCursorA and PlaySoundA find nothing in them.
#include "resources/embedded_table.h"

namespace standin {

extern const EmbeddedResource embeddedResources[] = {{nullptr, nullptr, 0, nullptr, nullptr}};
extern const size_t embeddedResourceCount = 0;

} // namespace standin
