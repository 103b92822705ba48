/*
 * Shows every vault entry as a row of an editable grid and writes the edited table back into the
 * vault. The constructor builds the grid, its printer, the menus and the tool bar (from the
 * kButtons table), then fillFromVault loads the entries through their CSV form, drops the columns
 * the options hide and fits the widths. Each tool bar command first calls finishEditing, so a cell
 * still being edited is committed before the command reads or changes cells. Enabler turns the
 * write-back button on, and its enabled state is what changed() and reject() read. btnDecideClick
 * checks the table with checkWriteBack and then replaces the vault's entries in the grid's row
 * order.
 */
#include "gui/table/TableEditor.h"

#include "core/entries/EntryData.h"
#include "core/files/Files.h"
#include "core/generator/PasswordGenerator.h"
#include "core/grid/ColumnFit.h"
#include "core/grid/EntryTable.h"
#include "core/text/Cp932.h"
#include "gui/editing/AutoPassword.h"
#include "gui/main/CsvSaveDialog.h"
#include "gui/main/Help.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clock.h"
#include "gui/platform/Dialogs.h"
#include "gui/printing/GridPrinter.h"
#include "gui/printing/PrinterList.h"
#include "gui/table/TableGrid.h"
#include "gui/vault/Vault.h"
#include "gui/widgets/FormStyle.h"
#include "gui/widgets/IconList.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using FormStyle::make;

namespace {

// The column count of a table that shows every field. Enabler and btnEditClick compare ColCount
// against it, so row editing and write-back need all fields visible.
constexpr int kFullTable = FieldCount;
constexpr int kDefaultColWidth = 100;
// The width WidthAdjust4Click gives as the default for all columns.
constexpr int kFixedColWidthAll = 80;

} // namespace

TableEditor::TableEditor(Host& h, Vault& v, QWidget* parent) : QDialog(parent), host(h), vault(v) {
    FormStyle::setUpDialog(this, "TableEditor", QStringLiteral("一括リスト"),
                           FormStyle::dialogFont());
    setWindowFlag(Qt::WindowStaysOnTopHint);
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    resize(857, 519);
    // Centres the window on the primary screen's available area. It runs after resize, so rect()
    // already has the new size. Without a primary screen the window keeps its default place.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    tableGrid = new TableGrid(host, this);
    tableGrid->setObjectName(QStringLiteral("tableGrid"));
    // The component's properties as the editor sets them.
    tableGrid->ColumnName = false;
    tableGrid->AutoFit = false;
    tableGrid->SheetName = QStringLiteral("Password Lists");
    tableGrid->CellFont = FormStyle::uiFont();
    tableGrid->CellBorderColor = QColor(0x80, 0x80, 0x80); // clGray
    tableGrid->ExtendRows = false;
    tableGrid->setFont(FormStyle::uiFont());
    tableGrid->setFixedColor(QColor(255, 255, 181));
    StringGrid& cells = tableGrid->Cells;
    // No fixed column, so column 0 (the title) is an ordinary cell column; only the header row is
    // fixed, set in fillFromVault.
    cells.setFixedCols(0);
    cells.setDefaultColWidth(kDefaultColWidth);
    cells.setDefaultRowHeight(18);

    // The printer draws tableGrid, so the grid must exist before TargetGrid is set.
    gridPrinter = new GridPrinter(host.printers, this);
    gridPrinter->setObjectName(QStringLiteral("gridPrinter"));
    gridPrinter->TargetGrid = tableGrid;
    printChooser = std::make_unique<PrintDialog>(host.dialogs, host.printers);

    // createMenus must run first: createToolBar hands popWidthAdjust, popWakusen and popSort to
    // their buttons.
    createMenus();
    createToolBar();
    statusBar = make<QStatusBar>(this, "statusBar");
    statusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(tableGrid, 1);
    layout->addWidget(statusBar);

    connect(tableGrid, &TableGrid::Click, this, &TableEditor::tableGridClick);
    // A key press and a finished cell edit both call Enabler, so either one marks the table as
    // changed once all fields are shown.
    connect(tableGrid, &TableGrid::KeyPress, this, &TableEditor::Enabler);
    connect(tableGrid->model(), &StringGridModel::cellEdited, this, &TableEditor::Enabler);
    connect(tableGrid, &TableGrid::Notice, this,
            [this](const QString& text) { statusBar->showMessage(text); });
    // Esc closes the window, seen before any control (a cell being edited included).
    new FormKeyPreview(
        this,
        [this](const QKeyEvent& key) {
            // Any other key returns false and passes on. Escape is consumed and goes through
            // reject, which may ask before closing.
            if (key.key() != Qt::Key_Escape) return false;
            btnCancelClick();
            return true;
        },
        false);
    // Runs last because it uses the Col and pattern actions, the row buttons, statusBar (through
    // tableGridClick) and toolBar (through WidthAdjust3Click).
    fillFromVault();
}

