#include "gui/table/TableGrid.h"

#include "core/files/Files.h"
#include "core/grid/CommaText.h"
#include "core/sheet/SheetAddress.h"
#include "core/sheet/SheetLimits.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/Spreadsheet.h"
#include "gui/widgets/SecretField.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QStyledItemDelegate>

#include <limits>

// ------------------------------------------------------------------ StringGridModel

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.RowCount() - grid_.FixedRows();
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole)) return {};
    return toQString(grid_.cell(index.column(), index.row() + grid_.FixedRows()));
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (orientation == Qt::Horizontal)
        return grid_.FixedRows() > 0 && section < grid_.ColCount()
                   ? toQString(grid_.cell(section, 0))
                   : QVariant();
    return section + grid_.FixedRows();
}

Qt::ItemFlags StringGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable;
}

bool StringGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole) return false;
    const int col = index.column(), row = index.row() + grid_.FixedRows();
    const std::string_view old = grid_.cell(col, row);
    const QString shown = toQString(old);
    // A cell is one field of an entry line: whatever puts text here, no control character
    // gets in (the cell editor drops them as they are typed or pasted).
    QString text = value.toString();
    int unused = 0;
    dropControls(text, unused);
    if (text == shown) return true; // nothing changed: the bytes stay
    const std::optional<std::string> bytes = toAnsi(text);
    if (!bytes) return false;
    grid_.setCell(col, row, *bytes);
    grid_.rowData(row).flags |= 1u << col;
    emit dataChanged(index, index);
    emit cellEdited(col, row);
    return true;
}

void StringGridModel::reset() {
    beginResetModel();
    endResetModel();
}

// ------------------------------------------------------------------ cell painting and editing

namespace {

// Paints the cells with grid lines of the grid's width (0: none) and edits them in a line
// edit that takes any length, drops control characters, refuses characters without a CP932
// form and discards a typed comma (a pasted one gets through and is refused when the table
// is written back).
class CellDelegate : public QStyledItemDelegate {
public:
    CellDelegate(TableGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const int width = grid_->Cells.GridLineWidth();
        if (width <= 0) return;
        painter->save();
        const QColor line = option.palette.color(QPalette::Mid);
        const QRect r = option.rect;
        painter->fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), line);
        painter->fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), line);
        painter->restore();
    }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex&) const override {
        // Every cell is entry data: what leaves the editor goes the program's way.
        auto* editor = new SecretField(grid_->clipboard(), parent);
        editor->setFrame(false);
        editor->setMaxLength(std::numeric_limits<int>::max());
        editor->setValidator(new LineValidator(editor));
        editor->installEventFilter(const_cast<CellDelegate*>(this));
        connect(editor, &QLineEdit::textEdited, grid_, &TableGrid::KeyPress);
        return editor;
    }

    // A cell whose bytes are not all CP932 text (they show as U+FFFD) cannot be changed in
    // part, since the changed text must be stored as CP932: its whole text is selected, so
    // that what is typed replaces it, and the user is told so.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        QStyledItemDelegate::setEditorData(editor, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        if (!line || toAnsi(line->text())) return;
        line->selectAll();
        emit grid_->Notice(QStringLiteral("このセルには文字として読めないバイトがあるため、一部"
                                          "だけを書き換えることはできません。入力した文字で全体"
                                          "が置き換わります。"));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->text() == QStringLiteral(","))
            return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    TableGrid* grid_;
};

const QString kNoFile =
    QStringLiteral("CSVファイル名が指定されていないか、指定されたファイルが存在しません。");

} // namespace

// ------------------------------------------------------------------ TableGrid

TableGrid::TableGrid(Host& host, QWidget* parent)
    : QTableView(parent), host_(host), model_(new StringGridModel(Cells, this)) {
    setModel(model_);
    setItemDelegate(new CellDelegate(this));
    setShowGrid(false); // the delegate draws lines of any width
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(false);
    setWholeRowSelection(true);
    setTabKeyNavigation(true);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int col, int, int size) {
        if (col < Cells.ColCount()) Cells.setColWidth(col, size);
    });
    connect(this, &QTableView::clicked, this, [this] { emit Click(); });
}

void TableGrid::error(const QString& text) {
    host_.dialogs.error(this, text);
}

void TableGrid::setStartRow(unsigned short value) {
    if (value == 0) {
        error(QStringLiteral("1以上の整数を入力してください。"));
        return;
    }
    startRow_ = value;
}

void TableGrid::setStartCol(unsigned short value) {
    if (value == 0) {
        error(QStringLiteral("1以上の整数を入力してください。"));
        return;
    }
    startCol_ = value;
}

void TableGrid::setCellFont(const QFont* font) {
    if (font) CellFont = *font;
}

int TableGrid::GetCommaText() {
    std::error_code ec;
    if (CSVFileName.empty() || !std::filesystem::is_regular_file(CSVFileName, ec)) {
        if (ShowErrDlg) error(kNoFile);
        return -1;
    }
    putCommaText(LoadStringFromFile(CSVFileName)); // file errors go to the caller
    return 0;
}

