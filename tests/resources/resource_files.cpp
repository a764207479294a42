// Reading the committed and embedded resource files for the tests.
#include "resource_files.h"

#include <algorithm>
#include <fstream>
#include <iterator>

namespace resource_files {

Bytes ReadFile(const std::string& path) {
    // A stream that failed to open yields the end iterator at once, hence the empty vector.
    std::ifstream file(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

Bytes Committed(const std::string& name) {
    return ReadFile(std::string(VOD_COMMITTED_RESOURCES) + "/" + name);
}

Bytes Embedded(const char* type, LPCSTR name) {
    standin::ResourceData data;
    if (!standin::FindResourceData(type, name, &data)) {
        return {};
    }
    // The bytes are copied, so the result does not depend on the table.
    return Bytes(data.bytes, data.bytes + data.size);
}

Bytes WithEntries(const Bytes& file, const std::vector<int>& entries) {
    Bytes out(file);
    Put16(out, 4, static_cast<unsigned>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i) {
        const size_t from = 6 + 16 * static_cast<size_t>(entries[i]);
        // Records are read from the untouched original, so {1, 0} swaps two entries correctly. The
        // list must not be longer than the original directory, or a record would land on image
        // bytes.
        std::copy(file.begin() + from, file.begin() + from + 16, out.begin() + 6 + 16 * i);
    }
    return out;
}

} // namespace resource_files