TableEditor::~TableEditor() = default;

void TableEditor::createMenus() {
    // Each action gets an object name as well as its caption, so it can be found by name.
    auto action = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };

    popSort = make<QMenu>(this, "popSort");
    // The shortcut texts are shown only: the menu belongs to no window menu, so the keys
    // themselves do not sort (the marked letters choose an item while the menu is open).
    static const char* const captions[8][3] = {
        {"Col0", "登録名 （&Title）", "Ctrl+T"},        {"Col1", "ログイン名 （&Login）", "Ctrl+L"},
        {"Col2", "パスワード （&Password）", "Ctrl+P"}, {"Col3", "URL （&URL）", "Ctrl+U"},
        {"Col4", "メールアドレス （&Mail）", "Ctrl+M"}, {"Col5", "ジャンル （&Genre）", "Ctrl+G"},
        {"Col6", "登録日 （&Day）", "Ctrl+D"},          {"Col7", "更新日 （&New）", "Ctrl+N"},
    };
    // Col[k] stands for field k counted from 0, and it sorts by field k + 1, the 1-based number
    // ColSort and columnOfField expect. For example, Col[3] sorts field 4.
    for (int k = 0; k < 8; ++k) {
        Col[static_cast<std::size_t>(k)] =
            action(popSort, captions[k][0],
                   QString::fromUtf8(captions[k][1]) + QLatin1Char('\t') +
                       QString::fromUtf8(captions[k][2]));
        connect(Col[static_cast<std::size_t>(k)], &QAction::triggered, this,
                [this, k] { ColSort(k + 1); });
    }
    popSort->addSeparator();
    // An action group is exclusive by default, so exactly one of the three patterns stays checked.
    // Triggering one only sets sort.pattern; the next ColSort uses it.
    auto* patterns = new QActionGroup(this);
    const auto pattern = [&](const char* name, const char* caption, SortPattern value) {
        QAction* a = action(popSort, name, QString::fromUtf8(caption));
        a->setCheckable(true);
        patterns->addAction(a);
        connect(a, &QAction::triggered, this, [this, value] { sort.pattern = value; });
        return a;
    };
    ptn00 = pattern("ptn00", "昇順､降順は交互に切り替え", SortPattern::Alternate);
    ptn01 = pattern("ptn01", "昇順のみ", SortPattern::AscendingOnly);
    ptn02 = pattern("ptn02", "降順のみ", SortPattern::DescendingOnly);
    // Alternate is the starting pattern; fillFromVault checks it again when it resets the sort
    // state.
    ptn00->setChecked(true);

    popWidthAdjust = make<QMenu>(this, "popWidthAdjust");
    WidthAdjust2 = action(popWidthAdjust, "WidthAdjust2", QStringLiteral("限界まで詰める"));
    WidthAdjust3 = action(popWidthAdjust, "WidthAdjust3", QStringLiteral("見やすく詰める"));
    WidthAdjust4 = action(popWidthAdjust, "WidthAdjust4", QStringLiteral("すべて等幅"));
    connect(WidthAdjust2, &QAction::triggered, this, &TableEditor::WidthAdjust2Click);
    connect(WidthAdjust3, &QAction::triggered, this, &TableEditor::WidthAdjust3Click);
    connect(WidthAdjust4, &QAction::triggered, this, &TableEditor::WidthAdjust4Click);

    popWakusen = make<QMenu>(this, "popWakusen");
    const auto line = [&](const char* name, const char* caption, int width) {
        QAction* a = action(popWakusen, name, QString::fromUtf8(caption));
        connect(a, &QAction::triggered, this, [this, width] { setGridLineWidth(width); });
        return a;
    };
    gridLine0 = line("gridLine0", "0（枠線なし）", 0);
    gridLine1 = line("gridLine1", "1（標準）", 1);
    gridLine2 = line("gridLine2", "2", 2);
    gridLine3 = line("gridLine3", "3", 3);
    gridLine4 = line("gridLine4", "4", 4);
    gridLine5 = line("gridLine5", "5", 5);
    // Only marks width 1 as the menu's default item; it does not apply the width.
    popWakusen->setDefaultAction(gridLine1);
}

