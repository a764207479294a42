// vod.exe carries the sounds, icon and cursor with their types, names, language (Chinese,
// Simplified, PRC: 2052) and contents. Skipped unless VOD_WINDOWS_EXE names the built program.
#include "resource_files.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace resource_files;

// 2052 is 0x0804: sublanguage 2 shifted left by 10 bits, plus primary language 4.
constexpr unsigned chineseSimplified = 2052;

// "#n", how integer ids appear in the keys below.
std::string Id(unsigned n) {
    std::string id = std::to_string(n);
    id.insert(id.begin(), '#');
    return id;
}

// One leaf of the resource tree, keyed "type/name/language"; ids are written "#n".
using ResourceTree = std::map<std::string, Bytes>;

// The image only refers to the file's bytes, so they must outlive it. The sections have to be
// filled in before FileOffset is called, and resourceBase before Key or Walk.
struct PeImage {
    const Bytes& file;
    size_t resourceBase = 0; // file offset of the resource section's root directory
    uint32_t resourceRva = 0;
    std::vector<std::array<uint32_t, 3>> sections; // virtual address, size, file offset

    size_t FileOffset(uint32_t rva) const {
        for (const auto& [address, size, offset] : sections) {
            // Subtracting after the first test avoids the overflow that address + size could have.
            // With a section at 0x5000, size 0x400 and file offset 0x2000, address 0x5010 maps to
            // 0x2010.
            if (rva >= address && rva - address < size) {
                return offset + (rva - address);
            }
        }
        throw std::out_of_range("address outside every section");
    }

    std::string Key(uint32_t field) const {
        // A clear top bit means the field is an integer id. A set one means the other 31 bits are
        // the offset of a name, counted from the resource root.
        if ((field & 0x80000000u) == 0) {
            return Id(field);
        }
        // A counted UTF-16 string; resource names are ASCII.
        const size_t at = resourceBase + (field & 0x7FFFFFFFu);
        std::string name;
        // The first 16 bits hold the number of characters, and the characters follow two bytes
        // apart. The cast keeps the low byte, which is enough for ASCII.
        for (unsigned i = 0; i < U16(file, at); ++i) {
            name += static_cast<char>(U16(file, at + 2 + 2 * i));
        }
        return name;
    }

    // Recursion follows the directory bits in the file, and the level only decides whether a slash
    // is needed. The usual three levels of type, name and language give keys such as
    // "WAVE/CELT1/#2052".
    void Walk(size_t directory, const std::string& path, int level, ResourceTree* tree) const {
        // The 16-byte directory header ends with two counts, named entries and id entries. Both
        // kinds have the same 8-byte form and follow each other, so one loop covers them.
        const unsigned entries = U16(file, directory + 12) + U16(file, directory + 14);
        for (unsigned i = 0; i < entries; ++i) {
            const size_t entry = directory + 16 + 8 * i;
            const std::string key = path + (level > 0 ? "/" : "") + Key(U32(file, entry));
            const uint32_t target = U32(file, entry + 4);
            // The top bit marks a subdirectory. Its offset, like a leaf's, counts from the
            // resource root and not from the current directory.
            if ((target & 0x80000000u) != 0) {
                Walk(resourceBase + (target & 0x7FFFFFFFu), key, level + 1, tree);
            } else {
                const size_t leaf = resourceBase + target;
                // The leaf holds a virtual address, unlike the offsets used so far, so it has to
                // go through the section table.
                const size_t data = FileOffset(U32(file, leaf));
                const uint32_t size = U32(file, leaf + 4);
                (*tree)[key] = Bytes(file.begin() + static_cast<long>(data),
                                     file.begin() + static_cast<long>(data + size));
            }
        }
    }
};

ResourceTree ReadResources(const Bytes& file) {
    PeImage image{file, 0, 0, {}};
    // The DOS header keeps the file offset of the PE signature at 0x3C.
    const size_t pe = U32(file, 0x3C);
    if (U32(file, pe) != 0x00004550) { // "PE\0\0"
        throw std::runtime_error("not a PE image");
    }
    const size_t coff = pe + 4;
    const unsigned sectionCount = U16(file, coff + 2);
    // The COFF header is 20 bytes long, with the section count at 2 and the size of the optional
    // header at 16.
    const size_t optional = coff + 20;
    const bool pe32 = U16(file, optional) == 0x10B;
    // The data directories start at 96 in a PE32 optional header and at 112 in a PE32+ one.
    // Resources are the third 8-byte directory, hence index 2: 112 or 128 bytes in.
    image.resourceRva = U32(file, optional + (pe32 ? 96 : 112) + 2 * 8);
    const size_t table = optional + U16(file, coff + 16);
    for (unsigned i = 0; i < sectionCount; ++i) {
        const size_t section = table + 40 * i;
        // Each 40-byte section header gives the virtual address at 12, the size of the data in the
        // file at 16 and its file offset at 20. An address beyond the stored data therefore counts
        // as outside the section.
        image.sections.push_back(
            {U32(file, section + 12), U32(file, section + 16), U32(file, section + 20)});
    }
    // This lookup needs the sections gathered by the loop above.
    image.resourceBase = image.FileOffset(image.resourceRva);
    ResourceTree tree;
    image.Walk(image.resourceBase, "", 0, &tree);
    return tree;
}

