#include "gui/main/MainWindow.h"

#include "core/entries/EntryRows.h"
#include "core/entries/SplitDigit.h"
#include "core/files/AppDir.h"
#include "core/files/Files.h"
#include "core/generator/PasswordGenerator.h"
#include "core/grid/EntryTable.h"
#include "core/text/Cp932.h"
#include "gui/about/AboutDialog.h"
#include "gui/editing/AutoPassword.h"
#include "gui/editing/EntryDialog.h"
#include "gui/editing/DefaultsDialog.h"
#include "gui/widgets/ClickLabel.h"
#include "gui/main/EntryListModel.h"
#include "gui/widgets/FormStyle.h"
#include "gui/main/Help.h"
#include "gui/widgets/IconList.h"
#include "gui/main/WindowCovers.h"
#include "gui/main/MainWindowLayout.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/HelpViewer.h"
#include "gui/table/TableGrid.h"
#include "gui/table/TableEditor.h"
#include "gui/widgets/SecretField.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

using FormStyle::make;
using FormStyle::makeTab;

namespace {

// Flat bars whose buttons sit side by side, so all of them fit the fixed width.
const QString kFlatBar = QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; }"
                                        " QToolBar::separator { width: 5px; }"
                                        " QToolButton { padding: 1px; margin: 0px; }");

} // namespace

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
        return false;
    }

private:
    MainWindow& main_;
};

} // namespace

MainWindow::MainWindow(Host& h, Vault& v, QWidget* parent)
    : QMainWindow(parent), lockGuard(h.dialogs),
      clipboard(h.clipboard, [&options = h.options] { return options.clipboardClearSeconds; }),
      host{lockGuard, clipboard, h.help,       h.sound,  h.shell,
           h.clock,   h.memory,  h.spreadsheet, h.options, h.printers, h.AppDir, h.ProgramDir},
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
    pnlHide->setGeometry(0, kTopBarHeight, kClientWidth, kBottomBarTop - kTopBarHeight);
    pnlHide->hide();

    tmrViewPW = new QTimer(this);
    tmrViewPW->setObjectName(QStringLiteral("tmrViewPW"));
    tmrClipboardClear = &clipboard.timer();
    tmrClipboardClear->setObjectName(QStringLiteral("tmrClipboardClear"));
    tmrIdleLock = new QTimer(this);
    tmrIdleLock->setObjectName(QStringLiteral("tmrIdleLock"));
    tmrIdleLock->setSingleShot(true);
    qApp->installEventFilter(new InputWatch(*this, this));
    connectCommands();

    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    centreOnScreen();
    connect(&vault, &Vault::entryAdded, this, &MainWindow::entryAdded);
    connect(&vault, &Vault::entryChanged, this, &MainWindow::entryChanged);
    connect(&vault, &Vault::entriesReplaced, this, &MainWindow::entriesReplaced);
    connect(&vault, &Vault::genreAdded, this, &MainWindow::genreAdded);

    FormCreate();
}

MainWindow::~MainWindow() = default;