void TableGrid::putCommaText(std::string_view text) {
    pourCommaText(Cells, text, ExtendRows);
    refresh();
}

int TableGrid::SetCommaText() {
    if (CSVFileName.empty()) {
        if (ShowErrDlg) error(kNoFile);
        return -1;
    }
    // The cells are the user's passwords in clear: the file is the user's own to read.
    SaveStringToFile(CSVFileName, commaText(Cells), FileMode::Secret);
    return 0;
}

// ------------------------------------------------------------------ copy to the spreadsheet

namespace {

worksheet::Colour colourValue(const QColor& colour) {
    return static_cast<worksheet::Colour>(colour.rgb() & 0xFFFFFF);
}

worksheet::Border borderOf(BorderWeight weight) {
    switch (weight) {
    case bwHairline:
        return worksheet::Border::Hair;
    case bwThin:
        return worksheet::Border::Thin;
    case bwMedium:
        return worksheet::Border::Medium;
    case bwThick:
        return worksheet::Border::Thick;
    case bwNone:
        break;
    }
    return worksheet::Border::None;
}

QString count(std::size_t n) {
    return QLocale(QLocale::Japanese, QLocale::Japan).toString(static_cast<qulonglong>(n));
}

// What the sheet cannot hold, and the first such cell: in the copied table (as the grid
// shows it, from its top left) and where it would have gone on the sheet.
QString overflowMessage(const worksheet::Overflow& o, int startRow, int startCol) {
    QStringList lines;
    if (o.outside > 0)
        lines << QStringLiteral("表計算ｿﾌﾄのシート（1,048,576行・16,384列まで）に収まらないセルが"
                                "%1個あります。")
                     .arg(count(o.outside));
    if (o.tooLong > 0)
        lines << QStringLiteral("1つのセルに入る文字数（32,767文字）を超えるセルが%1個あります。")
                     .arg(count(o.tooLong));
    const long long row = static_cast<long long>(startRow) + o.line;
    lines << QStringLiteral("最初は表の%1行目・%2列目のセル（シートの%3）です。")
                 .arg(count(static_cast<std::size_t>(o.line) + 1))
                 .arg(count(static_cast<std::size_t>(o.value) + 1))
                 .arg(QString::fromStdString(ColumnLetters(startCol + o.value)) +
                      QString::number(row));
    lines << QStringLiteral("表計算ｿﾌﾄへのコピーを中止しました。");
    return lines.join(QStringLiteral("\r\n"));
}

} // namespace

worksheet::Workbook TableGrid::workbook() const {
    worksheet::Workbook book;
    book.row = startRow_;
    book.column = startCol_;
    book.cells = worksheet::cellsOf(Cells, ColumnName ? 0 : 1, StartData);
    if (AutoFit) book.widths = worksheet::fittedWidths(book.cells);
    book.font.name = CellFont.family().toStdString();
    book.font.size = CellFont.pointSize() > 0 ? CellFont.pointSize()
                                              : qRound(CellFont.pixelSize() * 72.0 / logicalDpiY());
    book.font.colour = colourValue(CellFontColor);
    book.font.bold = CellFont.bold();
    book.font.italic = CellFont.italic();
    book.font.underline = CellFont.underline();
    book.font.strikeout = CellFont.strikeOut();
    if (CellColor.isValid()) book.fill = colourValue(CellColor);
    if (ColumnName && CellTitleColor.isValid()) book.titleFill = colourValue(CellTitleColor);
    book.border = borderOf(CellBorderWeight);
    book.borderColour = colourValue(CellBorderColor);
    book.orientation = PageOrientation == xlLandscape ? worksheet::Orientation::Landscape
                                                      : worksheet::Orientation::Portrait;
    if (!SheetName.isEmpty()) {
        // The name as a sheet takes it (forbidden characters replaced, apostrophes at the ends
        // dropped, at most 31 characters). A name of which nothing is left leaves the sheet
        // its own.
        const std::u16string name = worksheet::nameFor(SheetName.toStdU16String());
        if (!name.empty()) book.sheetName = QString::fromStdU16String(name).toStdString();
        book.centreHeader = "&A"; // the sheet's name
    }
    return book;
}

int TableGrid::CopyExcel() {
    if (Cells.RowCount() - Cells.FixedRows() < 1) {
        if (ShowErrDlg) error(QStringLiteral("グリッド内に、コピーするデータがありません。"));
        return 2;
    }
    const auto failed = [this] {
        if (ShowErrDlg) error(QStringLiteral("ＯＬＥ実行中にエラーが発生しました。"));
        return -2;
    };
    try {
        host_.spreadsheet.open(workbook());
        return 1;
    } catch (const NoPrivateFolder& e) {
        // Said whatever ShowErrDlg says: nothing happens, and only this tells why.
        error(QStringLiteral("表計算ｿﾌﾄのファイルを置く、自分専用のフォルダがないので、"
                             "コピーできませんでした。\r\n%1\r\nパスワードがそのまま入る"
                             "ファイルなので、自分専用のフォルダ（ログイン中だけある、メモリー"
                             "上のフォルダ）のほかには作りません。")
                  .arg(QString::fromUtf8(e.what())));
        return -6;
    } catch (const worksheet::Refused& e) {
        // A workbook holds the whole table or is not made. (The sheet name is always one
        // that a sheet takes.)
        if (!e.overflow().any()) return failed();
        if (ShowErrDlg) error(overflowMessage(e.overflow(), startRow_, startCol_));
        return -4;
    } catch (const NotOpened& e) {
        // Said whatever ShowErrDlg says: only this message knows where the file is.
        error(QStringLiteral("表計算ｿﾌﾄのファイルを作りましたが、開くプログラムが見つかりません"
                             "でした。\r\nファイルは次の場所にあります。Vaultrixを終了すると削除"
                             "されますので、残す場合は別の場所にコピーして下さい（パスワードが"
                             "そのまま入っています）。\r\n%1")
                  .arg(QFile::decodeName(e.file().c_str())));
        return -5;
    } catch (const std::exception&) {
        return failed();
    }
}

