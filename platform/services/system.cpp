// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The operating-system services the program calls directly.
#include "services/system.h"

#include <QIcon>
#include <QString>

#include <ctime>


namespace {
int argumentCount = 0;
}  // namespace

std::string LocalTimeIso8601()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[40];
    if (std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &local) == 0) return {};
    std::string iso = text;  // the offset as +0100
    return iso.insert(iso.size() - 2, ":");
}

TIcon LoadIconA(const char* name)
{
    const QIcon icon(QStringLiteral(":/icons/") + QString::fromUtf8(name));
    // A QIcon built from a missing path need not be null, so the list of sizes shows whether an
    // image was found.
    if (icon.availableSizes().isEmpty()) return {};
    return TIcon(icon);
}

int ParamCount() { return argumentCount; }
void KeepArgumentCount(int count) { argumentCount = count; }
