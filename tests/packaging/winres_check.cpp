// SPDX-License-Identifier: GPL-3.0-or-later
// Reads the resources of a compiled Windows resource file (.res) or of a
// Windows executable back and checks what the executable carries: the
// version block, the icon group IDI_ICON1 with its PNG images, and the
// manifest, which it writes out for XPath checks.
//
// Usage: winres_check <file.res|file.exe> <manifest-out.xml> <expected version a.b.c.d>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Running totals that check() updates; main prints both at the end and derives the exit code from
// the failed count.
int passed = 0, failed = 0;

// A failed check is printed and counted but does not stop the run, so callers must still test a
// pointer or size themselves before using what they just checked.
void check(bool ok, const std::string &what)
{
    std::printf("%s: %s\n", ok ? "ok" : "FAILED", what.c_str());
    // The conditional yields the counter itself, not a copy, so the increment lands on the chosen
    // total.
    ++(ok ? passed : failed);
}

// Little-endian read: bytes 34 12 give 0x1234. Access goes through at(), so reading past the end
// throws std::out_of_range instead of returning stray memory.
std::uint16_t u16(const Bytes &b, std::size_t at) { return std::uint16_t(b.at(at) | b.at(at + 1) << 8); }
std::uint32_t u32(const Bytes &b, std::size_t at) { return std::uint32_t(u16(b, at)) | std::uint32_t(u16(b, at + 2)) << 16; }
// PNG stores numbers big-endian, unlike the resource formats around it. The width follows the
// 8-byte signature, the chunk length and the IHDR tag, hence offset 16.
int pngWidth(const Bytes &b) { return b.at(16) << 24 | b.at(17) << 16 | b.at(18) << 8 | b.at(19); }
// Rounds up to a multiple of four: 5 becomes 8, while 8 stays 8.
std::size_t align4(std::size_t n) { return (n + 3) & ~std::size_t(3); }

// A resource type or name: an ordinal, or a string (ASCII is enough here).
struct Id
{
    // When this is set, the name string is unused; text() gives both forms as a string, so ordinal
    // 1 reads as "1".
    std::optional<std::uint16_t> ordinal;
    std::string name;
    std::string text() const { return ordinal ? std::to_string(*ordinal) : name; }
};

// Reads one type or name field and moves `at` just past it, so that consecutive fields can be read
// by calling this repeatedly. A leading 0xFFFF marks an ordinal in the next two bytes; anything
// else starts a zero-terminated UTF-16 string.
Id readId(const Bytes &b, std::size_t &at)
{
    Id id;
    if (u16(b, at) == 0xFFFF) {
        id.ordinal = u16(b, at + 2);
        at += 4;
        return id;
    }
    for (std::uint16_t ch; (ch = u16(b, at)) != 0; at += 2)
        id.name += char(ch);
    // The loop stops on the terminator without consuming it, so step over it here.
    at += 2;
    return id;
}

struct Resource
{
    Id type, name;
    std::uint16_t language = 0;
    Bytes data;
};

// Walks the entries of a .res file one after another. Each has a header holding its own size, then
// the data, then padding to a four-byte boundary.
std::vector<Resource> readRes(const Bytes &b)
{
    std::vector<Resource> out;
    for (std::size_t at = 0; at + 32 <= b.size();) {
        const std::uint32_t dataSize = u32(b, at), headerSize = u32(b, at + 4);
        std::size_t p = at + 8;
        Resource r;
        r.type = readId(b, p);
        r.name = readId(b, p);
        p = align4(p);
        // After the aligned type and name come four bytes of data version and two of memory flags,
        // then the language.
        r.language = u16(b, p + 6);
        const std::size_t data = at + headerSize;
        r.data.assign(b.begin() + std::ptrdiff_t(data), b.begin() + std::ptrdiff_t(data + dataSize));
        // A .res file opens with an empty entry of type ordinal 0, which is a format marker and
        // not a resource; this condition drops it.
        if (dataSize > 0 || r.type.ordinal.value_or(0) != 0)
            out.push_back(std::move(r));
        // With a 32-byte header at offset 0 and 5 bytes of data, the data ends at 37 and the next
        // entry starts at 40.
        at = align4(data + dataSize);
    }
    return out;
}

