// SPDX-FileCopyrightText: 2026 The trovak authors
// SPDX-License-Identifier: MIT
// An icon from the program's resources.
#pragma once

#include <memory>

class QIcon;

class TIcon {
public:
    TIcon();
    explicit TIcon(const QIcon& icon);
    const QIcon& Icon() const;

private:
    std::shared_ptr<QIcon> icon_;
};
