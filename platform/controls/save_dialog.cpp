// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The dialog in which a person chooses where a file goes.
#include "controls/save_dialog.h"

#include <QFileDialog>

#include "controls/form.h"

namespace {
// The static sits inside the function, so it is built on the first call, whichever file makes it.
// It starts empty, which Execute takes as no replacement.
std::function<std::optional<std::string>(const std::string&)>& Replacement()
{
    static std::function<std::optional<std::string>(const std::string&)> replacement;
    return replacement;
}
}  // namespace

bool TSaveDialog::Execute(const TForm& owner)
{
    std::optional<std::string> chosen;
    if (Replacement()) {
        // Only nullopt counts as cancelled here; an empty string from the replacement is still a
        // choice and goes into FileName.
        chosen = Replacement()(FileName);
    } else {
        const QString name = QFileDialog::getSaveFileName(owner.Widget(), QString::fromStdString(Title),
                                                          QString::fromStdString(FileName), QString::fromStdString(Filter));
        // Qt gives a null string on cancel, so `chosen` stays empty and FileName keeps the
        // proposed name.
        if (!name.isEmpty()) chosen = name.toStdString();
    }
    if (!chosen) return false;
    FileName = *chosen;
    return true;
}

void ReplaceSaveDialog(std::function<std::optional<std::string>(const std::string& proposed)> replacement)
{
    Replacement() = std::move(replacement);
}