void MainWindow::createMenus() {
    const QKeySequence none;
    const auto key = [](QKeyCombination k) { return QKeySequence(k); };
    // Where a command's item goes.
    enum Place { File, Edit, Search, ClipBoard, MenuBar, Nowhere };
    struct Row {
        QAction* MainWindow::*member; // nullptr: a separator
        Place place;
        const char* name;
        const char* caption;
        QKeySequence shortcut;
        int image;
        void (MainWindow::*run)();
        WhileLocked whileLocked;
    };
    constexpr int noImage = -1;
    constexpr auto separator = [](Place place) {
        return Row{nullptr, place, nullptr, nullptr, {}, noImage, nullptr, WhileLocked::No};
    };
    using W = WhileLocked;
    // Every command of the window: its menu item, caption, key, icon and whether it works
    // while locked. Tool-bar buttons and clickable labels trigger these same actions.
    const Row rows[] = {
        {&MainWindow::mnuDataInitialize, File, "mnuDataInitialize", "ﾃﾞｰﾀを起動時に戻す(&R)",
         key(Qt::CTRL | Qt::ALT | Qt::Key_R), IconList::Revert, &MainWindow::mnuDataInitializeClick,
         W::No},
        separator(File),
        {&MainWindow::mnuReadCSV, File, "mnuReadCSV", "CSV からの読み込み(&L)",
         key(Qt::CTRL | Qt::ALT | Qt::Key_L), IconList::ReadCsv, &MainWindow::mnuReadCSVClick, W::No},
        {&MainWindow::mnuWriteCSV, File, "mnuWriteCSV", "CSV 形式での書き出し(&S)",
         key(Qt::CTRL | Qt::ALT | Qt::Key_S), IconList::WriteCsv, &MainWindow::mnuWriteCSVClick, W::No},
        {&MainWindow::mnuImport, File, "mnuImport", "他のｿﾌﾄからの読み込み(&I)...", none,
         IconList::Import, &MainWindow::mnuImportClick, W::No},
        {&MainWindow::mnuExport, File, "mnuExport", "他のｿﾌﾄ向けの書き出し(&E)...", none,
         IconList::Export, &MainWindow::mnuExportClick, W::No},
        separator(File),
        {&MainWindow::mnuWindows, File, "mnuWindows", "常に最前面にｳｨﾝﾄﾞｳを表示(&P)",
         key(Qt::CTRL | Qt::ALT | Qt::Key_P), IconList::OnTop, &MainWindow::mnuWindowsClick, W::Glance},
        separator(File),
        {&MainWindow::mnuExit, File, "mnuExit", "終了(&Q)", key(Qt::CTRL | Qt::Key_Q), IconList::Exit,
         &MainWindow::mnuExitClick, W::Always},

        {&MainWindow::mnuAdd, Edit, "mnuAdd", "追加(&A)", key(Qt::CTRL | Qt::Key_A), IconList::Add,
         &MainWindow::mnuAddClick, W::No},
        {&MainWindow::mnuChange, Edit, "mnuChange", "変更(&C)", key(Qt::CTRL | Qt::Key_R),
         IconList::Change, &MainWindow::mnuChangeClick, W::No},
        {&MainWindow::mnuDelete, Edit, "mnuDelete", "削除(&D)", key(Qt::Key_Delete), IconList::Delete,
         &MainWindow::mnuDeleteClick, W::No},
        {&MainWindow::mnuKill, Edit, "mnuKill", "ﾃﾞｰﾀ全破棄(&K)", none, IconList::Kill,
         &MainWindow::mnuKillClick, W::No},
        {&MainWindow::mnuUndoImport, Edit, "mnuUndoImport", "読み込みを取り消す(&Z)", none,
         IconList::Revert, &MainWindow::mnuUndoImportClick, W::No},
        separator(Edit),
        {&MainWindow::mnuUp, Edit, "mnuUp", "上へ(&U)", key(Qt::CTRL | Qt::Key_Up), IconList::Up,
         &MainWindow::mnuUpClick, W::No},
        {&MainWindow::mnuDown, Edit, "mnuDown", "下へ(&D)", key(Qt::CTRL | Qt::Key_Down), IconList::Down,
         &MainWindow::mnuDownClick, W::No},
        separator(Edit),
        // Not shown in the menu: Qt disables hidden actions and ignores their shortcuts, so
        // Shift+Enter reaches it through window shortcuts (below).
        {&MainWindow::mnuViewPW, Edit, "mnuViewPW", "一時表示", none, noImage, &MainWindow::mnuViewPWClick,
         W::No},
        {&MainWindow::mnuList, Edit, "mnuList", "一括ﾘｽﾄ(&L)", key(Qt::CTRL | Qt::Key_T), IconList::List,
         &MainWindow::mnuListClick, W::No},
        {&MainWindow::mnuDefaultIN, Edit, "mnuDefaultIN", "入力初期設定(&I)", key(Qt::CTRL | Qt::Key_I),
         IconList::Default, &MainWindow::mnuDefaultINClick, W::No},
        separator(Edit),
        // Ctrl+Alt+P belongs to mnuWindows, the first item that carries it; this item only
        // shows it.
        {&MainWindow::mnuPrint, Edit, "mnuPrint", "印刷(&P)\tCtrl+Alt+P", none, IconList::Print,
         &MainWindow::mnuListClick, W::No},
        separator(Edit),
        {&MainWindow::mnuOption, Edit, "mnuOption", "ｵﾌﾟｼｮﾝ(&O)", key(Qt::CTRL | Qt::Key_O),
         IconList::Option, &MainWindow::mnuOptionClick, W::No},

        {&MainWindow::mnuFind, Search, "mnuFind", "ﾘｽﾄ内検索(&F)", key(Qt::CTRL | Qt::Key_F),
         IconList::Find, &MainWindow::mnuFindClick, W::No},
        {&MainWindow::mnuFindB, Search, "mnuFindB", "前を検索 (&B)", key(Qt::CTRL | Qt::Key_B),
         IconList::FindPrev, &MainWindow::mnuFindBClick, W::No},
        {&MainWindow::mnuFindN, Search, "mnuFindN", "次を検索(&N)", key(Qt::CTRL | Qt::Key_N),
         IconList::FindNext, &MainWindow::mnuFindNClick, W::No},
        {&MainWindow::mnuBuffer, Search, "mnuBuffer", "検索文字列ﾊﾞｯﾌｧ(&R)", key(Qt::CTRL | Qt::Key_E),
         IconList::Buffer, &MainWindow::mnuBufferClick, W::No},

        {&MainWindow::mnuCopyLogin, ClipBoard, "mnuCopyLogin", "ﾛｸﾞｲﾝ名をｺﾋﾟｰ(&L)", key(Qt::Key_F1),
         IconList::Copy, &MainWindow::mnuCopyLoginClick, W::Glance},
        {&MainWindow::mnuCopyPassword, ClipBoard, "mnuCopyPassword", "ﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ(&P)",
         key(Qt::Key_F2), IconList::Copy, &MainWindow::mnuCopyPasswordClick, W::Glance},
        {&MainWindow::mnuCopyMail, ClipBoard, "mnuCopyMail", "ﾒｰﾙｱﾄﾞﾚｽをｺﾋﾟｰ(&M)", key(Qt::Key_F4),
         IconList::Copy, &MainWindow::mnuCopyMailClick, W::Glance},
        {&MainWindow::mnuCopyURL, ClipBoard, "mnuCopyURL", "URLをｺﾋﾟｰ(&U)", key(Qt::Key_F6),
         IconList::Copy, &MainWindow::mnuCopyURLClick, W::Glance},
        separator(ClipBoard),
        {&MainWindow::mnuJump, ClipBoard, "mnuJump", "ｻｲﾄへｼﾞｬﾝﾌﾟ(&J)", key(Qt::Key_F3), IconList::Jump,
         &MainWindow::mnuJumpClick, W::Glance},
        separator(ClipBoard),
        {&MainWindow::mnuAppHelp, ClipBoard, "mnuAppHelp", "ﾍﾙﾌﾟ(&H)", key(Qt::Key_F5), IconList::Help,
         &MainWindow::btnHelpClick, W::Always},

        // The last title of the menu bar is a command itself.
        {&MainWindow::mnuHelp, MenuBar, "mnuHelp", "ｿﾌﾄについて(&W)", none, noImage,
         &MainWindow::mnuHelpClick, W::No},
        // The lock button's command, in no menu.
        {&MainWindow::mnuLock, Nowhere, "mnuLock", "ﾛｯｸ", none, noImage, &MainWindow::btnlockClick,
         W::Always},
    };

    const auto addMenu = [&](QMenu*& member, const char* name, const char* caption) {
        member = menuBar()->addMenu(QString::fromUtf8(caption));
        member->setObjectName(QLatin1String(name));
    };
    addMenu(mnuFile, "mnuFile", "ﾌｧｲﾙ(&F)");
    addMenu(mnuEdit, "mnuEdit", "編集(&E)");
    addMenu(mnuSearch, "mnuSearch", "検索(&S)");
    addMenu(mnuClipBoard, "mnuClipBoard", "ﾌｧﾝｸｼｮﾝ(&F)");
    QMenu* const menus[] = {mnuFile, mnuEdit, mnuSearch, mnuClipBoard};

    for (const Row& row : rows) {
        if (!row.member) {
            menus[row.place]->addSeparator();
            continue;
        }
        const QString caption = QString::fromUtf8(row.caption);
        QAction* action = row.place == MenuBar   ? menuBar()->addAction(caption)
                          : row.place == Nowhere ? new QAction(caption, this)
                                                 : menus[row.place]->addAction(caption);
        action->setObjectName(QLatin1String(row.name));
        action->setShortcut(row.shortcut);
        if (row.image != noImage) action->setIcon(IconList::icon(row.image));
        this->*row.member = action;
        commands_.push_back({action, row.whileLocked});
        connect(action, &QAction::triggered, this, [this, action, run = row.run] {
            if (allowedNow(action)) (this->*run)();
        });
    }
    mnuWindows->setCheckable(true);
    mnuViewPW->setVisible(false);
    for (int k : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | k), this);
        connect(shortcut, &QShortcut::activated, mnuViewPW, &QAction::trigger);
    }
    // Only until the data changes after the import.
    connect(mnuEdit, &QMenu::aboutToShow, this,
            [this] { mnuUndoImport->setEnabled(allowedNow(mnuUndoImport) && importUndoable()); });
}

