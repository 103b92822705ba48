#pragma once

#include "core/entries/EntryLines.h"

#include <QAbstractTableModel>

#include <string>
#include <vector>

// The main list: one row per listed line of the EntryList (the row numbers come from
// rebuildRows). Row r shows the title of the line it stands for, and nothing else: the other
// fields, the password among them, are shown by the detail panel alone.
class EntryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    EntryListModel(const EntryLines& entryList, QObject* parent = nullptr);

    // Replaces all rows; each stands for the EntryList line of the same index in `lines`.
    void setRows(std::vector<std::size_t> lines);
    std::size_t lineOf(int row) const { return lines_[static_cast<std::size_t>(row)]; }
    const std::vector<std::size_t>& rows() const { return lines_; }
    // Tells the views that rows a and b show other texts now (their lines were swapped).
    void rowsChanged(int a, int b);
    // Adds a row at the end for EntryList line `line`.
    void appendRow(std::size_t line);
    // Removes `row`, whose EntryList line has just been erased: the rows below it stand for
    // the lines one up.
    void removeRowOfErasedLine(int row);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const EntryLines& entryList_;
    std::vector<std::size_t> lines_;
};