int TableGrid::CopyClipboard() {
    if (Cells.RowCount() - Cells.FixedRows() <= 0) {
        if (ShowErrDlg) error(QStringLiteral("グリッド内に、コピーするデータがありません。"));
        return 2;
    }
    bool stopped = false;
    const std::string text = clipboardText(Cells, ColumnName, StartData, stopped);
    if (stopped && ShowErrDlg)
        error(QStringLiteral("コピーする領域がシステムの許容範囲を越えたので、\r\n"
                             "コピーを中断します。"));
    copyText(toQString(text));
    return stopped ? -3 : 1;
}

void TableGrid::copyText(const QString& text) {
    host_.clipboard.setText(text, true); // the table holds passwords
}

int TableGrid::CopySelection() {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return CopyClipboard();
    int top = selected.front().row(), bottom = top;
    int left = selected.front().column(), right = left;
    for (const QModelIndex& index : selected) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    const int first = Cells.FixedRows();
    copyText(toQString(rangeText(Cells, top + first, bottom + first, left, right)));
    return 1;
}

void TableGrid::keyPressEvent(QKeyEvent* event) {
    // The view's own copy takes the current cell only, past the program's clipboard.
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

int TableGrid::moveCurrentRow(bool (StringGrid::*move)(), const QString& refusal) {
    Cells.setRow(Row());
    if (!(Cells.*move)()) {
        if (ShowErrDlg) error(refusal);
        return -1;
    }
    refresh();
    setRow(Cells.Row());
    return 0;
}

int TableGrid::MoveUp() {
    return moveCurrentRow(&StringGrid::MoveUp, QStringLiteral("先頭行なので上に移動できません。"));
}

int TableGrid::MoveDown() {
    return moveCurrentRow(&StringGrid::MoveDown,
                          QStringLiteral("最下位行なので下に移動できません。"));
}

int TableGrid::Row() const {
    const QModelIndex current = currentIndex();
    return current.isValid() ? current.row() + Cells.FixedRows() : Cells.Row();
}

void TableGrid::setRow(int row) {
    const QModelIndex current = currentIndex();
    setCurrentCell(current.isValid() ? current.column() : 0, row);
}

void TableGrid::setCurrentCell(int col, int row) {
    Cells.setRow(row);
    Cells.setCol(col);
    const QModelIndex index = model_->index(row - Cells.FixedRows(), col);
    if (!index.isValid()) return;
    // The cell (or its row) alone becomes the selection, whatever modifier keys are down.
    selectionModel()->setCurrentIndex(
        index, QItemSelectionModel::ClearAndSelect |
                   (wholeRow_ ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
    scrollTo(index);
}

void TableGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        Cells.setRow(current.row() + Cells.FixedRows());
        Cells.setCol(current.column());
    }
    emit Click();
}

void TableGrid::setWholeRowSelection(bool on) {
    wholeRow_ = on;
    setSelectionBehavior(on ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(on ? QAbstractItemView::NoEditTriggers
                       : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    const QModelIndex current = currentIndex();
    if (current.isValid())
        selectionModel()->select(
            current, QItemSelectionModel::ClearAndSelect |
                         (on ? QItemSelectionModel::Rows : QItemSelectionModel::NoUpdate));
}

void TableGrid::setFixedColor(const QColor& color) {
    horizontalHeader()->setStyleSheet(
        QStringLiteral("QHeaderView::section { background-color: %1; }").arg(color.name()));
}

void TableGrid::applySizes() {
    QHeaderView* header = horizontalHeader();
    for (int c = 0; c < Cells.ColCount(); ++c)
        header->resizeSection(c, Cells.ColWidth(c));
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(Cells.DefaultRowHeight());
    viewport()->update();
}

void TableGrid::finishEditing() {
    if (state() != QAbstractItemView::EditingState) return;
    QWidget* editor = QApplication::focusWidget();
    if (!editor || !isAncestorOf(editor)) return;
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

void TableGrid::refresh() {
    const QModelIndex current = currentIndex();
    const int col = current.isValid() ? current.column() : Cells.Col();
    model_->reset();
    applySizes();
    setCurrentCell(col, Cells.Row());
}
