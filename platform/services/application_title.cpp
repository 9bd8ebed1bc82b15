// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// The application's title, derived from the executable's file name.
#include "services/application_title.h"

#include <QCoreApplication>
#include <QString>

std::string ApplicationTitleOf(std::string_view executablePath)
{
    const auto slash = executablePath.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? executablePath : executablePath.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    const QString title = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (title.isEmpty()) return {};
    // Lower-case by characters, not bytes, so a name with accents stays valid UTF-8.
    const qsizetype first = title.at(0).isHighSurrogate() && title.size() > 1 ? 2 : 1;
    return (title.left(first).toUpper() + title.mid(first).toLower()).toStdString();
}

const std::string& ApplicationTitle()
{
    static const std::string none;
    if (!QCoreApplication::instance()) return none;
    static const std::string title = ApplicationTitleOf(QCoreApplication::applicationFilePath().toStdString());
    return title;
}
