// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The command line's conventions: --help and --version.
#include "window/command_line.h"

#include <string_view>

namespace {

constexpr const char kUsage[] =
    "Použitie: trovak [--help | --version | ARGUMENT]\n"
    "Meria, ako rýchlo reaguješ na slovo na obrazovke alebo na tón.\n"
    "\n"
    "  --help      vypíše túto pomoc a skončí\n"
    "  --version   vypíše verziu a skončí\n"
    "  ARGUMENT    hocijaký iný argument: pred otvorením okna ukáže\n"
    "              uložené najlepšie časy\n"
    "\n"
    "Najlepšie časy sú v $XDG_DATA_HOME/trovak/Vezizev.hsr\n"
    "(inak v ~/.local/share/trovak/Vezizev.hsr).\n";

// A reader who pipes the answer into a full disk or a closed pipe learns of it.
int Written(std::FILE* out, std::string_view text)
{
    const bool whole = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    return whole && std::fflush(out) == 0 ? 0 : 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, char** argv, std::FILE* out)
{
    if (argc < 2 || !argv[1]) return std::nullopt;
    const std::string_view first = argv[1];
    if (first == "--help") return Written(out, kUsage);
    if (first == "--version") return Written(out, "trovak " TROVAK_VERSION "\n");
    return std::nullopt;
}
