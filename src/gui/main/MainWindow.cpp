/*
 * Builds the main window: the genre selector and the entry list on the left, a read-only detail
 * panel on the right, and the commands that open the entry, options, defaults, table and about
 * windows. The window replaces its host's dialogs and clipboard with its own LockGuard and
 * ClearingClipboard, so every window opened from here goes through the lock and the clipboard
 * clearing. The list model holds only line numbers. Vault signals for added, changed and replaced
 * entries and new genres keep those rows in step, and selecting a row fills the detail boxes from
 * its EntryList line and extras. An application-wide filter restarts the idle lock on any input.
 */
#include "gui/main/MainWindow.h"

#include "core/entries/EntryRows.h"
#include "core/entries/SplitDigit.h"
#include "core/otp/Totp.h"
#include "gui/about/AboutDialog.h"
#include "gui/editing/AutoPassword.h"
#include "gui/editing/DefaultsDialog.h"
#include "gui/editing/EntryDialog.h"
#include "gui/main/EntryListModel.h"
#include "gui/main/Help.h"
#include "gui/main/MainWindowLayout.h"
#include "gui/main/WindowCovers.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Clock.h"
#include "gui/platform/Dialogs.h"
#include "gui/table/TableEditor.h"
#include "gui/widgets/ClickLabel.h"
#include "gui/widgets/FormStyle.h"
#include "gui/widgets/IconList.h"
#include "gui/widgets/SecretField.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

using FormStyle::make;
using FormStyle::makeTab;

namespace {

// Sees the user's input in any window of the program, for the idle lock.
class InputWatch : public QObject {
public:
    InputWatch(MainWindow& main, QObject* parent) : QObject(parent), main_(main) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::MouseMove:
        case QEvent::Wheel:
            main_.restartIdleLock();
            break;
        default:
            break;
        }
        // Returning false lets the input reach its target as usual; the filter only watches.
        return false;
    }

private:
    MainWindow& main_;
};

} // namespace

// host copies the given host but puts lockGuard and clipboard in place of its dialogs and
// clipboard. The clearing time is read from the options at each copy, so a change made in the
// options applies from the next copy on.
MainWindow::MainWindow(Host& h, Vault& v, QWidget* parent)
    : QMainWindow(parent), lockGuard(h.dialogs),
      clipboard(h.clipboard, [&options = h.options] { return options.clipboardClearSeconds; }),
      host{lockGuard, clipboard,     h.help,    h.sound,    h.shell,  h.clock,
           h.memory,  h.spreadsheet, h.options, h.printers, h.AppDir, h.ProgramDir},
      vault(v) {
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Vaultrix"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(FormStyle::uiFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    createMenus();
    createToolBars();
    createListAndDetail();

    pnlHide = make<QFrame>(client, "pnlHide");
    pnlHide->setFrameShape(QFrame::Panel);
    pnlHide->setAutoFillBackground(true);
    // Spans the area between the top and bottom bars. It is made after the list and detail
    // widgets, so it stacks above them when shown.
    pnlHide->setGeometry(0, kTopBarHeight, kClientWidth, kBottomBarTop - kTopBarHeight);
    pnlHide->hide();

    tmrViewPW = new QTimer(this);
    tmrViewPW->setObjectName(QStringLiteral("tmrViewPW"));
    // The clearing timer belongs to the clipboard; the window only gives it a name.
    tmrClipboardClear = &clipboard.timer();
    tmrClipboardClear->setObjectName(QStringLiteral("tmrClipboardClear"));
    tmrIdleLock = new QTimer(this);
    tmrIdleLock->setObjectName(QStringLiteral("tmrIdleLock"));
    tmrIdleLock->setSingleShot(true);
    // Installed on the application, so input in any window, dialogs included, reaches
    // restartIdleLock.
    qApp->installEventFilter(new InputWatch(*this, this));
    connectCommands();

    // The client size leaves out the menu bar, so the menu bar's height is added to the window's
    // fixed height.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    centreOnScreen();
    connect(&vault, &Vault::entryAdded, this, &MainWindow::entryAdded);
    connect(&vault, &Vault::entryChanged, this, &MainWindow::entryChanged);
    connect(&vault, &Vault::entriesReplaced, this, &MainWindow::entriesReplaced);
    connect(&vault, &Vault::genreAdded, this, &MainWindow::genreAdded);

    FormCreate();
}