// A button of the tool bar: its caption, icon, command (none: it opens its menu) and key. Tab
// never reaches the buttons (it moves between the cells), so every one has a key.
struct TableEditor::ButtonRow {
    // A pointer to the TableEditor field that receives the button, so one loop in createToolBar
    // can fill all fourteen fields.
    QToolButton* TableEditor::*member;
    const char* name;
    const char* caption;
    int image;
    // Null for btnWakusen and btnSort: those buttons only open their menus.
    void (TableEditor::*click)();
    QKeySequence key;
    // True puts a tool bar separator before this button.
    bool separatorBefore = false;
};

// The rows give the buttons' order on the tool bar. btnCancel has no key, so addKey is skipped for
// it; Escape reaches it through the key preview in the constructor.
const TableEditor::ButtonRow TableEditor::kButtons[] = {
    {&TableEditor::btnLineAdd, "btnLineAdd", "行追加", IconList::Add, &TableEditor::btnLineAddClick,
     QKeySequence(Qt::Key_Insert)},
    {&TableEditor::btnLineDelete, "btnLineDelete", "行削除", IconList::Delete,
     &TableEditor::btnLineDeleteClick, QKeySequence(Qt::Key_Delete)},
    {&TableEditor::btnUp, "btnUp", "上へ", IconList::Up, &TableEditor::btnUpClick,
     QKeySequence(Qt::CTRL | Qt::Key_Up)},
    {&TableEditor::btnDown, "btnDown", "下へ", IconList::Down, &TableEditor::btnDownClick,
     QKeySequence(Qt::CTRL | Qt::Key_Down)},
    {&TableEditor::btnEdit, "btnEdit", "編集", IconList::Change, &TableEditor::btnEditClick,
     QKeySequence(Qt::CTRL | Qt::Key_E), true},
    {&TableEditor::btnAdjustWidth, "btnAdjustWidth", "幅調整", IconList::Default,
     &TableEditor::btnAdjustWidthClick, QKeySequence(Qt::CTRL | Qt::Key_W)},
    {&TableEditor::btnWakusen, "btnWakusen", "枠線", IconList::List, nullptr,
     QKeySequence(Qt::CTRL | Qt::Key_K)},
    {&TableEditor::btnSort, "btnSort", "ｿｰﾄ", IconList::FindNext, nullptr,
     QKeySequence(Qt::CTRL | Qt::Key_O)},
    {&TableEditor::btnCSVSave, "btnCSVSave", "csvｾｰﾌﾞ", IconList::WriteCsv,
     &TableEditor::btnCSVSaveClick, QKeySequence(Qt::CTRL | Qt::Key_S)},
    // Not in the original tool bar: the copy to a spreadsheet had no command at all.
    {&TableEditor::btnExcel, "btnExcel", "表計算ｿﾌﾄへ", IconList::List, &TableEditor::btnExcelClick,
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
    {&TableEditor::btnDecide, "btnDecide", "反映", IconList::Revert, &TableEditor::btnDecideClick,
     QKeySequence(Qt::CTRL | Qt::Key_Return), true},
    {&TableEditor::btnCancel, "btnCancel", "ｷｬﾝｾﾙ", IconList::Exit, &TableEditor::btnCancelClick,
     QKeySequence()},
    // Not Ctrl+P, which the sort menu shows for the password column.
    {&TableEditor::btnPrint, "btnPrint", "印刷", IconList::Print, &TableEditor::btnPrintClick,
     QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), true},
    {&TableEditor::btnHelp, "btnHelp", "ﾍﾙﾌﾟ", IconList::Help, &TableEditor::btnHelpClick,
     QKeySequence(Qt::Key_F5), true},
};

