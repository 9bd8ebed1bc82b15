// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// A sysprof capture: a 256-byte header, then frames, each led by its length
// (16 bits), cpu, pid, a time in ns (64 bits) and a type. A mark (type 10)
// adds its duration and, as fixed strings, a group (24) and a name (40).
#include "mutter_trace.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr uint32_t kMagic = 0xFDCA975E;
constexpr size_t kFileHeader = 256, kFrameHeader = 24, kMarkHeader = kFrameHeader + 8 + 24 + 40;
constexpr uint8_t kMark = 10;

template <typename T>
T At(const std::vector<char>& bytes, size_t offset)
{
    T value{};
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

std::string_view FixedString(const std::vector<char>& bytes, size_t offset, size_t size)
{
    const std::string_view field(bytes.data() + offset, size);
    return field.substr(0, field.find('\0'));
}

}  // namespace

Timeline ReadMutterTrace(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    Timeline timeline;
    if (bytes.size() < kFileHeader || At<uint32_t>(bytes, 0) != kMagic) return timeline;
    for (size_t at = kFileHeader; at + kFrameHeader <= bytes.size();) {
        const uint16_t length = At<uint16_t>(bytes, at);
        if (length < kFrameHeader || at + length > bytes.size()) break;
        if (static_cast<uint8_t>(bytes[at + 16]) == kMark && length >= kMarkHeader) {
            const double begin = static_cast<double>(At<int64_t>(bytes, at + 8)) / 1e6;
            const std::string_view name = FixedString(bytes, at + kFrameHeader + 8 + 24, 40);
            if (name == "WaylandSurface (commit)") timeline.commits.push_back(begin);
            else if (name == "Frame Clock (dispatch)") timeline.repaintBegins.push_back(begin);
            else if (name == "Frame Clock (presented)") timeline.repaintsPosted.push_back(begin);
        }
        at += length;
    }
    // Marks are written as they end, so a long one may come after shorter ones it holds.
    for (auto* times : {&timeline.commits, &timeline.repaintBegins, &timeline.repaintsPosted})
        std::sort(times->begin(), times->end());
    return timeline;
}