void MainWindow::createToolBars() {
    QWidget* client = centralWidget();
    tlbMain = make<QToolBar>(client, "tlbMain");
    tlbMain->setMovable(false);
    tlbMain->setStyleSheet(kFlatBar);
    tlbMain->setIconSize(QSize(16, 16));
    tlbMain->setGeometry(0, 0, kClientWidth, kTopBarHeight);
    auto button = [&](QToolButton*& member, const char* name, const char* caption, const char* hint,
                      int image) {
        member = make<QToolButton>(tlbMain, name);
        member->setText(QString::fromUtf8(caption));
        member->setToolTip(QString::fromUtf8(hint));
        member->setIcon(IconList::icon(image));
        member->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        member->setAutoRaise(true);
        member->setFixedSize(51, 35);
        member->setFocusPolicy(Qt::NoFocus);
        tlbMain->addWidget(member);
    };
    button(btnAdd, "btnAdd", "追加", "新規追加", IconList::Add);
    button(btnChange, "btnChange", "変更", "変更", IconList::Change);
    button(btnDelete, "btnDelete", "削除", "削除", IconList::Delete);
    tlbMain->addSeparator();
    button(btnUp, "btnUp", "上へ", "上へ", IconList::Up);
    button(btnDown, "btnDown", "下へ", "下へ", IconList::Down);
    tlbMain->addSeparator();
    button(btnlock, "btnlock", "ｱﾝﾛｯｸ", "人などにふと見られないように緊急に画面を隠します。",
           IconList::Unlocked);
    tlbMain->addSeparator();
    button(btnList, "btnList", "ｵｰﾙﾘｽﾄ", "一括編集", IconList::List);
    button(btnDefault, "btnDefault", "ﾃﾞﾌｫﾙﾄ", "デフォルトの入力を設定します。", IconList::Default);
    button(btnOption, "btnOption", "ｵﾌﾟｼｮﾝ", "オプション", IconList::Option);
    tlbMain->addSeparator();
    button(btnHelp, "btnHelp", "ﾍﾙﾌﾟ", "ヘルプ", IconList::Help);

    tlb = make<QToolBar>(client, "tlb");
    tlb->setMovable(false);
    tlb->setStyleSheet(kFlatBar);
    tlb->setGeometry(0, kBottomBarTop, kClientWidth, kClientHeight - kBottomBarTop);
    auto fkey = [&](QToolButton*& member, const char* name, const char* caption) {
        member = make<QToolButton>(tlb, name);
        member->setText(QString::fromUtf8(caption));
        member->setToolButtonStyle(Qt::ToolButtonTextOnly);
        member->setAutoRaise(true);
        member->setFixedHeight(18);
        member->setFocusPolicy(Qt::NoFocus);
        tlb->addWidget(member);
    };
    fkey(btnF1, "btnF1", "F1 : ﾛｸﾞｲﾝｺﾋﾟｰ");
    fkey(btnF2, "btnF2", "F2 : ﾊﾟｽﾜｰﾄﾞｺﾋﾟｰ");
    fkey(btnF3, "btnF3", "F3 : ｳｪﾌﾞｻｲﾄｼﾞｬﾝﾌﾟ");
    fkey(btnF4, "btnF4", "F4 : ﾒｰﾙｱﾄﾞﾚｽｺﾋﾟｰ");
    fkey(btnF5, "btnF5", "F5 : ﾍﾙﾌﾟ");
}

