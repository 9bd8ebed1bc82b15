// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// The dialog in which a person chooses where a file goes: Qt's own, or the
// desktop's where Qt's platform theme asks the desktop for it.
#pragma once

#include <functional>
#include <optional>
#include <string>

class TForm;

class TSaveDialog {
public:
    std::string Title;
    std::string FileName;  // the one proposed, then the one chosen
    std::string Filter;    // as "CSV (*.csv)"
    // Shows the dialog over `owner`; true once a file is chosen, into FileName.
    bool Execute(const TForm& owner);
};

// Tests choose instead of a person: the replacement gets the name proposed
// and gives the one chosen, or nullopt for none. An empty function restores the dialog.
void ReplaceSaveDialog(std::function<std::optional<std::string>(const std::string& proposed)> replacement);