void TableEditor::createToolBar() {
    toolBar = make<QToolBar>(this, "toolBar");
    toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolBar->setIconSize(QSize(24, 24));
    for (const ButtonRow& row : kButtons) {
        if (row.separatorBefore) toolBar->addSeparator();
        QToolButton* button = make<QToolButton>(toolBar, row.name);
        // The caption must be set before addKey, which builds the tool tip from the button's text.
        button->setText(QString::fromUtf8(row.caption));
        button->setIcon(IconList::icon(row.image));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setAutoRaise(true);
        toolBar->addWidget(button);
        // Stores the new button into the field named by the row, e.g. btnSort for the sort row.
        this->*row.member = button;
        if (row.click) connect(button, &QToolButton::clicked, this, row.click);
        if (!row.key.isEmpty()) addKey(button, row.key);
    }
    // The menu buttons are configured after the loop, because their fields are only filled inside
    // it.
    btnEdit->setCheckable(true);
    btnAdjustWidth->setMenu(popWidthAdjust);
    // MenuButtonPopup splits the button: its main part runs btnAdjustWidthClick and its arrow
    // opens popWidthAdjust. InstantPopup makes a click open the menu directly.
    btnAdjustWidth->setPopupMode(QToolButton::MenuButtonPopup);
    btnWakusen->setMenu(popWakusen);
    btnWakusen->setPopupMode(QToolButton::InstantPopup);
    btnSort->setMenu(popSort);
    btnSort->setPopupMode(QToolButton::InstantPopup);
    // Adding and deleting rows wait for a full table, writing back for a first change.
    btnLineAdd->setEnabled(false);
    btnLineDelete->setEnabled(false);
    btnDecide->setEnabled(false);
}

