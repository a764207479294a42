// What the resource tests share: the committed files, the embedded copies, little-endian reads.
#pragma once

#include "platform/standin.h"

#include <cstdint>
#include <string>
#include <vector>

namespace resource_files {

using Bytes = std::vector<unsigned char>;

// The whole file, or an empty vector when it cannot be read.
Bytes ReadFile(const std::string& path);
// A file of the source tree's resources/ directory.
Bytes Committed(const std::string& name);
// The embedded copy FindResourceData returns, or an empty vector.
Bytes Embedded(const char* type, LPCSTR name);

// An .ico/.cur file whose directory lists the given entries of the original, in that order; the
// images stay where they are.
Bytes WithEntries(const Bytes& file, const std::vector<int>& entries);

inline unsigned U16(const Bytes& bytes, size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8;
}
inline uint32_t U32(const Bytes& bytes, size_t at) {
    return U16(bytes, at) | static_cast<uint32_t>(U16(bytes, at + 2)) << 16;
}
inline void Put16(Bytes& bytes, size_t at, unsigned value) {
    bytes.at(at) = static_cast<unsigned char>(value);
    bytes.at(at + 1) = static_cast<unsigned char>(value >> 8);
}
inline void Put32(Bytes& bytes, size_t at, uint32_t value) {
    Put16(bytes, at, value & 0xFFFF);
    Put16(bytes, at + 2, value >> 16);
}

} // namespace resource_files
