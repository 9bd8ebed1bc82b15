// SPDX-FileCopyrightText: 2027 The trovak authors
// SPDX-License-Identifier: MIT
// Rows in columns, asked for as they come into view.
#include "controls/list_view.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QTableView>

#include <cmath>

// Connects a Qt table view to the list's OnData callback, so row texts are fetched on demand
// rather than stored. SetColumns and SetItemCount both go through Reset, which tells the view to
// start over, while painting and CellText both read through data() and its one-row cache. Column
// widths are kept in layout pixels and applied again whenever the scale or the columns change.
class TListView::Rows : public QAbstractTableModel {
public:
    Rows(QObject* parent, const TListView& list) : QAbstractTableModel(parent), list_(list) {}

    void Reset(int count, std::vector<std::string> captions)
    {
        beginResetModel();
        count_ = count;
        captions_ = std::move(captions);
        // Cleared before endResetModel(), after which the view may ask for cells again. Changed
        // contents show up only through a reset, even when the count stays the same.
        cachedRow_ = -1;
        endResetModel();
    }
    int Count() const { return count_; }
    const std::vector<std::string>& Captions() const { return captions_; }

    // Cells have no children, so a valid parent has no rows.
    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : count_; }
    int columnCount(const QModelIndex& parent) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(captions_.size());
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid()) return {};
        const std::vector<std::string>& row = Row(index.row());
        const auto column = static_cast<size_t>(index.column());
        // A row with fewer texts than there are columns leaves the rest blank.
        return column < row.size() ? QString::fromStdString(row[column]) : QString();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0) return {};
        const auto column = static_cast<size_t>(section);
        return column < captions_.size() ? QString::fromStdString(captions_[column]) : QVariant();
    }

    // A view asks for each cell of a row in turn: the row is made once.
    const std::vector<std::string>& Row(int row) const
    {
        if (row != cachedRow_) {
            // The row number is stored only after OnData returns: if it throws, the old number and
            // texts still match. The returned reference holds until another row is fetched.
            cached_ = list_.OnData ? list_.OnData(row) : std::vector<std::string>();
            cachedRow_ = row;
        }
        return cached_;
    }

private:
    const TListView& list_;
    int count_ = 0;
    std::vector<std::string> captions_;
    mutable int cachedRow_ = -1;
    mutable std::vector<std::string> cached_;
};

namespace {
QTableView* View(const TControl& control) { return static_cast<QTableView*>(control.Widget()); }
}  // namespace

TListView::TListView(TWinControl& parent) : TControl(new QTableView(parent.Widget()))
{
    QTableView& view = *View(*this);
    // The view owns the model as its QObject parent.
    rows_ = new Rows(&view, *this);
    view.setModel(rows_);
    view.setSelectionBehavior(QAbstractItemView::SelectRows);
    view.setSelectionMode(QAbstractItemView::SingleSelection);
    view.setEditTriggers(QAbstractItemView::NoEditTriggers);
    view.setTabKeyNavigation(false);  // Tab leaves the list, as it leaves every other control
    view.setWordWrap(false);
    view.setAlternatingRowColors(true);
    view.verticalHeader()->hide();
    // One height for every row: a list of any length is laid out at once.
    view.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view.horizontalHeader()->setStretchLastSection(true);
}

TListView::~TListView() = default;

void TListView::SetColumns(const std::vector<std::pair<std::string, int>>& columns)
{
    std::vector<std::string> captions;
    widths_.clear();
    for (const auto& [caption, width] : columns) {
        captions.push_back(caption);
        widths_.push_back(width);
    }
    rows_->Reset(rows_->Count(), std::move(captions));
    FollowLayoutScale();
}

// Captions are passed by value, so Reset works on a copy while replacing its own.
void TListView::SetItemCount(int count) { rows_->Reset(count, rows_->Captions()); }

int TListView::ItemCount() const { return rows_->Count(); }

std::string TListView::CellText(int row, int column) const
{
    // A row or column out of range gives an invalid index, hence an empty string.
    return rows_->data(rows_->index(row, column), Qt::DisplayRole).toString().toStdString();
}

void TListView::FollowLayoutScale()
{
    TControl::FollowLayoutScale();
    QTableView& view = *View(*this);
    // A width of 75 at scale 0.5 becomes 38; the last column also stretches over any space left.
    for (size_t i = 0; i < widths_.size(); ++i)
        view.setColumnWidth(static_cast<int>(i), static_cast<int>(std::lround(widths_[i] * LayoutScale())));
    // Uses the view's current font, so the form must set its font first, as FitLayoutTo does.
    view.verticalHeader()->setDefaultSectionSize(view.fontMetrics().height() + 6);
}