// The resource tree of a PE image (.rsrc): type, name and language levels.
std::vector<Resource> readPe(const Bytes &b)
{
    std::vector<Resource> out;
    const std::size_t pe = u32(b, 0x3c);
    if (u32(b, pe) != 0x4550) // "PE\0\0"
        return out;
    const std::size_t sections = u16(b, pe + 6), optional = pe + 24, optionalSize = u16(b, pe + 20);
    // The magic 0x20b marks a 64-bit image, whose optional header has wider fields, so its data
    // directories begin 16 bytes later.
    const bool plus = u16(b, optional) == 0x20b;
    const std::size_t directories = optional + (plus ? 112 : 96);
    // Data directory entries are 8 bytes each, and index 2 is the resource table.
    const std::uint32_t rsrcRva = u32(b, directories + 2 * 8);
    if (rsrcRva == 0)
        return out;
    // Turns an address in the loaded image into a file offset through the section table. A section
    // loaded at 0x3000 and stored at 0x1200 maps 0x3010 to 0x1210. An address in no section gives
    // the file size, which leaves no bytes to read there.
    auto fileOffset = [&](std::uint32_t rva) -> std::size_t {
        for (std::size_t i = 0; i < sections; ++i) {
            const std::size_t s = optional + optionalSize + 40 * i;
            const std::uint32_t va = u32(b, s + 12), size = std::max(u32(b, s + 8), u32(b, s + 16));
            if (rva >= va && rva < va + size)
                return u32(b, s + 20) + (rva - va);
        }
        return b.size();
    };
    const std::size_t root = fileOffset(rsrcRva);
    auto entryId = [&](std::uint32_t name) {
        Id id;
        // The high bit tells the two forms apart: set, the rest is an offset from the root to a
        // length-prefixed UTF-16 string without terminator; clear, the low 16 bits are the
        // ordinal.
        if (name & 0x80000000u) {
            const std::size_t at = root + (name & 0x7fffffffu);
            for (std::size_t i = 0, n = u16(b, at); i < n; ++i) {
                const std::uint16_t ch = u16(b, at + 2 + 2 * i);
                id.name += ch < 0x80 ? char(ch) : '?';
            }
        } else {
            id.ordinal = std::uint16_t(name);
        }
        return id;
    };
    // Calls f(entry id, offset) for each entry of the directory at offset dir.
    auto entries = [&](std::size_t dir, auto &&f) {
        // Named entries and numbered entries are counted separately but stored in one run after
        // the 16-byte directory header.
        const std::size_t count = std::size_t(u16(b, dir + 12)) + u16(b, dir + 14);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t e = dir + 16 + 8 * i;
            f(u32(b, e), u32(b, e + 4));
        }
    };
    // The nesting fixes the depth at three levels. Offsets within the tree count from the root,
    // and the high bit that marks a subdirectory is masked off.
    entries(root, [&](std::uint32_t type, std::uint32_t typeDir) {
        entries(root + (typeDir & 0x7fffffffu), [&](std::uint32_t name, std::uint32_t nameDir) {
            entries(root + (nameDir & 0x7fffffffu), [&](std::uint32_t language, std::uint32_t leaf) {
                const std::size_t data = root + leaf;
                Resource r;
                r.type = entryId(type);
                r.name = entryId(name);
                r.language = std::uint16_t(language);
                // Unlike the tree's own offsets, the leaf holds an image address, so it needs
                // fileOffset. If the range does not fit the file, the resource is still listed,
                // with empty data.
                const std::size_t at = fileOffset(u32(b, data)), size = u32(b, data + 4);
                if (at + size <= b.size())
                    r.data.assign(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + size));
                out.push_back(std::move(r));
            });
        });
    });
    return out;
}

std::string utf16z(const Bytes &b, std::size_t &at)
{
    std::string s;
    for (std::uint16_t ch; (ch = u16(b, at)) != 0; at += 2)
        s += ch < 0x80 ? char(ch) : '?';
    at += 2;
    return s;
}

