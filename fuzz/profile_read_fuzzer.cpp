// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// Any bytes as the best-time file: reading never crashes, hangs or reads past
// the value limit, and reads the same however the file's reads split it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile/profile_text.h"
#include "support/best_time_bytes.h"
#include "support/piecewise_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    // The program's own names, in Windows-1250, and one that is plain ASCII.
    for (const auto& [section, key] : {std::pair<std::string_view, std::string_view>{kSectionBytes, kVisualKeyBytes},
                                       {kSectionBytes, kSoundKeyBytes}, {"S", "key"}}) {
        const auto value = ReadProfileValue(file, section, key);
        for (const bool holes : {false, true}) {
            PiecewiseSource pieces(file, 1 + size % 7, holes);
            if (ReadProfileValue(pieces, section, key) != value) __builtin_trap();
        }
        if (!value) continue;
        if (value->size() > kProfileValueLimit) __builtin_trap();
        ProfileTextToInt(*value, 2147483647);
    }
    ProfileTextToInt(file.substr(0, 64), 2147483647);
    return 0;
}