std::string Key(const std::string& type, const std::string& name) {
    return type + "/" + name + "/" + Id(chineseSimplified);
}

TEST(WindowsExecutable, CarriesTheSoundsIconAndCursorInChineseSimplified) {
    const std::string exe = VOD_WINDOWS_EXE;
    if (exe.empty()) {
        GTEST_SKIP() << "VOD_WINDOWS_EXE is not set";
    }
    const Bytes file = ReadFile(exe);
    ASSERT_FALSE(file.empty()) << exe;
    const ResourceTree tree = ReadResources(file);

    // The sounds: the whole files, under upper-case names and the integer id.
    for (auto [name, id] : {std::pair<const char*, LPCSTR>{"#202", MAKEINTRESOURCE(202)},
                            {"CELT1", "celt1"},
                            {"FRENCH22", "french22"}}) {
        SCOPED_TRACE(name);
        // The count comes first because at() would throw on a missing key. Map keys are compared
        // exactly, so the upper-case spelling is checked too.
        ASSERT_EQ(tree.count(Key("WAVE", name)), 1u);
        EXPECT_EQ(tree.at(Key("WAVE", name)), Embedded("WAVE", id));
    }

    // The icon group "BALL" (14) lists one 32 x 32, 16-colour image (3), the icon file's DIB.
    const Bytes icon = Committed("ball.ico");
    ASSERT_EQ(tree.count(Key("#14", "BALL")), 1u);
    const Bytes& iconGroup = tree.at(Key("#14", "BALL"));
    // A group entry has 14 bytes where the file's has 16: a 2-byte image id takes the place of the
    // 4-byte file offset.
    ASSERT_EQ(iconGroup.size(), 6u + 14u);
    EXPECT_EQ(U16(iconGroup, 2), 1u);
    EXPECT_EQ(U16(iconGroup, 4), 1u);
    EXPECT_EQ(iconGroup[6], 32);
    EXPECT_EQ(iconGroup[7], 32);
    EXPECT_EQ(iconGroup[8], 16);
    EXPECT_EQ(U16(iconGroup, 12), 4u) << "bits per pixel";
    // The id is at 6 + 12 = 18, and the image itself is a separate resource under that id.
    const std::string iconImage = Key("#3", Id(U16(iconGroup, 18)));
    ASSERT_EQ(tree.count(iconImage), 1u);
    EXPECT_EQ(tree.at(iconImage), Bytes(icon.begin() + 22, icon.end()));

    // The cursor group "CURSOR1" (12) lists two images (1), each its hot spot and the DIB.
    const Bytes cursor = Committed("cursor1.cur");
    ASSERT_EQ(tree.count(Key("#12", "CURSOR1")), 1u);
    const Bytes& cursorGroup = tree.at(Key("#12", "CURSOR1"));
    ASSERT_EQ(cursorGroup.size(), 6u + 2 * 14u);
    EXPECT_EQ(U16(cursorGroup, 2), 2u);
    ASSERT_EQ(U16(cursorGroup, 4), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const size_t groupEntry = 6 + 14 * i;
        // Entry i of the group is compared with entry i of the file, so the order of the images
        // must survive the build as well.
        const size_t fileEntry = 6 + 16 * i;
        // Cursor group entries store width and height as 16-bit values, where the icon group uses
        // single bytes.
        EXPECT_EQ(U16(cursorGroup, groupEntry), 32u);
        EXPECT_EQ(U16(cursorGroup, groupEntry + 2), 64u) << "colour bits and mask";
        const std::string image = Key("#1", Id(U16(cursorGroup, groupEntry + 12)));
        ASSERT_EQ(tree.count(image), 1u);
        const Bytes& data = tree.at(image);
        // The hot spot moves from the directory to the front of the image data, which adds 4 bytes
        // to the DIB.
        ASSERT_EQ(data.size(), 4u + U32(cursor, fileEntry + 8));
        EXPECT_EQ(U16(data, 0), U16(cursor, fileEntry + 4)) << "hot spot x";
        EXPECT_EQ(U16(data, 2), U16(cursor, fileEntry + 6)) << "hot spot y";
        const size_t offset = U32(cursor, fileEntry + 12);
        EXPECT_TRUE(
            std::equal(data.begin() + 4, data.end(), cursor.begin() + static_cast<long>(offset)));
    }

    // Every one of them in the one language.
    for (const auto& [key, data] : tree) {
        // rfind with position 0 tests for a prefix. Resources of other types are not held to this
        // language.
        if (key.rfind("WAVE/", 0) == 0 || key.rfind("#1/", 0) == 0 || key.rfind("#3/", 0) == 0 ||
            key.rfind("#12/", 0) == 0 || key.rfind("#14/", 0) == 0) {
            EXPECT_EQ(key.substr(key.rfind('/') + 1), Id(chineseSimplified)) << key;
        }
    }
}

} // namespace