// Walks a VERSIONINFO tree, collecting "path=value" for text values and the
// fixed file information.
void walkVersion(const Bytes &b, std::size_t at, const std::string &path, std::map<std::string, std::string> &out,
                 std::vector<std::uint32_t> &fixed)
{
    // Each node starts with its total length, its value length and a type, where 1 means text; a
    // zero-terminated key follows.
    const std::size_t length = u16(b, at), valueLength = u16(b, at + 2), type = u16(b, at + 4);
    const std::size_t end = at + length;
    std::size_t p = at + 6;
    const std::string key = utf16z(b, p);
    const std::string here = path.empty() ? key : path + "/" + key;
    p = align4(p);
    if (valueLength) {
        if (type == 1) {
            std::size_t v = p;
            out[here] = utf16z(b, v);
            // Text lengths count UTF-16 units, so they are doubled; binary lengths below are
            // already in bytes.
            p += valueLength * 2;
        } else {
            // Binary values from the whole tree are appended here in walk order. The root's fixed
            // block therefore comes first, which is what lets main index it from 0.
            for (std::size_t i = 0; i + 4 <= valueLength; i += 4)
                fixed.push_back(u32(b, p + i));
            if (key == "Translation")
                out[here] = std::to_string(u16(b, p)) + "," + std::to_string(u16(b, p + 2));
            p += valueLength;
        }
        p = align4(p);
    }
    while (p + 6 <= end) {
        const std::size_t childLength = u16(b, p);
        // A zero length would leave p where it is and loop forever.
        if (childLength == 0)
            break;
        walkVersion(b, p, here, out, fixed);
        p = align4(p + childLength);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: winres_check <file.res|file.exe> <manifest-out.xml> <version>\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const Bytes file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The size test comes first so that the header offset at 0x3c can be read as well as the two
    // signature bytes.
    const bool image = file.size() > 0x40 && file[0] == 'M' && file[1] == 'Z';
    const std::vector<Resource> res = image ? readPe(file) : readRes(file);
    check(!res.empty(), std::string(image ? "the executable" : "the resource file") + " holds resources ("
                            + std::to_string(res.size()) + ")");

    // Returns the first match in any language, or null. The pointer refers into `res`, which stays
    // unchanged for the rest of main.
    auto find = [&](std::uint16_t type, const std::string &name) -> const Resource * {
        for (const Resource &r : res)
            if (r.type.ordinal == type && r.name.text() == name)
                return &r;
        return nullptr;
    };

    // Version block (RT_VERSION = 16).
    const Resource *version = find(16, "1");
    check(version != nullptr, "a version block");
    if (version) {
        std::map<std::string, std::string> strings;
        std::vector<std::uint32_t> fixed;
        walkVersion(version->data, 0, "", strings, fixed);
        const std::string v = argv[3];
        const std::string table = "VS_VERSION_INFO/StringFileInfo/040c04b0/";
        // Indexing the map with a missing key gives an empty string, so an absent field fails its
        // comparison without throwing.
        check(strings[table + "FileDescription"] == "Tavorin", "FileDescription \"" + strings[table + "FileDescription"] + "\"");
        check(strings[table + "ProductName"] == "Tavorin", "ProductName \"" + strings[table + "ProductName"] + "\"");
        check(strings[table + "CompanyName"] == "Tavorin", "CompanyName \"" + strings[table + "CompanyName"] + "\"");
        const std::string copyright = strings[table + "LegalCopyright"];
        check(copyright.rfind("Copyright (C) 20", 0) == 0 && copyright.find("Tavorin") != std::string::npos
                  && copyright.find("GPL-3.0-or-later") != std::string::npos,
              "LegalCopyright \"" + copyright + "\"");
        check(strings[table + "FileVersion"] == v, "FileVersion \"" + strings[table + "FileVersion"] + "\"");
        check(strings[table + "ProductVersion"] == v, "ProductVersion \"" + strings[table + "ProductVersion"] + "\"");
        check(strings["VS_VERSION_INFO/VarFileInfo/Translation"] == "1036,1200", "French, Unicode translation");
        // VS_FIXEDFILEINFO: signature, struct version, file MS/LS, product MS/LS, ...
        unsigned a = 0, b = 0, c = 0, d = 0;
        std::sscanf(v.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
        const std::uint32_t ms = a << 16 | b, ls = c << 16 | d;
        check(fixed.size() >= 13 && fixed[0] == 0xFEEF04BD && fixed[2] == ms && fixed[3] == ls && fixed[4] == ms
                  && fixed[5] == ls,
              "numeric file and product versions " + v);
        check(fixed.size() >= 13 && fixed[8] == 0x40004 && fixed[9] == 1, "a Windows NT application");
    }

    // Icon group (RT_GROUP_ICON = 14) and its images (RT_ICON = 3).
    const Resource *group = find(14, "IDI_ICON1");
    check(group != nullptr, "an icon group named IDI_ICON1");
    if (group) {
        const Bytes &g = group->data;
        const int count = u16(g, 4);
        std::set<int> sizes;
        bool allPng = true;
        for (int i = 0; i < count; ++i) {
            // A 6-byte group header precedes entries of 14 bytes, each ending with the ordinal of
            // its RT_ICON image.
            const std::size_t e = 6 + 14 * std::size_t(i);
            // The width is a single byte, so 256 is stored as 0.
            const int w = g.at(e) ? g.at(e) : 256;
            const Resource *image = find(3, std::to_string(u16(g, e + 12)));
            // The size test must stay first: it keeps the signature comparison and the width read
            // inside the data.
            const bool png = image && image->data.size() > 24 && std::memcmp(image->data.data(), "\x89PNG", 4) == 0
                             && pngWidth(image->data) == w;
            allPng = allPng && png;
            // Being a set, this counts a width once even if several images share it; the message
            // prints the number of entries instead.
            sizes.insert(w);
        }
        check(sizes == std::set<int>{16, 24, 32, 48, 128, 256}, "icon sizes 16 to 256 (" + std::to_string(count) + " images)");
        check(allPng, "every icon image is a PNG of its stated width");
    }

    // Manifest (RT_MANIFEST = 24, CREATEPROCESS_MANIFEST_RESOURCE_ID = 1).
    int manifests = 0;
    // Counts manifests under every name and language, since find() alone would not notice a second
    // one.
    for (const Resource &r : res)
        manifests += r.type.ordinal == 24;
    const Resource *manifest = find(24, "1");
    check(manifest != nullptr && manifests == 1, "exactly one manifest, with id 1");
    if (manifest) {
        // Binary mode keeps the manifest's bytes exactly as embedded, with no line-ending
        // conversion.
        std::ofstream out(argv[2], std::ios::binary);
        out.write(reinterpret_cast<const char *>(manifest->data.data()), std::streamsize(manifest->data.size()));
    }

    std::printf("%d passed, %d failed\n", passed, failed);
    return failed == 0 ? 0 : 1;
}
