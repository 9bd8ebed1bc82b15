// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Rows in columns, a table to a screen reader. Its rows are asked for as they
// come into view, so that a list of any length costs only what is on screen.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "controls/control.h"

class TListView : public TControl {
public:
    explicit TListView(TWinControl& parent);
    ~TListView() override;

    // Each column's caption and width, in the layout's pixels.
    void SetColumns(const std::vector<std::pair<std::string, int>>& columns);
    // The texts of a row, one a column, asked for when the row is shown or read.
    std::function<std::vector<std::string>(int row)> OnData;
    // The rows are asked for anew.
    void SetItemCount(int count);
    int ItemCount() const;
    // A cell's text as the list shows it.
    std::string CellText(int row, int column) const;

    void FollowLayoutScale() override;

private:
    class Rows;
    Rows* rows_;  // a child of the widget
    std::vector<int> widths_;
};