void TableEditor::addKey(QToolButton* target, const QKeySequence& sequence) {
    // A key of a disabled button does nothing; a cell being edited keeps its own keys (Delete,
    // Enter).
    auto* shortcut = new QShortcut(sequence, this);
    // The enabled check happens when the key is pressed, not when it is bound, so a key follows
    // later enabling and disabling of its button.
    connect(shortcut, &QShortcut::activated, target, [target] {
        if (!target->isEnabled()) return;
        // An instant-popup button has no command of its own, so its key opens the menu. Any other
        // button is clicked, which for btnAdjustWidth runs the main part.
        if (target->menu() && target->popupMode() == QToolButton::InstantPopup)
            target->showMenu();
        else
            target->click();
    });
    // The tool tip shows the caption with the key in the platform's own notation.
    target->setToolTip(target->text() + QStringLiteral(" (") +
                       sequence.toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

void TableEditor::Enabler() {
    // Only ever enables. Once on, the button stays on until the dialog closes, even if a later
    // edit restores the old values.
    if (tableGrid->Cells.ColCount() == kFullTable) btnDecide->setEnabled(true);
}

void TableEditor::fillFromVault() {
    TableGrid& grid = *tableGrid;
    StringGrid& cells = grid.Cells;
    cells.setColCount(FieldCount);
    // One row per entry plus the header row, which setFixedRows(1) keeps fixed.
    cells.setRowCount(static_cast<int>(vault.EntryList.size()) + 1);
    cells.setFixedRows(1);

    // The columns shown follow the options; their captions there become the headers.
    std::array<bool, FieldCount> shown{};
    std::array<QString, FieldCount> captions;
    // The title field is always shown. The options' lists start at field 1, hence index i - 1.
    shown[0] = true;
    const auto chosen = host.options.listColumns();
    const auto listCaptions = listColumnCaptions();
    for (int k = 1; k < FieldCount; ++k) {
        const auto i = static_cast<std::size_t>(k);
        shown[i] = chosen[i - 1];
        captions[i] = listCaptions[i - 1];
        // Hiding the Col action removes the sort item and also records the field as hidden.
        // columnOfField and the header loop below read that visibility.
        if (!shown[i]) Col[i]->setVisible(false);
    }

    // The entries reach the grid in its CSV form, every value kept as it is, in memory only.
    grid.putCommaText(entryExchangeText(vault.EntryList));
    tagEntryRows(cells);

    // The cells hold CP932 byte strings, so captions are converted before they are stored, and
    // read back with toQString.
    cells.setCell(0, 0, cp932::fromUtf8("登録名"));
    // Deleting from the highest field down keeps the indices of the lower columns valid. For
    // example, with fields 3 and 5 hidden, deleting column 5 first leaves field 3 still at column
    // 3.
    for (int k = FieldCount - 1; k >= 1; --k)
        if (!shown[static_cast<std::size_t>(k)]) cells.deleteColumnOfData(k);
    // Adding and deleting rows need every column, because btnLineAddClick fills a new row by field
    // index (FieldLogin, FieldMail, ...).
    if (cells.ColCount() == FieldCount) {
        btnLineAdd->setEnabled(true);
        btnLineDelete->setEnabled(true);
    }
    // col counts only the visible columns, so each shown field's header lands on the next grid
    // column. A header that toAnsi cannot convert is left empty.
    int col = 1;
    for (int k = 1; k < FieldCount; ++k) {
        if (!Col[static_cast<std::size_t>(k)]->isVisible()) continue;
        const QString header =
            QLatin1Char(' ') + captions[static_cast<std::size_t>(k)] + QLatin1Char(' ');
        cells.setCell(col++, 0, toAnsi(header).value_or(""));
    }
    // A fresh table starts with no sort history and the alternating pattern.
    sort = SortState();
    ptn00->setChecked(true);
    grid.refresh();
    // Fits the columns, sizes the window to them, then shows the entry count.
    WidthAdjust3Click();
    tableGridClick();
}

void TableEditor::tableGridClick() {
    const StringGrid& cells = tableGrid->Cells;
    // Counts the rows below the fixed header: 1 header row and 5 entries in RowCount 6 give "5".
    statusBar->showMessage(QString::number(cells.RowCount() - cells.FixedRows()) +
                           QStringLiteral(" 件が登録されています..."));
}

void TableEditor::btnLineAddClick() {
    tableGrid->finishEditing();
    const std::string today = host.clock.today();
    // ParseDef's result is used only when it has at least four values: 0 login, 1 password, 2
    // mail, 3 genre.
    const std::vector<std::string> defaults = ParseDef(vault.DataHeader);
    const bool haveDefaults = defaults.size() >= 4;
    StringGrid& cells = tableGrid->Cells;
    const int currentRow = tableGrid->Row();
    cells.appendRow();
    StringGrid::Cells& row = cells.rowCells(cells.RowCount() - 1);
    if (haveDefaults) {
        row[FieldLogin] = defaults[0];
        row[FieldMail] = defaults[2];
        row[FieldGenre] = defaults[3];
    }
    // An automatic password takes precedence over the default password.
    if (host.options.autoPassword) {
        std::string password;
        RandOut2(host.options, password);
        row[FieldPassword] = password;
    } else if (haveDefaults)
        row[FieldPassword] = defaults[1];
    row[FieldRegistered] = today;
    // The new row is appended at the end, but the cursor returns to the row that was current
    // before.
    cells.setRow(currentRow);
    tableGrid->refresh();
    tableGridClick();
    // A new row counts as a change, so the write-back button comes on.
    Enabler();
}

void TableEditor::btnLineDeleteClick() {
    tableGrid->finishEditing();
    StringGrid& cells = tableGrid->Cells;
    if (cells.RowCount() <= cells.FixedRows()) return; // no entry row left
    const int row = tableGrid->Row();
    // The confirmation names the entry by its title cell, converted from its stored bytes.
    if (host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("『%1』を削除してもよろしいですか？")
                                 .arg(toQString(cells.cell(FieldTitle, row))),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    cells.deleteRow(row); // the header row stays fixed, also when no entry is left
    tableGrid->refresh();
    Enabler();
}

void TableEditor::btnUpClick() {
    tableGrid->finishEditing();
    // Enabler runs even when the row could not move (top or bottom), so pressing the button still
    // marks the table as changed.
    tableGrid->MoveUp();
    Enabler();
}

void TableEditor::btnDownClick() {
    tableGrid->finishEditing();
    tableGrid->MoveDown();
    Enabler();
}

void TableEditor::btnEditClick() {
    // The click has already toggled the check state, so the refusal unchecks the button again.
    if (tableGrid->Cells.ColCount() != kFullTable) {
        host.dialogs.notice(
            this, QStringLiteral("各セル編集は、すべての項目（８項目）が表示されてなくてはなり"
                                 "ません。一度このウィンドウを閉じてからオプションで変更して下"
                                 "さい。"));
        btnEdit->setChecked(false);
        return;
    }
    tableGrid->finishEditing();
    // Checked means cell editing: whole-row selection is turned off. Unchecking turns row
    // selection back on.
    tableGrid->setWholeRowSelection(!btnEdit->isChecked());
}

void TableEditor::btnCSVSaveClick() {
    tableGrid->finishEditing();
    const QString name = askCsvSaveName(host.dialogs, this);
    // An empty name means the dialog was cancelled; nothing is written.
    if (name.isEmpty()) return;
    // The name is encoded for the local file system before the grid writes to it.
    tableGrid->CSVFileName = QFile::encodeName(name).toStdString();
    try {
        tableGrid->SetCommaText();
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    // The success notice appears only when SetCommaText did not throw.
    host.dialogs.notice(this, QStringLiteral("CSV形式に保存しました。"));
}

void TableEditor::btnExcelClick() {
    tableGrid->finishEditing();
    tableGrid->CopyExcel(); // says itself what went wrong
}

void TableEditor::btnDecideClick() {
    tableGrid->finishEditing();
    // The question comes before the checks, so a table that fails a check is still left unwritten
    // after a Yes.
    if (host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("編集したものを反映させますが、よろしいですか？ソート"
                                            "した場合はその通りにリストに反映されてます。"),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    StringGrid& cells = tableGrid->Cells;
    const WriteBackProblem problem = checkWriteBack(cells);
    switch (problem.kind) {
    case WriteBackProblem::EmptyTitle:
        host.dialogs.notice(this, QStringLiteral("登録名が空白の所があります。"));
        return;
    case WriteBackProblem::DuplicateTitle:
        host.dialogs.notice(this, QStringLiteral("『%1』は他の場所でも同じ登録名が使われています。"
                                                 "名前を変更して下さい！")
                                      .arg(toQString(problem.title)));
        // Puts the cursor on the row whose title repeats another, so the user can rename it.
        tableGrid->setRow(problem.row);
        return;
    case WriteBackProblem::Comma:
        host.dialogs.notice(this, QStringLiteral("『,』（コンマ）はセル内で使う事はできません！"));
        // Moves the cursor to the exact cell that holds the comma.
        tableGrid->setCurrentCell(problem.col, problem.row);
        return;
    case WriteBackProblem::None:
        break;
    }
    // Only reached when no problem was found. accept closes the dialog without going through
    // reject's question.
    vault.replaceEntries(entryLinesOf(cells, vault.EntryList));
    accept();
}

void TableEditor::btnCancelClick() {
    reject();
}

bool TableEditor::changed() const {
    // Stays true once the table was changed, because Enabler never turns the button off.
    return btnDecide->isEnabled();
}

void TableEditor::reject() {
    // Without a change it closes at once. With a change, any answer but Yes keeps the dialog open.
    if (changed() &&
        host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("編集した内容は反映されていません。反映せずに閉じて"
                                            "もよろしいですか？"),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    QDialog::reject();
}

void TableEditor::btnPrintClick() {
    tableGrid->finishEditing();
    if (host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("テーブルを印刷しますか？印刷はそのまま反映されます"
                                            "ので、サイズ（幅）の修正は各自でお願いします。"
                                            "PDFファイルに出力すると、パスワードがそのまま"
                                            "書き込まれます。"),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    try {
        // A false result is a cancelled print dialog. An exception from the dialog is shown as an
        // error.
        if (!printChooser->Execute(this)) return;
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    AppPrinter& printer = host.printers.Printer();
    bool begun = false;
    try {
        // BeginDoc may throw a FileError, whose message is shown, or return false, which gets a
        // general notice. Printing starts only when it returns true.
        begun = printer.BeginDoc();
    } catch (const FileError& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    if (!begun) {
        host.dialogs.error(this, QStringLiteral("印刷を始められませんでした。"
                                                "プリンターの状態や出力先を確かめて下さい。"));
        return;
    }
    gridPrinter->Print();
    // Ends the document that BeginDoc began.
    printer.EndDoc();
}

void TableEditor::btnHelpClick() {
    showHelp(host, this, HelpTopic::TableEditor);
}

// ------------------------------------------------------------------ sorting and layout

int TableEditor::columnOfField(int field) const {
    // A field is hidden when its Col action is hidden. Otherwise its column is the count of
    // visible fields before it. For example, field 4 with field 2 hidden: Col[0] and Col[2] are
    // visible, so it is column 2.
    if (!Col[static_cast<std::size_t>(field - 1)]->isVisible()) return -1;
    int col = 0;
    for (int k = 0; k < field - 1; ++k)
        if (Col[static_cast<std::size_t>(k)]->isVisible()) ++col;
    return col;
}

void TableEditor::ColSort(int field) {
    const int col = columnOfField(field);
    // A hidden field has no column to sort, so nothing changes.
    if (col < 0) return;
    tableGrid->finishEditing();
    // sort.take(field) supplies the direction for this field under the chosen pattern, and the
    // rows are rearranged in place.
    GridSort(tableGrid->Cells, col, sort.take(field));
    tableGrid->refresh();
    Enabler();
}

int TableEditor::fitWidths(int padding) {
    StringGrid& cells = tableGrid->Cells;
    const QFontMetrics metrics(tableGrid->font());
    // Widths are measured character by character with the grid's own font.
    TextWidths widths([&](char16_t c) { return metrics.horizontalAdvance(QChar(c)); });
    const std::vector<int> fitted =
        fittedColumnWidths(cells, widths, padding, cells.DefaultColWidth());
    int total = 0;
    for (int c = 0; c < cells.ColCount(); ++c) {
        cells.setColWidth(c, fitted[static_cast<std::size_t>(c)]);
        total += fitted[static_cast<std::size_t>(c)];
    }
    // The sum of the fitted widths, which WidthAdjust3Click uses to size the window.
    return total;
}

// The grid's font is given in pixels (the height -12 of the form): rows are that plus a gap.
void TableEditor::WidthAdjust2Click() {
    // The tightest fit: 5 pixels of padding and rows 4 pixels taller than the font.
    fitWidths(5);
    tableGrid->Cells.setDefaultRowHeight(std::abs(tableGrid->font().pixelSize()) + 4);
    // Width and height changes take effect only through applySizes.
    tableGrid->applySizes();
}

void TableEditor::WidthAdjust3Click() {
    // The roomier fit: 15 pixels of padding and rows 6 pixels taller than the font.
    const int total = fitWidths(15);
    // Never so narrow that tool bar buttons drop out of sight.
    resize(std::max(total + 20, toolBar->sizeHint().width()), height());
    tableGrid->Cells.setDefaultRowHeight(std::abs(tableGrid->font().pixelSize()) + 6);
    tableGrid->applySizes();
}

void TableEditor::WidthAdjust4Click() {
    tableGrid->Cells.setDefaultColWidth(kFixedColWidthAll);
    tableGrid->applySizes();
}

void TableEditor::btnAdjustWidthClick() {
    // The main part of the width button does the same as the "見やすく詰める" item.
    WidthAdjust3Click();
}

void TableEditor::setGridLineWidth(int width) {
    // The width comes from the border menu, 0 to 5, with 0 for no lines.
    tableGrid->Cells.setGridLineWidth(width);
    tableGrid->applySizes();
}