void MainWindow::createListAndDetail() {
    QWidget* client = centralWidget();

    std::tie(imgList, lblList) =
        makeTab(client, "imgList", "lblList", "ﾃﾞｰﾀ", "一括ﾘｽﾄを公開します。", QRect(8, 50, 52, 20));
    shpData = make<QFrame>(client, "shpData");
    shpData->setFrameShape(QFrame::Box);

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
    connect(lsvData->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &MainWindow::lsvDataClick);
    connect(lsvData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &MainWindow::lsvDataClick);
    connect(lsvDataModel, &QAbstractItemModel::dataChanged, this, &MainWindow::lsvDataClick);
    connect(lsvData, &QAbstractItemView::clicked, this, &MainWindow::lsvDataClick);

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
    setGenreSelectorShown(false);

    pnlDetail = make<QFrame>(client, "pnlDetail");
    pnlDetail->setGeometry(224, 48, 312, 384);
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
        top += 62;
    }
    FormStyle::maskWithAsterisks(txtPassword);

    popData = new QMenu(this);
    popData->setObjectName(QStringLiteral("popData"));
    popNew = popData->addAction(QStringLiteral("ﾃﾞｰﾀの新規作成(&N)"));
    popNew->setObjectName(QStringLiteral("popNew"));
    popChange = popData->addAction(QString());
    popChange->setObjectName(QStringLiteral("popChange"));
    popDelete = popData->addAction(QString());
    popDelete->setObjectName(QStringLiteral("popDelete"));
    lsvData->setContextMenuPolicy(Qt::CustomContextMenu);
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

