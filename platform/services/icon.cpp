// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// An icon from the program's resources.
#include "services/icon.h"

#include <QIcon>

TIcon::TIcon() : icon_(std::make_shared<QIcon>()) {}
TIcon::TIcon(const QIcon& icon) : icon_(std::make_shared<QIcon>(icon)) {}
const QIcon& TIcon::Icon() const { return *icon_; }
