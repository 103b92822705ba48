/*
 * Keeps, for each row of the main list, the EntryList line that row stands for, and serves that
 * line's title as the only column's text. Callers keep lines_ in step with the EntryList through
 * setRows, appendRow, rowsChanged and removeRowOfErasedLine. Each of these is wrapped in the model
 * signals that attached views need.
 */
#include "gui/main/EntryListModel.h"

#include "core/entries/EntryData.h"
#include "gui/platform/AnsiText.h"

EntryListModel::EntryListModel(const EntryLines& entryList, QObject* parent)
    : QAbstractTableModel(parent), entryList_(entryList) {}

void EntryListModel::setRows(std::vector<std::size_t> lines) {
    beginResetModel();
    lines_ = std::move(lines);
    endResetModel();
}

void EntryListModel::rowsChanged(int a, int b) {
    // Two signals instead of one range: a and b need not be next to each other. With a == b the
    // same row is simply signalled twice.
    emit dataChanged(index(a, 0), index(a, 0));
    emit dataChanged(index(b, 0), index(b, 0));
}

void EntryListModel::appendRow(std::size_t line) {
    const int row = static_cast<int>(lines_.size());
    beginInsertRows({}, row, row);
    lines_.push_back(line);
    endInsertRows();
}

void EntryListModel::removeRowOfErasedLine(int row) {
    beginRemoveRows({}, row, row);
    const std::size_t line = lines_[static_cast<std::size_t>(row)];
    lines_.erase(lines_.begin() + row);
    for (std::size_t& l : lines_)
        if (l > line) --l;
    endRemoveRows();
}

int EntryListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(lines_.size());
}

int EntryListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : 1;
}

QVariant EntryListModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !index.isValid()) return {};
    const std::size_t line = lineOf(index.row());
    // A cell shows at most a screenful; a field of megabytes is not decoded at every paint.
    constexpr std::size_t kShown = 1024;
    // When the entry's extras hold an exact title, that text is shown, read as UTF-8. Otherwise
    // the line's own title field is converted through toQString.
    if (const EntryExtras* extras = entryList_.extrasOf(line); extras && extras->exact[FieldTitle])
        return QString::fromStdString(extras->exact[FieldTitle]->substr(0, kShown));
    return toQString(entryField(entryList_[line], FieldTitle).substr(0, kShown));
}

QVariant EntryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section != 0) return {};
    return QStringLiteral("登録名");
}

Qt::ItemFlags EntryListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}