void MainWindow::connectCommands() {
    // A button or a clickable label is one more way to trigger a command: it runs the action
    // and is enabled as the action is.
    const auto trigger = [this](auto* control, QAction* action) {
        using Control = std::remove_pointer_t<decltype(control)>;
        if constexpr (std::is_same_v<Control, QAction>)
            connect(control, &QAction::triggered, action, &QAction::trigger);
        else if constexpr (std::is_same_v<Control, ClickLabel>)
            connect(control, &ClickLabel::clicked, action, &QAction::trigger);
        else
            connect(control, &QAbstractButton::clicked, action, &QAction::trigger);
        control->setEnabled(action->isEnabled());
        connect(action, &QAction::enabledChanged, control,
                [control](bool enabled) { control->setEnabled(enabled); });
    };
    trigger(btnAdd, mnuAdd);
    trigger(popNew, mnuAdd);
    trigger(btnChange, mnuChange);
    trigger(popChange, mnuChange);
    trigger(btnDelete, mnuDelete);
    trigger(popDelete, mnuDelete);
    trigger(btnUp, mnuUp);
    trigger(btnDown, mnuDown);
    trigger(btnlock, mnuLock);
    trigger(btnList, mnuList);
    trigger(lblList, mnuList);
    trigger(imgList, mnuList);
    trigger(btnDefault, mnuDefaultIN);
    trigger(btnOption, mnuOption);
    trigger(btnHelp, mnuAppHelp);
    trigger(btnF1, mnuCopyLogin);
    trigger(lblCopyLogin, mnuCopyLogin);
    trigger(imgCopyLogin, mnuCopyLogin);
    trigger(btnF2, mnuCopyPassword);
    trigger(lblCopyPassword, mnuCopyPassword);
    trigger(imgCopyPassword, mnuCopyPassword);
    trigger(btnF3, mnuJump);
    trigger(lblJump, mnuJump);
    trigger(imgJump, mnuJump);
    trigger(btnF4, mnuCopyMail);
    trigger(lblCopyMail, mnuCopyMail);
    trigger(imgCopyMail, mnuCopyMail);
    trigger(btnF5, mnuHelp);
    // The genre tab only filters the list, which the lock covers with it.
    connect(imgGenre, &ClickLabel::clicked, this, &MainWindow::lblGenreClick);
    connect(lblGenre, &ClickLabel::clicked, this, &MainWindow::lblGenreClick);
    connect(tmrViewPW, &QTimer::timeout, this, &MainWindow::tmrViewPWTimer);
    connect(tmrIdleLock, &QTimer::timeout, this, &MainWindow::tmrIdleLockTimer);
    // A double click anywhere in the list, on a row or not (see eventFilter).
    lsvData->viewport()->installEventFilter(this);
}

