// Any bytes as the best-time file: reading never crashes, hangs or reads past the value limit.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    // The program's own names, in Windows-1250, and one that is plain ASCII.
    for (const auto& [section, key] : {std::pair{"Najlep\x9Aie_\xE8" "asy", "Vizu\xE1lny_test"},
                                       std::pair{"Najlep\x9Aie_\xE8" "asy", "Zvukov\xFD_test"},
                                       std::pair{"S", "key"}}) {
        const auto value = ReadProfileValue(file, section, key);
        if (!value) continue;
        if (value->size() > kProfileValueLimit) __builtin_trap();
        ProfileTextToInt(*value, 2147483647);
    }
    ProfileTextToInt(file.substr(0, 64), 2147483647);
    return 0;
}
