// What a ZIP package holds before Python's zipfile reads it: zipfile builds
// an object for every record of the central directory, some hundreds of
// bytes each, so a 50 MiB package of empty entries would cost hundreds of
// MiB before its entry count could be checked. The records are counted here
// first, over the same bytes that zipfile will read.
#include "skarrow.hpp"

namespace harbex::skarrow {

namespace {

std::uint64_t little_endian(std::string_view b, size_t at, size_t width) {
    std::uint64_t v = 0;
    for (size_t i = width; i-- > 0;) v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

constexpr std::string_view kEnd("PK\x05\x06", 4), kEnd64Locator("PK\x06\x07", 4), kEnd64("PK\x06\x06", 4),
    kRecord("PK\x01\x02", 4);
constexpr size_t kEndSize = 22, kLocatorSize = 20, kEnd64Size = 56, kRecordSize = 46;

}  // namespace

size_t directory_records(std::string_view zip, size_t limit) {
    size_t size = zip.size();
    if (size < kEndSize) return 0;
    // The end record: at the very end when the archive has no comment,
    // otherwise the last signature within the 64 KiB a comment may take.
    size_t end = size - kEndSize;
    if (!(zip.substr(end, 4) == kEnd && zip[size - 2] == 0 && zip[size - 1] == 0)) {
        size_t from = size > (1u << 16) + kEndSize ? size - (1u << 16) - kEndSize : 0;
        end = zip.rfind(kEnd);
        if (end == std::string_view::npos || end < from || size - end < kEndSize) return 0;
    }
    std::uint64_t directory_size = little_endian(zip, end + 12, 4);
    size_t directory_end = end;
    if (end >= kLocatorSize + kEnd64Size && zip.substr(end - kLocatorSize, 4) == kEnd64Locator &&
        zip.substr(end - kLocatorSize - kEnd64Size, 4) == kEnd64) {
        directory_end = end - kLocatorSize - kEnd64Size;
        directory_size = little_endian(zip, directory_end + 40, 8);
    }
    if (directory_size > directory_end) return 0;
    size_t at = directory_end - static_cast<size_t>(directory_size), count = 0;
    while (at < directory_end && count <= limit) {
        if (directory_end - at < kRecordSize || zip.substr(at, 4) != kRecord) break;
        at += kRecordSize + little_endian(zip, at + 28, 2) + little_endian(zip, at + 30, 2) +
              little_endian(zip, at + 32, 2);
        ++count;
    }
    return count;
}

void refuse_archive(const char* message) {
    rt::raise_instance(mod_attr("SkillRemoteError")(message));
}

}  // namespace harbex::skarrow