bool MainWindow::allowedNow(const QAction* action) const {
    if (!lockGuard.locked()) return true;
    for (const Command& c : commands_)
        if (c.action == action)
            return c.whileLocked == WhileLocked::Always ||
                   (c.whileLocked == WhileLocked::Glance && !guarded_);
    return false;
}

void MainWindow::enableCommands() {
    for (const Command& c : commands_)
        c.action->setEnabled(allowedNow(c.action));
}

void MainWindow::mnuExitClick() {
    close();
}

int MainWindow::LoadData(std::string_view genre) {
    lsvData->setUpdatesEnabled(false);
    std::vector<std::size_t> rows = rebuildRows(vault, genre, genreChoices_);
    const int count = static_cast<int>(rows.size());
    lsvDataModel->setRows(std::move(rows));
    for (std::size_t i = static_cast<std::size_t>(cmbGenre->count()); i < genreChoices_.size(); ++i)
        cmbGenre->addItem(toQString(genreChoices_[i]), QByteArray::fromStdString(genreChoices_[i]));
    cmbGenre->setCurrentIndex(
        genre.empty()
            ? -1
            : cmbGenre->findData(QByteArray(genre.data(), static_cast<qsizetype>(genre.size()))));
    lsvData->setUpdatesEnabled(true);
    return count;
}

void MainWindow::lsvDataClick() {
    const int row = selectedRow();
    if (row < 0) return;
    const EntryFields f = splitEntryView(vault.EntryList[lineOfRow(row)]);
    txtTitle->setText(toQString(f[FieldTitle]));
    txtLogin->setText(toQString(f[FieldLogin]));
    txtPassword->setText(toQString(f[FieldPassword]));
    txtWeb->setText(toQString(f[FieldWeb]));
    txtMail->setText(toQString(f[FieldMail]));
    txtGenre->setText(toQString(f[FieldGenre]));
    for (QLineEdit* box : {txtTitle, txtLogin, txtPassword, txtWeb, txtMail, txtGenre})
        box->setCursorPosition(0);
    if (host.options.copyPasswordOnShow) host.clipboard.setText(txtPassword->text(), true);
}