MainWindow::~MainWindow() = default;

void MainWindow::createListAndDetail() {
    createList();
    createGenreSelector();
    createDetail();
    createListMenu();
}

void MainWindow::createList() {
    QWidget* client = centralWidget();
    std::tie(imgList, lblList) = makeTab(client, "imgList", "lblList", "ﾃﾞｰﾀ",
                                         "一括ﾘｽﾄを公開します。", QRect(8, 50, 52, 20));
    shpData = make<QFrame>(client, "shpData");
    shpData->setFrameShape(QFrame::Box);

    // The model keeps a reference to the vault's EntryList and reads titles from it at each paint.
    lsvDataModel = new EntryListModel(vault.EntryList, this);
    // A report view: eight columns of which only the title's is wide, no headers. A table
    // view keeps no per-row items, so rebuilding a list of 100,000 rows stays cheap.
    lsvData = make<QTableView>(client, "lsvData");
    lsvData->setModel(lsvDataModel);
    lsvData->setShowGrid(false);
    lsvData->setWordWrap(false);
    lsvData->setSelectionBehavior(QAbstractItemView::SelectRows);
    lsvData->setSelectionMode(QAbstractItemView::SingleSelection);
    lsvData->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lsvData->setSortingEnabled(false);
    lsvData->setCornerButtonEnabled(false);
    lsvData->horizontalHeader()->hide();
    lsvData->horizontalHeader()->setMinimumSectionSize(0);
    lsvData->horizontalHeader()->setStretchLastSection(false);
    lsvData->horizontalHeader()->setSectionsClickable(false);
    lsvData->verticalHeader()->hide();
    lsvData->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    lsvData->verticalHeader()->setMinimumSectionSize(0);
    // Rows are fixed at one font line plus 2 pixels, so no row has to be measured.
    lsvData->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 2);
    lsvData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lsvData->setColumnWidth(0, 200);
    // The list copies nothing of its own: entry data leaves by the copy commands alone.
    lsvData->installEventFilter(this);
    // The selection stays visible while the list does not have the focus.
    QPalette palette = lsvData->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    lsvData->setPalette(palette);
    // Four signals lead to the same fill-in: a selection change, a current-row change, a model
    // change (the shown line edited or swapped), and a plain click. The click re-copies the
    // password when copyPasswordOnShow is on, even if the selection did not change.
    connect(lsvData->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::lsvDataClick);
    connect(lsvData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::lsvDataClick);
    connect(lsvDataModel, &QAbstractItemModel::dataChanged, this, &MainWindow::lsvDataClick);
    connect(lsvData, &QAbstractItemView::clicked, this, &MainWindow::lsvDataClick);
}

void MainWindow::createGenreSelector() {
    QWidget* client = centralWidget();
    std::tie(imgGenre, lblGenre) = makeTab(client, "imgGenre", "lblGenre", "ｼﾞｬﾝﾙ",
                                           "ｼﾞｬﾝﾙで絞り込む事ができます。", QRect(8, 0, 52, 20));
    // The genre tab is the one command without a menu item: Tab reaches it, Space acts.
    lblGenre->setFocusPolicy(Qt::TabFocus);
    lblGenre->setStyleSheet(
        QStringLiteral("ClickLabel { %1 } ClickLabel:focus { text-decoration: underline; }")
            .arg(FormStyle::whiteText));
    cmbGenre = make<QComboBox>(client, "cmbGenre");
    cmbGenre->setGeometry(64, kSelectorShown.imageTop - 2, 154, 22);
    cmbGenre->setMaxVisibleItems(20);
    cmbGenre->installEventFilter(this);
    connect(cmbGenre, &QComboBox::activated, this, &MainWindow::cmbGenreChange);
    // Starts hidden; lblGenreClick shows and hides it.
    setGenreSelectorShown(false);
}