void MainWindow::cmbGenreChange() {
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
    const bool show = cmbGenre->isHidden();
    setGenreSelectorShown(show);
    if (show) cmbGenre->setFocus();
}

int MainWindow::selectedRow() const {
    const QModelIndexList rows = lsvData->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void MainWindow::selectRow(int row) {
    QItemSelectionModel* selection = lsvData->selectionModel();
    if (row < 0 || row >= rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = lsvDataModel->index(row, 0);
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
    vault.EntryList.swapLines(lineOfRow(a), lineOfRow(b));
    lsvDataModel->rowsChanged(a, b);
    selectRow(s);
    vault.DataModified = true;
}

void MainWindow::mnuUpClick() {
    const int row = selectedRow();
    if (row > 0) ListViewExchange(row, row - 1, row - 1);
}

void MainWindow::mnuDownClick() {
    const int row = selectedRow();
    if (row >= 0 && row < rowCount() - 1) ListViewExchange(row, row + 1, row + 1);
}

void MainWindow::mnuOptionClick() {
    OptionsDialog dialog(host, vault, this);
    host.dialogs.showModal(dialog);
}

void MainWindow::mnuAddClick() {
    openEntryDialog(false);
}

void MainWindow::mnuChangeClick() {
    openEntryDialog(true);
}

void MainWindow::lsvDataDblClick() {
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
        const Entry entry = SplitEntry(vault.EntryList[lineOfRow(row)]);
        dialog.ChangeMode = true;
        dialog.changeLine = lineOfRow(row);
        dialog.setWindowTitle(QStringLiteral("「%1」の変更").arg(toQString(entry[FieldTitle])));
        dialog.setEntry(entry);
        dialog.btnAdd->setText(QStringLiteral("変更(&Y)"));
        dialog.btnAddNext->hide();
    } else {
        dialog.setWindowTitle(QStringLiteral("項目の追加"));
        if (host.options.autoPassword) {
            dialog.autoPassword->AutoPWMode = AutoPassword::Once;
            dialog.autoPassword->RandOut();
        }
    }
    host.dialogs.showModal(dialog);
}

void MainWindow::entryAdded(std::size_t line) {
    lsvDataModel->appendRow(line);
}

void MainWindow::entryChanged(std::size_t line) {
    const std::vector<std::size_t>& rows = lsvDataModel->rows();
    const auto row = std::find(rows.begin(), rows.end(), line);
    if (row == rows.end()) return;
    const int index = static_cast<int>(row - rows.begin());
    lsvDataModel->rowsChanged(index, index);
}

void MainWindow::entriesReplaced() {
    LoadData({});
}

void MainWindow::genreAdded(const std::string& genre) {
    if (genreChoices_.offer(genre))
        cmbGenre->addItem(toQString(genre), QByteArray::fromStdString(genre));
}

void MainWindow::mnuDefaultINClick() {
    DefaultsDialog dialog(host, vault, this);
    const std::vector<std::string> defaults = ParseDef(vault.DataHeader);
    if (defaults.size() >= 4) dialog.setFields(defaults);
    host.dialogs.showModal(dialog);
}

void MainWindow::mnuListClick() {
    if (vault.EntryList.empty()) {
        host.dialogs.notice(this, QStringLiteral("1件も登録されておりません。"));
        return;
    }
    TableEditor editor(host, vault, this);
    host.dialogs.showModal(editor);
}

void MainWindow::mnuHelpClick() {
    AboutDialog about(host, this);
    host.dialogs.showModal(about);
}

QString MainWindow::SplitDigit(const QString& digits) {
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
    if (watched == lsvData->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lsvDataDblClick();
        return true;
    }
    if (watched == lsvData && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::Cut)) return true;
    }
    if ((watched == cmbGenre || qobject_cast<QLineEdit*>(watched)) &&
        txtTitleKeyPress(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}