void MainWindow::createDetail() {
    QWidget* client = centralWidget();
    pnlDetail = make<QFrame>(client, "pnlDetail");
    pnlDetail->setGeometry(224, 48, 312, 384 + kExtrasHeight);
    struct Row {
        QLineEdit** box;
        const char* boxName;
        const char* caption;
        ClickLabel** copyImage;
        ClickLabel** copyLabel;
        const char* imageName;
        const char* labelName;
        const char* copyCaption;
        const char* hint;
    };
    // Title and genre have no copy tab; their null pointers make the loop skip makeTab for them.
    const Row rows[] = {
        {&txtTitle, "txtTitle", "ﾀｲﾄﾙ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
        {&txtLogin, "txtLogin", "ﾛｸﾞｲﾝ名", &imgCopyLogin, &lblCopyLogin, "imgCopyLogin",
         "lblCopyLogin", "ｺﾋﾟｰ", "ﾛｸﾞｲﾝ名をｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします。"},
        {&txtPassword, "txtPassword", "ﾊﾟｽﾜｰﾄﾞ", &imgCopyPassword, &lblCopyPassword,
         "imgCopyPassword", "lblCopyPassword", "ｺﾋﾟｰ", "ﾊﾟｽﾜｰﾄﾞをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします。"},
        {&txtWeb, "txtWeb", "ｳｪﾌﾞｻｲﾄ", &imgJump, &lblJump, "imgJump", "lblJump", "ｼﾞｬﾝﾌﾟ",
         "ｳｪﾌﾞｻｲﾄへｼﾞｬﾝﾌﾟします。"},
        {&txtMail, "txtMail", "ﾒｰﾙｱﾄﾞﾚｽ", &imgCopyMail, &lblCopyMail, "imgCopyMail", "lblCopyMail",
         "ｺﾋﾟｰ", "ﾒｰﾙｱﾄﾞﾚｽをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします。"},
        {&txtGenre, "txtGenre", "ｼﾞｬﾝﾙ", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    int top = 4;
    for (const Row& row : rows) {
        FormStyle::fieldLabel(pnlDetail, row.caption, QRect(4, top, 80, 18));
        // Every field shows entry data: what leaves it goes the program's way.
        QLineEdit* box = new SecretField(host.clipboard, pnlDetail);
        box->setObjectName(QLatin1String(row.boxName));
        box->setReadOnly(true);
        box->setGeometry(4, top + 20, 236, 22);
        box->installEventFilter(this);
        *row.box = box;
        if (row.copyLabel)
            std::tie(*row.copyImage, *row.copyLabel) =
                makeTab(pnlDetail, row.imageName, row.labelName, row.copyCaption, row.hint,
                        QRect(246, top + 21, 56, 20));
        // Each row takes 62 pixels: 20 for the caption, 22 for the box and the rest as a gap. Six
        // rows starting at 4 end at 376, where createExtrasDetail begins.
        top += 62;
    }
    FormStyle::maskWithAsterisks(txtPassword);
    createExtrasDetail();
}

void MainWindow::createExtrasDetail() {
    constexpr int top = 376;
    lblNote = FormStyle::fieldLabel(pnlDetail, "ﾒﾓ", QRect(4, top, 80, 18));
    txtNote = new SecretNote(host.clipboard, pnlDetail);
    txtNote->setObjectName(QStringLiteral("txtNote"));
    txtNote->setReadOnly(true);
    txtNote->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtNote->setGeometry(4, top + 20, 298, 58);
    lblOtp = FormStyle::fieldLabel(pnlDetail, "ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞ", QRect(4, top + 82, 120, 18));
    txtOtp = new SecretField(host.clipboard, pnlDetail);
    txtOtp->setObjectName(QStringLiteral("txtOtp"));
    txtOtp->setReadOnly(true);
    txtOtp->setGeometry(4, top + 102, 110, 22);
    txtOtp->installEventFilter(this);
    lblOtpLeft = FormStyle::fieldLabel(pnlDetail, "", QRect(120, top + 104, 120, 18));
    lblOtpLeft->setObjectName(QStringLiteral("lblOtpLeft"));
    std::tie(imgCopyOtp, lblCopyOtp) =
        makeTab(pnlDetail, "imgCopyOtp", "lblCopyOtp", "ｺﾋﾟｰ",
                "ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞをｸﾘｯﾌﾟﾎﾞｰﾄﾞにｺﾋﾟｰします。", QRect(246, top + 103, 56, 20));
    // Takes the same place as the notes and one-time password parts; showExtrasParts shows one or
    // the other.
    lblNoExtras = FormStyle::notSealedLine(pnlDetail, QRect(4, top + 4, 298, 40));
    tmrOtp = new QTimer(this);
    tmrOtp->setObjectName(QStringLiteral("tmrOtp"));
    tmrOtp->setInterval(1000);
    connect(tmrOtp, &QTimer::timeout, this, &MainWindow::showOtp);
    showExtrasParts();
}

void MainWindow::showExtrasParts() {
    // Read again at each call, so after the options dialog a file that was just sealed or unsealed
    // switches which parts are shown.
    const bool sealed = vault.DataFileSealed;
    for (QWidget* part : std::initializer_list<QWidget*>{lblNote, txtNote, lblOtp, txtOtp,
                                                         lblOtpLeft, imgCopyOtp, lblCopyOtp})
        part->setVisible(sealed);
    lblNoExtras->setVisible(!sealed);
    // Without a sealed file the shown extras are dropped, and showOtp then clears the code and
    // stops its timer.
    if (!sealed) {
        shownExtras_.reset();
        txtNote->clear();
        showOtp();
    }
}

void MainWindow::showOtp() {
    // With no extras, or extras without a secret, the code, the countdown and the one-second timer
    // are all cleared and stopped.
    if (!shownExtras_ || shownExtras_->otp.empty()) {
        txtOtp->clear();
        lblOtpLeft->clear();
        tmrOtp->stop();
        return;
    }
    // When the secret cannot be parsed, totp::Invalid's message takes the place of the countdown.
    // The timer still runs, so a later tick tries again.
    try {
        const totp::Secret secret = totp::parse(shownExtras_->otp);
        const std::int64_t now = host.clock.now();
        txtOtp->setText(QString::fromStdString(totp::code(secret, now)));
        lblOtpLeft->setText(QStringLiteral("残り %1 秒").arg(totp::secondsLeft(secret, now)));
    } catch (const totp::Invalid& e) {
        txtOtp->clear();
        lblOtpLeft->setText(QString::fromUtf8(e.what()));
    }
    // Started once and left running. Each tick recomputes the code from the clock, so a new period
    // shows within a second.
    if (!tmrOtp->isActive()) tmrOtp->start();
}

void MainWindow::createListMenu() {
    popData = new QMenu(this);
    popData->setObjectName(QStringLiteral("popData"));
    popNew = popData->addAction(QStringLiteral("ﾃﾞｰﾀの新規作成(&N)"));
    popNew->setObjectName(QStringLiteral("popNew"));
    popChange = popData->addAction(QString());
    popChange->setObjectName(QStringLiteral("popChange"));
    popDelete = popData->addAction(QString());
    popDelete->setObjectName(QStringLiteral("popDelete"));
    lsvData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The change and delete items name the selected title. With no selection they are hidden, and
    // only the new-entry item shows.
    connect(lsvData, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        const int row = selectedRow();
        if (row >= 0) {
            const QString title = lsvDataModel->index(row, 0).data().toString();
            popChange->setText(QStringLiteral("『%1』の変更(&C)").arg(title));
            popDelete->setText(QStringLiteral("『%1』の削除(&D)").arg(title));
        }
        popChange->setVisible(row >= 0);
        popDelete->setVisible(row >= 0);
        popData->popup(lsvData->viewport()->mapToGlobal(at));
    });
}

void MainWindow::mnuExitClick() {
    close();
}

int MainWindow::LoadData(std::string_view genre) {
    // Painting is held off while the model is reset and the genre box grows.
    lsvData->setUpdatesEnabled(false);
    std::vector<std::size_t> rows = rebuildRows(vault, genre, genreChoices_);
    const int count = static_cast<int>(rows.size());
    lsvDataModel->setRows(std::move(rows));
    // Only the choices past those already in the box are appended. For example, with 3 items and 5
    // choices, choices 3 and 4 are added, so earlier items keep their places.
    for (std::size_t i = static_cast<std::size_t>(cmbGenre->count()); i < genreChoices_.size(); ++i)
        cmbGenre->addItem(toQString(genreChoices_[i]), QByteArray::fromStdString(genreChoices_[i]));
    // An empty genre means no filter, shown as no current item. Otherwise the current item is the
    // one whose data holds the genre's bytes.
    cmbGenre->setCurrentIndex(
        genre.empty()
            ? -1
            : cmbGenre->findData(QByteArray(genre.data(), static_cast<qsizetype>(genre.size()))));
    lsvData->setUpdatesEnabled(true);
    return count;
}

void MainWindow::lsvDataClick() {
    const int row = selectedRow();
    // With no selection, the panel keeps what it showed last.
    if (row < 0) return;
    const std::size_t line = lineOfRow(row);
    const EntryFields f = splitEntryView(vault.EntryList[line]);
    // Held as a shared pointer, so the OTP timer's later ticks keep reading these extras.
    shownExtras_ = vault.EntryList.sharedExtrasOf(line);
    for (const auto& [box, field] : {std::pair{txtTitle, FieldTitle},
                                     {txtLogin, FieldLogin},
                                     {txtPassword, FieldPassword},
                                     {txtWeb, FieldWeb},
                                     {txtMail, FieldMail},
                                     {txtGenre, FieldGenre}}) {
        // The extras are passed along with each field so that fieldQString can draw on them. The
        // caret goes to 0 so that long values show from their start.
        box->setText(fieldQString(f[field], shownExtras_.get(), field));
        box->setCursorPosition(0);
    }
    txtNote->setPlainText(shownExtras_ ? QString::fromUtf8(shownExtras_->note.view()) : QString());
    showOtp();
    // Copied as secret. The ClearingClipboard marks every non-empty copy this way and starts the
    // clearing time.
    if (host.options.copyPasswordOnShow) host.clipboard.setText(txtPassword->text(), true);
}

void MainWindow::cmbGenreChange() {
    // The item data holds the genre's raw bytes. With no current item the data is empty, which
    // reloads all rows.
    LoadData(cmbGenre->currentData().toByteArray().toStdString());
    lsvDataClick();
}

void MainWindow::setGenreSelectorShown(bool shown) {
    const ListGeometry& g = shown ? kSelectorShown : kSelectorHidden;
    shpData->setGeometry(4, kFrameTop, 214, g.frameHeight);
    lsvData->setGeometry(8, kListTop, 206, g.listHeight);
    imgGenre->move(8, g.imageTop);
    lblGenre->move(8, g.labelTop);
    cmbGenre->setVisible(shown);
}

void MainWindow::lblGenreClick() {
    // A hidden selector is shown and given focus; a shown one is hidden. The list frame shrinks or
    // grows to match.
    const bool show = cmbGenre->isHidden();
    setGenreSelectorShown(show);
    if (show) cmbGenre->setFocus();
}

int MainWindow::selectedRow() const {
    const QModelIndexList rows = lsvData->selectionModel()->selectedRows();
    // Single selection, so the first selected row is the only one; -1 means none.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void MainWindow::selectRow(int row) {
    QItemSelectionModel* selection = lsvData->selectionModel();
    // Any row out of range, -1 included, clears the selection instead.
    if (row < 0 || row >= rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = lsvDataModel->index(row, 0);
    // Moves the current row and selects it in one call, which fires lsvDataClick and refills the
    // panel.
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int MainWindow::rowCount() const {
    return lsvDataModel->rowCount();
}

std::size_t MainWindow::lineOfRow(int row) const {
    return lsvDataModel->lineOf(row);
}

void MainWindow::ListViewExchange(int a, int b, int s) {
    // The two EntryList lines themselves are swapped, not just the rows, so the new order is what
    // gets saved. Each row keeps its line number and only needs repainting. s is the row to select
    // afterwards.
    vault.EntryList.swapLines(lineOfRow(a), lineOfRow(b));
    lsvDataModel->rowsChanged(a, b);
    selectRow(s);
    vault.DataModified = true;
}

void MainWindow::mnuUpClick() {
    const int row = selectedRow();
    // The top row and no selection (-1) both do nothing.
    if (row > 0) ListViewExchange(row, row - 1, row - 1);
}

void MainWindow::mnuDownClick() {
    const int row = selectedRow();
    // The last row and no selection both do nothing.
    if (row >= 0 && row < rowCount() - 1) ListViewExchange(row, row + 1, row + 1);
}

void MainWindow::mnuOptionClick() {
    OptionsDialog dialog(host, vault, this);
    host.dialogs.showModal(dialog);
    // The options may seal or unseal the file, so the extras parts are redone once the dialog
    // closes.
    showExtrasParts();
}

void MainWindow::mnuAddClick() {
    openEntryDialog(false);
}

void MainWindow::mnuChangeClick() {
    openEntryDialog(true);
}

void MainWindow::lsvDataDblClick() {
    // A double click with a row selected changes that row; with no selection it opens a new entry.
    openEntryDialog(selectedRow() >= 0);
}

void MainWindow::openEntryDialog(bool change) {
    EntryDialog dialog(host, vault, this);
    if (change) {
        const int row = selectedRow();
        if (row < 0) {
            host.dialogs.notice(this, QStringLiteral("リスト内が選択されていません。"));
            return;
        }
        const std::size_t line = lineOfRow(row);
        const Entry entry = SplitEntry(vault.EntryList[line]);
        dialog.ChangeMode = true;
        // The dialog is told which EntryList line it edits, so a change goes to that line and no
        // new line is made.
        dialog.changeLine = line;
        dialog.setWindowTitle(
            QStringLiteral("「%1」の変更")
                .arg(fieldQString(entry[FieldTitle], vault.EntryList.extrasOf(line), FieldTitle)));
        dialog.setEntry(entry, vault.EntryList.sharedExtrasOf(line));
        dialog.btnAdd->setText(QStringLiteral("変更(&Y)"));
        dialog.btnAddNext->hide();
    } else {
        dialog.setWindowTitle(QStringLiteral("項目の追加"));
        // When the options ask for it, a generated password is filled in once as the dialog opens.
        if (host.options.autoPassword) {
            dialog.autoPassword->AutoPWMode = AutoPassword::Once;
            dialog.autoPassword->RandOut();
        }
    }
    host.dialogs.showModal(dialog);
}

void MainWindow::entryAdded(std::size_t line) {
    // Appended at the end even while a genre filter is on.
    lsvDataModel->appendRow(line);
}

void MainWindow::entryChanged(std::size_t line) {
    const std::vector<std::size_t>& rows = lsvDataModel->rows();
    const auto row = std::find(rows.begin(), rows.end(), line);
    // A line that is not listed, such as one filtered out, needs no repaint.
    if (row == rows.end()) return;
    const int index = static_cast<int>(row - rows.begin());
    lsvDataModel->rowsChanged(index, index);
}

void MainWindow::entriesReplaced() {
    // Reloads every line with no genre filter.
    LoadData({});
}

void MainWindow::genreAdded(const std::string& genre) {
    // offer tells whether the genre was new, so the box gets no duplicate items.
    if (genreChoices_.offer(genre))
        cmbGenre->addItem(toQString(genre), QByteArray::fromStdString(genre));
}

void MainWindow::mnuDefaultINClick() {
    DefaultsDialog dialog(host, vault, this);
    const std::vector<std::string> defaults = ParseDef(vault.DataHeader);
    // With fewer than four fields in the header's defaults, the dialog keeps its own values.
    if (defaults.size() >= 4) dialog.setFields(defaults);
    host.dialogs.showModal(dialog);
}

void MainWindow::mnuListClick() {
    if (vault.EntryList.empty()) {
        host.dialogs.notice(this, QStringLiteral("1件も登録されておりません。"));
        return;
    }
    // Opened only when there is at least one entry; an empty list gets a notice instead.
    TableEditor editor(host, vault, this);
    host.dialogs.showModal(editor);
}

void MainWindow::mnuHelpClick() {
    AboutDialog about(host, this);
    host.dialogs.showModal(about);
}

QString MainWindow::SplitDigit(const QString& digits) {
    // Goes through std::string, so the text passes as UTF-8 in both directions.
    return QString::fromStdString(::SplitDigit(digits.toStdString()));
}

void MainWindow::btnHelpClick() {
    showHelp(host, this, HelpTopic::MainWindow);
}

bool MainWindow::txtTitleKeyPress(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Typed characters only: keys without text (caret movement, shortcuts) pass.
    return !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier);
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Double clicks reach the viewport, not the view. The event is consumed so the view does no
    // handling of its own.
    if (watched == lsvData->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lsvDataDblClick();
        return true;
    }
    if (watched == lsvData && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Copy and cut on the list are swallowed, so the table view never copies entry data by
        // itself.
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) return true;
    }
    // qobject_cast matches every line edit that this window filters: the six detail boxes and the
    // one-time password box.
    if ((watched == cmbGenre || qobject_cast<QLineEdit*>(watched)) &&
        txtTitleKeyPress(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}
