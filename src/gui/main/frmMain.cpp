/*
 * Builds and runs the main window: a fixed-size form with a menu bar, two tool bars, the entry
 * list on the left and a read-only detail panel on the right, plus timers for showing a password,
 * clearing the clipboard and the idle lock. FormCreate, called last by the constructor, takes the
 * data folder, loads the settings and the data file, and fills the list; FormClose saves on the
 * user's word. The entries live in EntryList. lsvDataModel maps the rows shown to lines of it, so
 * every command that changes an entry goes through lineOfRow and then tells the model which rows
 * changed.
 */
#include "gui/main/frmMain.h"

#include "gui/main/ClickLabel.h"
#include "core/entries/EntryCsv.h"
#include "gui/main/EntryListModel.h"
#include "core/entries/EntryRows.h"
#include "gui/main/FormStyle.h"
#include "gui/main/IconList.h"
#include "core/entries/SplitDigit.h"
#include "gui/main/WindowCovers.h"
#include "gui/main/frmLogin.h"
#include "gui/main/frmPasswordChange.h"
#include "gui/editing/AutoPassword.h"
#include "core/generator/PasswordGenerator.h"
#include "gui/editing/frmAddItem.h"
#include "gui/editing/frmDefault.h"
#include "gui/platform/AnsiText.h"
#include "core/files/AppDir.h"
#include "gui/platform/Clipboard.h"
#include "core/text/Cp932.h"
#include "gui/platform/Dialogs.h"
#include "core/files/Files.h"
#include "gui/platform/HelpViewer.h"
#include "gui/platform/PrimarySelection.h"
#include "gui/platform/Shell.h"
#include "gui/platform/Sound.h"
#include "gui/options/SaveProp.h"
#include "gui/about/frmAbout.h"
#include "gui/options/frmOption.h"
#include "core/grid/EntryTable.h"
#include "gui/table/ExcelUtil.h"
#include "gui/table/frmAllEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QSpinBox>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

// Set by the constructor. The destructor clears it only while it still points at the window being
// destroyed.
TMain* Main = nullptr;

using FormStyle::make;
using FormStyle::makeTab;

namespace {

// Client area and the places of the list parts. The genre tab and the list change height
// when the genre selector is shown or hidden.
constexpr int kClientWidth = 542;
constexpr int kClientHeight = 468;
// The top bar ends at 41 and the bottom bar starts at 446, so pnlHide, placed from 41 to 446,
// covers the list, its tabs and the detail panel but neither bar.
constexpr int kTopBarHeight = 41;
constexpr int kBottomBarTop = 446;
constexpr int kFrameTop = 70, kListTop = 78;
struct ListGeometry {
    int frameHeight, listHeight, imageTop, labelTop;
};
// Hiding the selector takes 25 pixels off the frame and the list and moves the genre tab up by the
// same 25: 346 to 321, 330 to 305, 418 to 393, 420 to 395.
constexpr ListGeometry kSelectorShown{346, 330, 418, 420};
constexpr ListGeometry kSelectorHidden{321, 305, 393, 395};

// Flat bars whose buttons sit side by side, so all of them fit the fixed width.
const QString kFlatBar = QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; }"
                                        " QToolBar::separator { width: 5px; }"
                                        " QToolButton { padding: 1px; margin: 0px; }");

} // namespace

namespace {

// Sees the user's input in any window of the program, for the idle lock.
class InputWatch : public QObject {
public:
    InputWatch(TMain& main, QObject* parent) : QObject(parent), main_(main) {}

protected:
    // Each key press, mouse press, mouse move and wheel turn in any window of the application
    // restarts the idle countdown. The event always goes on to its target, because the filter
    // returns false.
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
    TMain& main_;
};

} // namespace

TMain::TMain(Host& h, QWidget* parent) : QMainWindow(parent), host(h) {
    Main = this; // the dialogs of the start-up sequence already work on this window
    setObjectName(QStringLiteral("Main"));
    setWindowTitle(QStringLiteral("Vaultrix"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFont(FormStyle::uiFont());

    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("client"));
    client->setFixedSize(kClientWidth, kClientHeight);
    setCentralWidget(client);

    // The menus and widgets have to exist before connectCommands ties them to their handlers. The
    // window's fixed size can only be set once the menu bar has a height.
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
    tmrClipboardClear = new QTimer(this);
    tmrClipboardClear->setObjectName(QStringLiteral("tmrClipboardClear"));
    tmrClipboardClear->setSingleShot(true);
    tmrIdleLock = new QTimer(this);
    tmrIdleLock->setObjectName(QStringLiteral("tmrIdleLock"));
    tmrIdleLock->setSingleShot(true);
    // The watcher is owned by the window and filters the whole application, so input in any dialog
    // also keeps the main window from locking.
    qApp->installEventFilter(new InputWatch(*this, this));
    connectCommands();

    // The window is the client's 468 pixels plus the menu bar. Both tool bars are children placed
    // inside the client, not tool bars of the window.
    setFixedSize(kClientWidth, kClientHeight + menuBar()->sizeHint().height());
    centreOnScreen();

    // Runs last, once every widget exists. It may return early with Terminated set, leaving the
    // list unfilled.
    FormCreate();
}

TMain::~TMain() {
    if (Main == this) Main = nullptr;
}

void TMain::createMenus() {
    // image holds the icon for the next item only: item uses it and sets it back to -1. An item
    // made without setting it first therefore gets no icon.
    int image = -1;
    auto item = [&](QMenu* menu, const char* name, const char* caption, QKeySequence shortcut,
                    int tag) {
        auto* action = menu->addAction(QString::fromUtf8(caption));
        action->setObjectName(QLatin1String(name));
        action->setShortcut(shortcut);
        // The Tag decides what a plain lock leaves usable: Enabler keeps items tagged 0 enabled
        // and turns off those tagged 1.
        action->setProperty("Tag", tag);
        if (image >= 0) action->setIcon(IconList::icon(image));
        image = -1;
        return action;
    };
    auto menu = [&](QMenu*& member, const char* name, const char* caption) {
        member = menuBar()->addMenu(QString::fromUtf8(caption));
        member->setObjectName(QLatin1String(name));
        return member;
    };
    const QKeySequence none;

    menu(mnuFile, "mnuFile", "ﾌｧｲﾙ(&F)");
    image = IconList::Revert;
    mnuDataInitialize = item(mnuFile, "mnuDataInitialize", "ﾃﾞｰﾀを起動時に戻す(&R)",
                             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), 1);
    mnuFile->addSeparator();
    image = IconList::ReadCsv;
    mnuReadCSV = item(mnuFile, "mnuReadCSV", "CSV からの読み込み(&L)",
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), 1);
    image = IconList::WriteCsv;
    mnuWriteCSV = item(mnuFile, "mnuWriteCSV", "CSV 形式での書き出し(&S)",
                       QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), 1);
    mnuFile->addSeparator();
    image = IconList::OnTop;
    mnuWindows = item(mnuFile, "mnuWindows", "常に最前面にｳｨﾝﾄﾞｳを表示(&P)",
                      QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), 0);
    // The check mark is itself the stay-on-top choice. mnuWindowsClick reads it after Qt has
    // flipped it, and the settings file stores it as Checked.
    mnuWindows->setCheckable(true);
    mnuFile->addSeparator();
    image = IconList::Exit;
    mnuExit = item(mnuFile, "mnuExit", "終了(&Q)", QKeySequence(Qt::CTRL | Qt::Key_Q), 0);

    menu(mnuEdit, "mnuEdit", "編集(&E)");
    image = IconList::Add;
    mnuAdd = item(mnuEdit, "mnuAdd", "追加(&A)", QKeySequence(Qt::CTRL | Qt::Key_A), 1);
    image = IconList::Change;
    mnuChange = item(mnuEdit, "mnuChange", "変更(&C)", QKeySequence(Qt::CTRL | Qt::Key_R), 1);
    image = IconList::Delete;
    mnuDelete = item(mnuEdit, "mnuDelete", "削除(&D)", QKeySequence(Qt::Key_Delete), 1);
    image = IconList::Kill;
    mnuKill = item(mnuEdit, "mnuKill", "ﾃﾞｰﾀ全破棄(&K)", none, 1);
    mnuEdit->addSeparator();
    image = IconList::Up;
    mnuUp = item(mnuEdit, "mnuUp", "上へ(&U)", QKeySequence(Qt::CTRL | Qt::Key_Up), 1);
    image = IconList::Down;
    mnuDown = item(mnuEdit, "mnuDown", "下へ(&D)", QKeySequence(Qt::CTRL | Qt::Key_Down), 1);
    mnuEdit->addSeparator();
    // Not shown in the menu. Qt disables hidden actions and ignores their shortcuts, so
    // Shift+Enter reaches it through a window shortcut that the lock turns off.
    mnuViewPW = item(mnuEdit, "mnuViewPW", "一時表示", none, 1);
    mnuViewPW->setVisible(false);
    // There are two shortcuts because Return and the keypad's Enter are different keys. Emitting
    // triggered reaches mnuViewPWClick through the same connection as the menu item would.
    for (int key : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | key), this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            if (unlocked_) emit mnuViewPW->triggered();
        });
    }
    image = IconList::List;
    mnuList = item(mnuEdit, "mnuList", "一括ﾘｽﾄ(&L)", QKeySequence(Qt::CTRL | Qt::Key_T), 1);
    image = IconList::Default;
    mnuDefaultIN =
        item(mnuEdit, "mnuDefaultIN", "入力初期設定(&I)", QKeySequence(Qt::CTRL | Qt::Key_I), 1);
    mnuEdit->addSeparator();
    // Ctrl+Alt+P belongs to mnuWindows, the first item that carries it; this item only shows it.
    image = IconList::Print;
    mnuPrint = item(mnuEdit, "mnuPrint", "印刷(&P)\tCtrl+Alt+P", none, 1);
    mnuEdit->addSeparator();
    image = IconList::Option;
    mnuOption = item(mnuEdit, "mnuOption", "ｵﾌﾟｼｮﾝ(&O)", QKeySequence(Qt::CTRL | Qt::Key_O), 0);

    menu(mnuSearch, "mnuSearch", "検索(&S)");
    image = IconList::Find;
    mnuFind = item(mnuSearch, "mnuFind", "ﾘｽﾄ内検索(&F)", QKeySequence(Qt::CTRL | Qt::Key_F), 1);
    image = IconList::FindPrev;
    mnuFindB = item(mnuSearch, "mnuFindB", "前を検索 (&B)", QKeySequence(Qt::CTRL | Qt::Key_B), 1);
    image = IconList::FindNext;
    mnuFindN = item(mnuSearch, "mnuFindN", "次を検索(&N)", QKeySequence(Qt::CTRL | Qt::Key_N), 1);
    image = IconList::Buffer;
    mnuBuffer =
        item(mnuSearch, "mnuBuffer", "検索文字列ﾊﾞｯﾌｧ(&R)", QKeySequence(Qt::CTRL | Qt::Key_E), 1);

    menu(mnuClipBoard, "mnuClipBoard", "ﾌｧﾝｸｼｮﾝ(&F)");
    image = IconList::Copy;
    mnuCopyLogin =
        item(mnuClipBoard, "mnuCopyLogin", "ﾛｸﾞｲﾝ名をｺﾋﾟｰ(&L)", QKeySequence(Qt::Key_F1), 0);
    image = IconList::Copy;
    mnuCopyPassword =
        item(mnuClipBoard, "mnuCopyPassword", "ﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ(&P)", QKeySequence(Qt::Key_F2), 0);
    image = IconList::Copy;
    mnuCopyMail =
        item(mnuClipBoard, "mnuCopyMail", "ﾒｰﾙｱﾄﾞﾚｽをｺﾋﾟｰ(&M)", QKeySequence(Qt::Key_F4), 0);
    image = IconList::Copy;
    mnuCopyURL = item(mnuClipBoard, "mnuCopyURL", "URLをｺﾋﾟｰ(&U)", QKeySequence(Qt::Key_F6), 0);
    mnuClipBoard->addSeparator();
    image = IconList::Jump;
    mnuJump = item(mnuClipBoard, "mnuJump", "ｻｲﾄへｼﾞｬﾝﾌﾟ(&J)", QKeySequence(Qt::Key_F3), 0);
    mnuClipBoard->addSeparator();
    image = IconList::Help;
    mnuAppHelp = item(mnuClipBoard, "mnuAppHelp", "ﾍﾙﾌﾟ(&H)", QKeySequence(Qt::Key_F5), 0);

    // The last title of the menu bar is a command itself.
    mnuHelp = menuBar()->addAction(QStringLiteral("ｿﾌﾄについて(&W)"));
    mnuHelp->setObjectName(QStringLiteral("mnuHelp"));
}

void TMain::createToolBars() {
    QWidget* client = centralWidget();
    tlbMain = make<QToolBar>(client, "tlbMain");
    tlbMain->setMovable(false);
    tlbMain->setStyleSheet(kFlatBar);
    tlbMain->setIconSize(QSize(16, 16));
    // The bar is a plain child of the client with its own geometry, so its place does not depend
    // on QMainWindow's tool-bar areas.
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
        // Without focus the tool buttons stay out of the tab order, and clicking one leaves the
        // focus where it was, normally in the list.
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
    // The bottom bar fills the client from 446 down to its height of 468, which is 22 pixels.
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

void TMain::createListAndDetail() {
    QWidget* client = centralWidget();

    std::tie(Image1, Label1) =
        makeTab(client, "Image1", "Label1", "ﾃﾞｰﾀ", "一括ﾘｽﾄを公開します。", QRect(8, 50, 52, 20));
    shpData = make<QFrame>(client, "shpData");
    shpData->setFrameShape(QFrame::Box);

    // The model is given EntryList and, through setRows, the list of line indexes to show. Each
    // row maps back to its line through lineOf.
    lsvDataModel = new EntryListModel(EntryList, this);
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
    // Rows are a fixed two pixels taller than the font. Fixed mode keeps the view from sizing each
    // row to its contents.
    lsvData->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 2);
    lsvData->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Only column 0, the title, gets a width of 200. A width of 0 for the others works only
    // because the minimum section size was set to 0 above.
    for (int column = 0; column < FieldCount; ++column)
        lsvData->setColumnWidth(column, column == 0 ? 200 : 0);
    // The selection stays visible while the list does not have the focus.
    QPalette palette = lsvData->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    lsvData->setPalette(palette);
    // Four signals lead to the same refresh of the detail panel. They are a new selection, a moved
    // current row, a change in the shown data (an entry edited in place), and a click on the row
    // already selected, which changes neither the selection nor the current row.
    connect(lsvData->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TMain::lsvDataClick);
    connect(lsvData->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TMain::lsvDataClick);
    connect(lsvDataModel, &QAbstractItemModel::dataChanged, this, &TMain::lsvDataClick);
    connect(lsvData, &QAbstractItemView::clicked, this, &TMain::lsvDataClick);

    std::tie(imgGenre, lblGenre) = makeTab(client, "imgGenre", "lblGenre", "ｼﾞｬﾝﾙ",
                                           "ｼﾞｬﾝﾙで絞り込む事ができます。", QRect(8, 0, 52, 20));
    // The genre tab is the one command without a menu item: Tab reaches it, Space acts.
    lblGenre->setFocusPolicy(Qt::TabFocus);
    lblGenre->setStyleSheet(
        QStringLiteral("ClickLabel { %1 } ClickLabel:focus { text-decoration: underline; }")
            .arg(FormStyle::whiteText));
    cmbGenre = make<QComboBox>(client, "cmbGenre");
    // When shown, the selector sits beside the genre tab, two pixels above the tab image's place.
    cmbGenre->setGeometry(64, kSelectorShown.imageTop - 2, 154, 22);
    cmbGenre->setMaxVisibleItems(20);
    cmbGenre->installEventFilter(this);
    connect(cmbGenre, &QComboBox::activated, this, &TMain::cmbGenreChange);
    // The selector starts hidden, so the list starts at its taller size.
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
    // Each field takes 62 pixels: caption at the top, box 20 below, and a copy tab one pixel lower
    // beside the box. The tops run 4, 66, 128, 190, 252 and 314.
    for (const Row& row : rows) {
        FormStyle::fieldLabel(pnlDetail, row.caption, QRect(4, top, 80, 18));
        QLineEdit* box = make<QLineEdit>(pnlDetail, row.boxName);
        box->setReadOnly(true);
        box->setGeometry(4, top + 20, 236, 22);
        // eventFilter swallows typed characters sent to these boxes and to cmbGenre.
        box->installEventFilter(this);
        *row.box = box;
        // Only the login, password, web and mail fields get a copy or jump tab; the title and
        // genre rows have none.
        if (row.copyLabel)
            std::tie(*row.copyImage, *row.copyLabel) =
                makeTab(pnlDetail, row.imageName, row.labelName, row.copyCaption, row.hint,
                        QRect(246, top + 21, 56, 20));
        top += 62;
    }
    FormStyle::maskWithAsterisks(txtPassword);
    keepOutOfPrimarySelection(txtPassword); // shown in clear on demand

    popData = new QMenu(this);
    popData->setObjectName(QStringLiteral("popData"));
    popNew = popData->addAction(QStringLiteral("ﾃﾞｰﾀの新規作成(&N)"));
    popNew->setObjectName(QStringLiteral("popNew"));
    popChange = popData->addAction(QString());
    popChange->setObjectName(QStringLiteral("popChange"));
    popDelete = popData->addAction(QString());
    popDelete->setObjectName(QStringLiteral("popDelete"));
    lsvData->setContextMenuPolicy(Qt::CustomContextMenu);
    // The change and delete items carry the selected entry's title and are hidden when nothing is
    // selected. The new-entry item is always there.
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

void TMain::connectCommands() {
    // One handler serves a menu item, tool-bar buttons and clickable labels alike.
    const auto on = [this](auto* sender, void (TMain::*handler)()) {
        using Sender = std::remove_pointer_t<decltype(sender)>;
        // The connection is chosen at compile time from the sender's type, so each kind of sender
        // uses its own click signal. Any sender that is not a QAction or a ClickLabel has to be a
        // QAbstractButton.
        if constexpr (std::is_same_v<Sender, QAction>)
            connect(sender, &QAction::triggered, this, handler);
        else if constexpr (std::is_same_v<Sender, ClickLabel>)
            connect(sender, &ClickLabel::clicked, this, handler);
        else
            connect(sender, &QAbstractButton::clicked, this, handler);
    };
    on(mnuDataInitialize, &TMain::mnuDataInitializeClick);
    on(mnuReadCSV, &TMain::mnuReadCSVClick);
    on(mnuWriteCSV, &TMain::mnuWriteCSVClick);
    on(mnuWindows, &TMain::mnuWindowsClick);
    // Exit goes through close(), so closeEvent and FormClose ask about unsaved changes exactly as
    // the window's close button does.
    connect(mnuExit, &QAction::triggered, this, &QWidget::close);
    on(mnuDelete, &TMain::mnuDeleteClick);
    on(btnDelete, &TMain::mnuDeleteClick);
    on(popDelete, &TMain::mnuDeleteClick);
    on(mnuKill, &TMain::mnuKillClick);
    on(mnuUp, &TMain::mnuUpClick);
    on(btnUp, &TMain::mnuUpClick);
    on(mnuDown, &TMain::mnuDownClick);
    on(btnDown, &TMain::mnuDownClick);
    on(mnuViewPW, &TMain::mnuViewPWClick);
    connect(tmrViewPW, &QTimer::timeout, this, &TMain::tmrViewPWTimer);
    connect(tmrClipboardClear, &QTimer::timeout, this, &TMain::tmrClipboardClearTimer);
    connect(tmrIdleLock, &QTimer::timeout, this, &TMain::tmrIdleLockTimer);
    on(mnuOption, &TMain::mnuOptionClick);
    on(mnuDefaultIN, &TMain::mnuDefaultINClick);
    on(mnuAdd, &TMain::mnuAddClick);
    on(btnAdd, &TMain::mnuAddClick);
    on(popNew, &TMain::mnuAddClick);
    on(mnuChange, &TMain::mnuChangeClick);
    on(btnChange, &TMain::mnuChangeClick);
    on(popChange, &TMain::mnuChangeClick);
    on(btnDefault, &TMain::mnuDefaultINClick);
    on(btnOption, &TMain::mnuOptionClick);
    on(mnuFind, &TMain::mnuFindClick);
    on(mnuFindN, &TMain::mnuFindNClick);
    on(mnuFindB, &TMain::mnuFindBClick);
    on(mnuBuffer, &TMain::mnuBufferClick);
    on(mnuCopyLogin, &TMain::mnuCopyLoginClick);
    on(btnF1, &TMain::mnuCopyLoginClick);
    on(lblCopyLogin, &TMain::mnuCopyLoginClick);
    on(imgCopyLogin, &TMain::mnuCopyLoginClick);
    on(mnuCopyPassword, &TMain::mnuCopyPasswordClick);
    on(btnF2, &TMain::mnuCopyPasswordClick);
    on(lblCopyPassword, &TMain::mnuCopyPasswordClick);
    on(imgCopyPassword, &TMain::mnuCopyPasswordClick);
    on(mnuCopyMail, &TMain::mnuCopyMailClick);
    on(btnF4, &TMain::mnuCopyMailClick);
    on(lblCopyMail, &TMain::mnuCopyMailClick);
    on(imgCopyMail, &TMain::mnuCopyMailClick);
    on(mnuCopyURL, &TMain::mnuCopyURLClick);
    on(mnuJump, &TMain::mnuJumpClick);
    on(btnF3, &TMain::mnuJumpClick);
    on(lblJump, &TMain::mnuJumpClick);
    on(imgJump, &TMain::mnuJumpClick);
    on(mnuAppHelp, &TMain::btnHelpClick);
    on(btnHelp, &TMain::btnHelpClick);
    on(btnlock, &TMain::btnlockClick);
    on(imgGenre, &TMain::lblGenreClick);
    on(mnuHelp, &TMain::mnuHelpClick);
    on(btnF5, &TMain::mnuHelpClick);
    on(mnuList, &TMain::mnuListClick);
    on(btnList, &TMain::mnuListClick);
    on(Label1, &TMain::mnuListClick);
    on(Image1, &TMain::mnuListClick);
    on(mnuPrint, &TMain::mnuListClick);
    on(lblGenre, &TMain::lblGenreClick);
    // A double click anywhere in the list, on a row or not (see eventFilter).
    lsvData->viewport()->installEventFilter(this);
}

void TMain::FormCreate() {
    // The all-genres entry is offered first, so it is the first choice and cmbGenre's item 0.
    // LoadData later adds to the combo only the choices past its count, which keeps the two lists
    // in the same order.
    genreChoices_.offer(allGenres());
    cmbGenre->addItem(toQString(allGenres()), QByteArray::fromStdString(allGenres()));
    AppDir = host.AppDir;
    // If the folder cannot be locked, or another copy holds it, Terminated is already set and
    // nothing further is read or written.
    if (!takeDataFolder()) return;
    // Called only once this copy holds the folder lock.
    removeLeftovers(AppDir);
    lsvData->setFocus();

    // The window's place and the stay-on-top choice; the window stays centred when the file
    // holds no place.
    isp = new TIniSaveProps(this);
    isp->setObjectName(QStringLiteral("isp"));
    isp->AutoLoad = false;
    // Loading and saving are both done by hand: LoadProps just below and SaveProps in FormClose.
    isp->setAutoSave(false);
    isp->Props.add(mnuWindows, QStringLiteral("Checked"));
    isp->Props.add(this, QStringLiteral("Top"));
    isp->Props.add(this, QStringLiteral("Left"));
    isp->FileName = dataPath(AppDir, "setting.ini");
    try {
        isp->LoadProps();
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    // A place on no screen (one unplugged since) would leave the window out of reach.
    if (!QGuiApplication::screenAt(geometry().center())) centreOnScreen();
    DataModified = false;
    // Loading sets the menu item's check mark without triggering it, so the flag is applied to the
    // window here.
    applyStayOnTop();

    const std::filesystem::path file = dataPath(AppDir, "data.vx");
    // Taken before reading: a change while it is read makes the save ask.
    try {
        dataFileStamp_ = stampOf(file);
    } catch (const std::exception& e) {
        endStart(e.what());
        return;
    }
    // No data file means this is the first start. The password dialog is shown and the method
    // returns without setting StartupList and without calling LoadData, so the list starts empty.
    if (!dataFileStamp_.exists) {
        host.dialogs.notice(this, QStringLiteral("初回起動時です。パスワードの設定を行います。"));
        TPasswordChange dialog(host, *this, this);
        host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral(
                "尚、「旧パスワード」の所は空白にし、「新パスワード」と「確認用パスワード」のみを"
                "記入して下さい！ここで設定したパスワードが次回起動時に必要となります。"
                "不必要ならそのまま「OK」を押して下さい。"),
            Dialogs::Ok);
        host.dialogs.showModal(dialog);
        return;
    }
    std::string text;
    try {
        text = LoadStringFromFile(file);
    } catch (const std::exception& e) {
        endStart(e.what());
        return;
    }
    // A sealed file is opened through the login before its text is parsed. Any other file is
    // unscrambled in place with DataFileKey and parsed, and its login, if a password is set, comes
    // after.
    const bool sealedFile = sealed::isSealed(text);
    if (sealedFile) {
        if (!openSealedText(file, text)) return;
    } else {
        MyXorPassInPlace(text, DataFileKey);
    }
    try {
        takeDataText(std::move(text), file, *this);
    } catch (const std::exception& e) {
        endStart(e.what());
        return;
    }
    // fileSealed_ records how the file on disk is stored, and DataFileSealed records what the next
    // save should do. saveDataFile compares the two.
    DataFileSealed = fileSealed_ = sealedFile;
    // Opening a sealed file already needed the password, so it gets no second login. An unsealed
    // file with no master password opens without any.
    if (!sealedFile && !MasterPassword.empty()) {
        TLogin login(host, *this, this);
        if (host.dialogs.showModal(login) != QDialog::Accepted) {
            // Exit: the program ends at once; nothing is saved and nothing is touched.
            Terminated = true;
            return;
        }
    }
    // This is the copy that mnuDataInitializeClick restores.
    StartupList = EntryList;
    LoadData({});
}

bool TMain::takeDataFolder() {
    try {
        // The constructor throws when the lock cannot be tried at all; held() is false when
        // another copy already holds it.
        folderLock_ = std::make_unique<FolderLock>(AppDir / "data");
    } catch (const std::exception& e) {
        endStart(e.what());
        return false;
    }
    if (folderLock_->held()) return true;
    // The other copy's data, exchange files and settings stay exactly as they are.
    host.dialogs.notice(this, QStringLiteral("Vaultrix はこのデータフォルダで既に起動しています。"
                                             "起動しているウィンドウをお使い下さい。\r\n%1")
                                  .arg(QString::fromStdString(displayPath(AppDir / "data"))));
    Terminated = true;
    return false;
}

void TMain::endStart(const std::string& message) {
    // The program ends without writing anything, so the file stays for the user to recover.
    host.dialogs.error(this, QString::fromUtf8(message));
    Terminated = true;
}

bool TMain::openSealedText(const std::filesystem::path& file, std::string& text) {
    // Nothing of it is read before the password: the login opens it, each try costing the
    // key derivation, and a wrong password is told as any wrong password.
    try {
        sealed::checkHeader(text);
    } catch (const sealed::Damaged& e) {
        endStart(displayPath(file) + ": " + e.what());
        return false;
    }
    std::string plain, problem;
    TLogin login(host, *this, this);
    // Runs at each press of OK. A wrong password returns false and the login shows its notice. An
    // exception ends the login as if the password were right, and problem carries it to the
    // caller. Both paths restore the cursor before returning.
    login.Accepts = [&](const std::string& typed) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        bool opened = false;
        try {
            opened = sealed::open(text, typed, plain);
        } catch (const std::exception& e) {
            problem = e.what();
            opened = true; // ends the login; the problem is told below
        }
        QApplication::restoreOverrideCursor();
        return opened;
    };
    if (host.dialogs.showModal(login) != QDialog::Accepted) {
        Terminated = true; // Exit: nothing is touched
        return false;
    }
    if (!problem.empty()) {
        endStart(displayPath(file) + ": " + problem);
        return false;
    }
    // Reached only when open returned true without throwing, so plain holds the opened text.
    text = std::move(plain);
    return true;
}

void TMain::mnuWindowsClick() {
    applyStayOnTop(); // the menu item has flipped its check mark already
}

void TMain::centreOnScreen() {
    // Centres on the screen the window is on. Without a screen the window stays where it is.
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

void TMain::applyStayOnTop() {
    const bool onTop = mnuWindows->isChecked();
    // When the flag already matches, nothing changes, so a load or a click that changes nothing
    // does not hide and show the window again.
    if (onTop == bool(windowFlags() & Qt::WindowStaysOnTopHint)) return;
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown) show(); // changing the flags hides a window
}

void TMain::closeEvent(QCloseEvent* event) {
    FormClose(event);
}

void TMain::FormClose(QCloseEvent* event) {
    bool close = true;
    // Yes saves first, and a failed save keeps the window open, skipping the clipboard and
    // settings steps. No closes without saving. Cancel keeps the window open but still runs the
    // clipboard and settings steps below.
    if (DataModified) {
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Information,
            QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                           "セーブせずに終了しますので気を付けて下さい。"),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) {
            close = false;
        } else if (answer == Dialogs::Yes && !saveDataFile()) {
            event->ignore();
            return;
        }
    }
    // With the free-on-exit option the clipboard is emptied whatever the answer was. Without it,
    // only a pending timed clearing runs, and only when the window really closes.
    if (Option && Option->chkClipboardFree->isChecked()) host.clipboard.setText(QString());
    // A clearing still pending cannot wait for its time once the program ends.
    else if (close && tmrClipboardClear->isActive())
        tmrClipboardClearTimer();
    try {
        // The settings are written on every close attempt, including one the user cancelled, and a
        // failure here does not keep the window open.
        isp->SaveProps();
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
    }
    if (close) {
        host.help.close();
        event->accept();
    } else
        event->ignore();
}

bool TMain::saveDataFile() {
    if (fileSealed_ && !DataFileSealed) {
        // The user turned the encryption off: once more, since everything is then readable.
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙの暗号化を解除して保存します。ﾊﾟｽﾜｰﾄﾞなどはすべて暗号化され"
                           "ずに書き込まれ、ﾌｧｲﾙを読める人は誰でも読めるようになります。\r\n\r\n"
                           "「はい」: 暗号化を解除して保存します。\r\n"
                           "「いいえ」: 暗号化したまま保存します。\r\n"
                           "「キャンセル」: 終了を取り消します。"),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) return false;
        // No keeps the encryption: DataFileSealed is set again, so the file is written sealed and
        // later saves do not ask.
        if (answer == Dialogs::No) DataFileSealed = true;
    }
    const std::filesystem::path file = dataPath(AppDir, "data.vx");
    std::filesystem::path target = file;
    FileStamp now;
    try {
        // Compared with the stamp taken at start-up or at the last save into this file. If the
        // stamp cannot be read, the save is given up.
        now = stampOf(file);
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return false;
    }
    if (now != dataFileStamp_) {
        // Replaced or rewritten since it was read (a sync tool, a copy): never overwritten
        // without the user's word.
        const Dialogs::Button answer = host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral("データファイル「%1」は、起動した後に他のプログラムによって変更"
                           "されています。このまま上書きすると、その変更は失われます。\r\n\r\n"
                           "「はい」: 上書きして終了します。\r\n"
                           "「いいえ」: 別のファイルに保存して終了します。\r\n"
                           "「キャンセル」: 終了を取り消します。")
                .arg(QString::fromStdString(displayPath(file))),
            Dialogs::Yes | Dialogs::No | Dialogs::Cancel);
        if (answer == Dialogs::Cancel) return false;
        if (answer == Dialogs::No) {
            const QString name = host.dialogs.saveFileName(
                this, {QStringLiteral("データの保存先"),
                       QStringLiteral("ﾃﾞｰﾀﾌｧｲﾙ (*.vx);;すべてのﾌｧｲﾙ (*)"), QStringLiteral("vx"),
                       QString::fromStdString(displayPath(AppDir / "data"))});
            if (name.isEmpty()) return false;
            // encodeName gives the name in the file system's own encoding.
            target = QFile::encodeName(name).toStdString();
        }
    }
    try {
        writeDataFile(target, *this, sealsDataFile() ? Sealing::Sealed : Sealing::Scrambled);
    } catch (const std::exception& e) {
        // Nothing changed and the previous file is intact: the user can try again.
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return false;
    }
    // Only a save into the data file itself updates the stamp and the sealed state. After a save
    // to another file the data file still differs from its stamp, so the next save asks again.
    if (target == file) {
        fileSealed_ = sealsDataFile();
        try {
            dataFileStamp_ = stampOf(file);
        } catch (const std::exception&) {
            dataFileStamp_ = {}; // cannot tell: a later save asks
        }
    } else
        host.dialogs.notice(this, QStringLiteral("「%1」に保存しました。")
                                      .arg(QString::fromStdString(displayPath(target))));
    return true;
}

// Rebuilds the rows shown for one genre (empty for all), with updates turned off so the view
// repaints once. rebuildRows may add to genreChoices_ the genres it meets. Only those past
// cmbGenre's count are added to the combo, so both lists keep the same order. Returns the number
// of rows shown.
int TMain::LoadData(std::string_view genre) {
    lsvData->setUpdatesEnabled(false);
    std::vector<std::size_t> rows = rebuildRows(*this, genre, genreChoices_);
    const int count = static_cast<int>(rows.size());
    lsvDataModel->setRows(std::move(rows));
    for (std::size_t i = static_cast<std::size_t>(cmbGenre->count()); i < genreChoices_.size(); ++i)
        cmbGenre->addItem(toQString(genreChoices_[i]), QByteArray::fromStdString(genreChoices_[i]));
    // An empty genre leaves the selector with no current item. A genre that findData cannot find
    // gives -1, which also clears it.
    cmbGenre->setCurrentIndex(
        genre.empty()
            ? -1
            : cmbGenre->findData(QByteArray(genre.data(), static_cast<qsizetype>(genre.size()))));
    lsvData->setUpdatesEnabled(true);
    return count;
}

// Shows the selected entry in the detail boxes. With nothing selected the boxes keep what they
// last showed.
void TMain::lsvDataClick() {
    const int row = selectedRow();
    if (row < 0) return;
    const EntryFields f = splitEntryView(EntryList[lineOfRow(row)]);
    txtTitle->setText(toQString(f[FieldTitle]));
    txtLogin->setText(toQString(f[FieldLogin]));
    txtPassword->setText(toQString(f[FieldPassword]));
    txtWeb->setText(toQString(f[FieldWeb]));
    txtMail->setText(toQString(f[FieldMail]));
    txtGenre->setText(toQString(f[FieldGenre]));
    // The caret goes back to the start so that a long value shows its beginning.
    for (QLineEdit* box : {txtTitle, txtLogin, txtPassword, txtWeb, txtMail, txtGenre})
        box->setCursorPosition(0);
    // With the copy option, every selection change, including one made with the arrow keys, puts
    // the password on the clipboard as secret text and starts the clearing countdown.
    if (Option && Option->chkCopyPW->isChecked()) setClipboard(txtPassword->text(), true);
}

void TMain::cmbGenreChange() {
    // currentData holds the genre's bytes as stored with addItem, not the shown text.
    LoadData(cmbGenre->currentData().toByteArray().toStdString());
    lsvDataClick();
}

void TMain::setGenreSelectorShown(bool shown) {
    const ListGeometry& g = shown ? kSelectorShown : kSelectorHidden;
    shpData->setGeometry(4, kFrameTop, 214, g.frameHeight);
    lsvData->setGeometry(8, kListTop, 206, g.listHeight);
    imgGenre->move(8, g.imageTop);
    lblGenre->move(8, g.labelTop);
    cmbGenre->setVisible(shown);
}

void TMain::lblGenreClick() {
    // The tab toggles the selector. Showing it also gives it the focus so the keyboard can pick a
    // genre at once.
    const bool show = cmbGenre->isHidden();
    setGenreSelectorShown(show);
    if (show) cmbGenre->setFocus();
}

int TMain::selectedRow() const {
    const QModelIndexList rows = lsvData->selectionModel()->selectedRows();
    // In single-selection mode at most one row is selected; -1 means none.
    return rows.isEmpty() ? -1 : rows.constFirst().row();
}

void TMain::selectRow(int row) {
    QItemSelectionModel* selection = lsvData->selectionModel();
    // Any row out of range, -1 included, clears the selection.
    if (row < 0 || row >= rowCount()) {
        selection->clear();
        return;
    }
    const QModelIndex index = lsvDataModel->index(row, 0);
    // Makes the row current and selects the whole of it. Both signals then reach lsvDataClick and
    // refresh the detail.
    selection->setCurrentIndex(index,
                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

int TMain::rowCount() const {
    return lsvDataModel->rowCount();
}

std::size_t TMain::lineOfRow(int row) const {
    return lsvDataModel->lineOf(row);
}

void TMain::ListViewExchange(int a, int b, int s) {
    EntryList.swapLines(lineOfRow(a), lineOfRow(b));
    lsvDataModel->rowsChanged(a, b);
    selectRow(s);
    DataModified = true;
}

void TMain::mnuUpClick() {
    const int row = selectedRow();
    // Row 0 has nothing above it, and -1 means no selection.
    if (row > 0) ListViewExchange(row, row - 1, row - 1);
}

void TMain::mnuDownClick() {
    const int row = selectedRow();
    // The last row has nothing below it.
    if (row >= 0 && row < rowCount() - 1) ListViewExchange(row, row + 1, row + 1);
}

void TMain::Enabler(bool unlocked) {
    unlocked_ = unlocked;
    // Under a lock that only the password opens, nothing but help and exit is left.
    const auto leftLocked = [&](const QAction* action) {
        // Under a guarded lock only Exit and the help item stay enabled. Under a plain lock every
        // item tagged 0 stays enabled: stay on top, exit, options, the copy, jump and help items.
        // mnuHelp sits on the bar, not in these menus, and is never changed here.
        return guarded_ ? action == mnuExit || action == mnuAppHelp
                        : action->property("Tag").toInt() == 0;
    };
    for (QMenu* menu : {mnuFile, mnuEdit, mnuSearch, mnuClipBoard})
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) action->setEnabled(unlocked || leftLocked(action));
}

void TMain::mnuOptionClick() {
    if (Option) host.dialogs.showModal(*Option); // shown and hidden, never destroyed
}

void TMain::mnuAddClick() {
    openEntryDialog(false);
}

void TMain::mnuChangeClick() {
    openEntryDialog(true);
}

void TMain::lsvDataDblClick() {
    // With no row selected this adds an entry; otherwise it changes the selected one, wherever on
    // the viewport the double click fell.
    openEntryDialog(selectedRow() >= 0);
}

void TMain::openEntryDialog(bool change) {
    TAddItem dialog(host, *this, this);
    if (change) {
        const int row = selectedRow();
        // Change with nothing selected opens no dialog.
        if (row < 0) {
            host.dialogs.notice(this, QStringLiteral("リスト内が選択されていません。"));
            return;
        }
        const Entry entry = SplitEntry(EntryList[lineOfRow(row)]);
        dialog.ChangeMode = true;
        dialog.changeRow = row;
        dialog.setWindowTitle(QStringLiteral("「%1」の変更").arg(toQString(entry[FieldTitle])));
        dialog.setEntry(entry);
        dialog.btnAdd->setText(QStringLiteral("変更(&Y)"));
        // In change mode only one entry is edited, so the add-next button is hidden.
        dialog.btnAddNext->hide();
    } else {
        dialog.setWindowTitle(QStringLiteral("項目の追加"));
        // With the auto-password option a new entry's dialog opens with a generated password
        // already in it.
        if (Option && Option->chkAutoPW->isChecked()) {
            dialog.autoPassword->AutoPWMode = AutoPassword::Once;
            dialog.autoPassword->RandOut();
        }
    }
    host.dialogs.showModal(dialog);
}

void TMain::appendEntryLine(std::string line) {
    EntryList.push_back(std::move(line));
    // The model gets the index of the new last line of EntryList.
    lsvDataModel->appendRow(EntryList.size() - 1);
}

void TMain::setEntryLine(int row, std::string line) {
    // The row is mapped to its line first, so under a genre filter the right entry is replaced.
    EntryList.set(lineOfRow(row), std::move(line));
    lsvDataModel->rowsChanged(row, row);
}

void TMain::addGenreChoice(const std::string& genre) {
    // GenreList decides first. A genre it takes is then offered to genreChoices_, and the combo
    // gets an item only when that offer returns true, so the same genre is not added twice.
    if (!GenreList().offerEvenEmpty(genre)) return;
    if (genreChoices_.offer(genre))
        cmbGenre->addItem(toQString(genre), QByteArray::fromStdString(genre));
}

void TMain::mnuDefaultINClick() {
    // DefaultsList is filled from DataHeader only while the dialog is open. The inner block
    // destroys the dialog before the list is cleared.
    DefaultsList = ParseDef(DataHeader);
    {
        TDefault dialog(host, *this, this);
        // With fewer than four values the dialog keeps its own initial fields.
        if (DefaultsList.size() >= 4) dialog.setFields(DefaultsList);
        host.dialogs.showModal(dialog);
    }
    DefaultsList.clear();
}

void TMain::mnuListClick() {
    if (EntryList.empty()) {
        host.dialogs.notice(this, QStringLiteral("1件も登録されておりません。"));
        return;
    }
    // Fills the table editor and shows it modally. Row 0 holds the headers and entry k goes in row
    // k + 1, so 5 entries make a grid of 6 rows.
    TAllEdit editor(host, *this, this);
    TXlsStringGrid& grid = *editor.XlsStringGrid1;
    StringGrid& cells = grid.Cells;
    cells.setColCount(FieldCount);
    cells.setRowCount(static_cast<int>(EntryList.size()) + 1);
    cells.setFixedRows(1);

    // The columns shown follow the options "chkList1" to "chkList7" (all when there are none);
    // their captions become the headers.
    std::array<bool, FieldCount> shown{};
    std::array<QString, FieldCount> captions;
    // The title column is always shown.
    shown[0] = true;
    for (int k = 1; k < FieldCount; ++k) {
        const auto* box =
            Option ? Option->findChild<QCheckBox*>(QStringLiteral("chkList%1").arg(k)) : nullptr;
        // A missing option box counts as shown, with an empty caption.
        shown[static_cast<std::size_t>(k)] = !box || box->isChecked();
        captions[static_cast<std::size_t>(k)] = box ? box->text() : QString();
        if (!shown[static_cast<std::size_t>(k)])
            editor.findChild<QAction*>(QStringLiteral("Col%1").arg(k))->setVisible(false);
    }

    // The entries reach the grid in its CSV form, every value kept as it is, in memory only.
    grid.putCommaText(entryExchangeText(EntryList));
    tagEntryRows(cells);

    cells.setCell(0, 0, cp932::fromUtf8("登録名"));
    // Columns are deleted from the last one back, so each deletion leaves the indexes still to
    // come unchanged. With columns 2 and 5 hidden, column 5 goes first, then column 2.
    for (int k = FieldCount - 1; k >= 1; --k)
        if (!shown[static_cast<std::size_t>(k)]) DeleteCol(grid, k);
    // Adding and deleting rows is offered only when every column is still in the grid.
    if (cells.ColCount() == FieldCount) {
        editor.btnLineAdd->setEnabled(true);
        editor.btnLineDelete->setEnabled(true);
    }
    // col counts only the columns left in the grid, starting at 1 after the title.
    int col = 1;
    for (int k = 1; k < FieldCount; ++k) {
        if (!editor.Col[static_cast<std::size_t>(k)]->isVisible()) continue;
        const QString header =
            QLatin1Char(' ') + captions[static_cast<std::size_t>(k)] + QLatin1Char(' ');
        // Each header is padded with a space on each side. A caption with no ANSI form becomes an
        // empty header.
        cells.setCell(col++, 0, toAnsi(header).value_or(""));
    }
    // The editor starts unsorted, with ptn00 chosen, and its column widths are adjusted before it
    // is shown.
    editor.sort = SortState();
    editor.ptn00->setChecked(true);
    grid.refresh();
    editor.WidthAdjust3Click();
    editor.XlsStringGrid1Click();
    host.dialogs.showModal(editor);
}

void TMain::DeleteCol(TXlsStringGrid& grid, int col) {
    grid.Cells.deleteColumnOfData(col);
}

void TMain::mnuHelpClick() {
    TAbout about(host, *this, this);
    host.dialogs.showModal(about);
}

QString TMain::SplitDigit(const QString& digits) {
    // The text passes to ::SplitDigit and back through std::string in UTF-8.
    return QString::fromStdString(::SplitDigit(digits.toStdString()));
}

void TMain::btnHelpClick() {
    Helper(1);
}

void TMain::Helper(int topic) {
    // Looked up at every call: the file may come or go while the program runs.
    const std::filesystem::path file = findProgramFile(host.ProgramDir, "vrix.html");
    if (!file.empty())
        host.help.showTopic(file, topic);
    else
        host.dialogs.notice(this, QStringLiteral("ヘルプファイル『vrix.html』が見つかりません。"));
}

bool TMain::txtTitleKeyPress(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    // Typed characters only: keys without text (caret movement, shortcuts) pass.
    return !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Qt::ControlModifier);
}

bool TMain::eventFilter(QObject* watched, QEvent* event) {
    // The double click is taken so that the view does not handle it as well.
    if (watched == lsvData->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        lsvDataDblClick();
        return true;
    }
    // On cmbGenre this also stops typed letters from jumping to a genre that starts with them.
    if ((watched == cmbGenre || qobject_cast<QLineEdit*>(watched)) &&
        txtTitleKeyPress(watched, event))
        return true;
    return QMainWindow::eventFilter(watched, event);
}

// ------------------------------------------------------------------ commands

void TMain::setClipboard(const QString& text, bool secret) {
    host.clipboard.setText(text, secret);
    // With no options dialog, or 0 seconds, the text simply stays. A clearing started earlier
    // still runs, but it finds this newer text and leaves it alone.
    const int seconds = Option ? Option->updClipboardClear->value() : 0;
    if (seconds <= 0) return;
    copied_ = text;
    // Each copy restarts the countdown. With 30 seconds set, copies at 0 s and at 20 s clear the
    // clipboard at 50 s, and only if it still holds the second text.
    tmrClipboardClear->start(seconds * 1000);
}

void TMain::tmrClipboardClearTimer() {
    tmrClipboardClear->stop();
    // Something copied since, in this program or another, is the user's: left alone.
    if (host.clipboard.text() == copied_) host.clipboard.setText(QString());
    copied_.clear();
}

void TMain::copyToClipboard(const QLineEdit* box, bool secret) {
    setClipboard(box->text(), secret);
    // The sound plays only after the copy, and only with its option checked.
    if (Option && Option->chkCopySound->isChecked()) host.sound.play(dataPath(AppDir, "copy.wav"));
}

void TMain::mnuCopyLoginClick() {
    copyToClipboard(txtLogin, false);
}

void TMain::mnuCopyPasswordClick() {
    copyToClipboard(txtPassword, true);
}

void TMain::mnuCopyMailClick() {
    copyToClipboard(txtMail, false);
}

void TMain::mnuCopyURLClick() {
    copyToClipboard(txtWeb, false);
}

void TMain::mnuJumpClick() {
    // An empty address opens nothing.
    if (!txtWeb->text().isEmpty()) host.shell.openWebAddress(txtWeb->text());
}

void TMain::mnuViewPWClick() {
    if (!Option || !Option->chkViewPW->isChecked()) return;
    // QTimer takes updViewPW's value in milliseconds. Pressing again while the password shows
    // restarts the time.
    tmrViewPW->setInterval(Option->updViewPW->value());
    tmrViewPW->start();
    txtPassword->setEchoMode(QLineEdit::Normal);
}

void TMain::tmrViewPWTimer() {
    // The timer is stopped, so it fires once per showing.
    txtPassword->setEchoMode(QLineEdit::Password);
    tmrViewPW->stop();
}

bool TMain::sealsDataFile() const {
    return DataFileSealed;
}

bool TMain::locked() const {
    // The lock has no flag of its own: pnlHide being visible is the lock.
    return pnlHide->isVisible();
}

void TMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    restartIdleLock();
}

void TMain::restartIdleLock() {
    const int minutes = Option ? Option->updIdleLock->value() : 0;
    // Input while locked stops the timer instead of restarting it, and 0 minutes turns the idle
    // lock off. Example: 5 minutes starts a 300000 ms timer.
    if (minutes > 0 && !locked())
        tmrIdleLock->start(minutes * 60 * 1000);
    else
        tmrIdleLock->stop();
}

void TMain::tmrIdleLockTimer() {
    // The windows in front (the table editor, an entry being changed, a message box) are
    // covered with the main window, as they stand, and given back so at unlocking.
    if (!locked()) btnlockClick();
}

void TMain::setGuarded(bool guarded) {
    guarded_ = guarded;
    // btnlock and btnHelp are not in this list, so unlocking and help stay available under a
    // guarded lock.
    for (QToolButton* b : {btnAdd, btnChange, btnDelete, btnUp, btnDown, btnList, btnDefault,
                           btnOption, btnF1, btnF2, btnF3, btnF4})
        b->setEnabled(!guarded);
}

void TMain::btnlockClick() {
    if (!locked()) {
        btnlock->setIcon(IconList::icon(IconList::Locked));
        btnlock->setText(QStringLiteral("ﾛｯｸ"));
        pnlHide->setGeometry(0, kTopBarHeight, kClientWidth, kBottomBarTop - kTopBarHeight);
        pnlHide->show();
        pnlHide->raise();
        // No key may reach what the cover hides: Tab could otherwise take the focus back
        // into the list and the arrow keys move (and with the copy option, copy) unseen.
        setCoveredEnabled(false);
        pnlHide->setFocus();
        tmrIdleLock->stop();
        // The lock is guarded only when an idle lock is set and a master password exists.
        // Unlocking it then asks for the password.
        setGuarded(Option && Option->updIdleLock->value() > 0 && !MasterPassword.empty());
        Enabler(false);
        // The covers' button unlocks through this same method. The locked() check makes a click
        // that comes after unlocking do nothing.
        covers_ = std::make_unique<WindowCovers>(this, [this] {
            if (locked()) btnlockClick();
        });
    } else {
        if (guarded_) {
            // In front of every window, also of one that waits in its own modal loop.
            QWidget* front = QApplication::activeModalWidget();
            TLogin login(host, *this, front ? front : this);
            // A cancelled login leaves everything locked, covers included.
            if (host.dialogs.showModal(login) != QDialog::Accepted) return;
            setGuarded(false);
        }
        btnlock->setIcon(IconList::icon(IconList::Unlocked));
        btnlock->setText(QStringLiteral("ｱﾝﾛｯｸ"));
        pnlHide->hide();
        setCoveredEnabled(true);
        lsvData->setFocus();
        Enabler(true);
        // Dropping the covers gives the other windows back as they stood, after the main window is
        // enabled again.
        covers_.reset();
        restartIdleLock();
    }
}

void TMain::setCoveredEnabled(bool enabled) {
    // Only direct children of the client that overlap pnlHide change. The top bar ends at 40 and
    // the bottom bar starts at 446, so neither overlaps and both keep their state.
    for (QWidget* part : centralWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (part != pnlHide && part->geometry().intersects(pnlHide->geometry()))
            part->setEnabled(enabled);
}

void TMain::showFound(int row) {
    if (row < 0) {
        host.dialogs.notice(this, QStringLiteral("検索結果は見つかりませんでした。"));
        return;
    }
    // Selecting the row also refreshes the detail, and scrollTo brings it into view.
    selectRow(row);
    lsvData->scrollTo(lsvDataModel->index(row, 0));
}

void TMain::mnuFindClick() {
    const auto text =
        host.dialogs.inputBox(this, QStringLiteral("ﾘｽﾄ内検索"),
                              QStringLiteral("検索文字列を記入..."), toQString(SearchBuffer));
    // A cancelled input box leaves the search buffer and the selection unchanged.
    if (!text) return;
    // A character without a CP932 form is in no title.
    const auto bytes = toAnsi(*text);
    if (bytes) SearchBuffer = *bytes;
    // A new search always starts at row 0 and goes forward.
    showFound(bytes ? findTitle(EntryList, lsvDataModel->rows(), SearchBuffer, 0, 1) : -1);
}

void TMain::mnuFindNClick() {
    const int row = selectedRow();
    // With rows but no selection the search starts at row 0 (-1 + 1).
    if (row < 0 && rowCount() == 0) return;
    showFound(findTitle(EntryList, lsvDataModel->rows(), SearchBuffer, row + 1, 1));
}

void TMain::mnuFindBClick() {
    const int row = selectedRow();
    // At the first row, or with nothing selected, there is nothing before, and that is told as not
    // found.
    showFound(row <= 0 ? -1
                       : findTitle(EntryList, lsvDataModel->rows(), SearchBuffer, row - 1, -1));
}

void TMain::mnuBufferClick() {
    if (!SearchBuffer.empty())
        host.dialogs.notice(this, QStringLiteral("現在の検索文字列バッファ : ") +
                                      toQString(SearchBuffer));
}

void TMain::mnuDeleteClick() {
    const int row = selectedRow();
    if (row < 0) return;
    const QString title = lsvDataModel->index(row, 0).data().toString();
    if (host.dialogs.message(this, Dialogs::Box::Confirmation,
                             QStringLiteral("『%1』を消してもいいですか？").arg(title),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    // Worked out before the row goes, while rowCount still includes it.
    const bool last = row == rowCount() - 1;
    const std::size_t line = lineOfRow(row);
    // Without a selection the view moves no current row while the row goes, so the detail
    // keeps showing the deleted entry until another is selected.
    selectRow(-1);
    EntryList.erase(line);
    lsvDataModel->removeRowOfErasedLine(row);
    // The next entry takes the place; deleting the first or the last leaves none selected.
    selectRow(row > 0 && !last ? row : -1);
    DataModified = true;
}

void TMain::mnuKillClick() {
    if (host.dialogs.message(
            this, Dialogs::Box::Warning,
            QStringLiteral(
                "データをすべて破棄します。破棄した後に回復するには、終了時に「いいえ」を"
                "選択するか、起動時の状態に戻すかを行って下さい。"),
            Dialogs::Yes | Dialogs::Cancel) == Dialogs::Cancel)
        return;
    // StartupList is kept, so reverting to the start-up state still recovers the entries.
    EntryList.clear();
    clearChoices();
    lsvDataModel->setRows({});
    DataModified = true;
}

void TMain::mnuDataInitializeClick() {
    if (host.dialogs.message(this, Dialogs::Box::Warning,
                             QStringLiteral("データを起動時の状態に戻しますが、よろしいですか？"),
                             Dialogs::Yes | Dialogs::Cancel) == Dialogs::Cancel)
        return;
    // Shows all genres again, whatever filter was on.
    EntryList = StartupList;
    LoadData({});
}

namespace {
std::filesystem::path pathOf(const QString& name) {
    // encodeName gives the name in the file system's own encoding.
    return QFile::encodeName(name).toStdString();
}
} // namespace

QString TMain::SaveDialog1(QWidget* parent) {
    return host.dialogs.saveFileName(
        parent, {QString(),
                 QStringLiteral("CSVファイル（*.csv） (*.csv);;テキストファイル（*.txt） (*.txt)"),
                 QStringLiteral("csv"), QString()});
}

void TMain::mnuWriteCSVClick() {
    const QString name = SaveDialog1(this);
    if (name.isEmpty()) return;
    if (host.dialogs.message(this, Dialogs::Box::Information,
                             QStringLiteral("CSV形式で書き出しますが、よろしいですか？"),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    try {
        // The passwords are in clear: the file is the user's own to read.
        SaveStringToFile(pathOf(name), joinCsvLines(EntryList), FileMode::Secret);
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    host.dialogs.notice(this, QStringLiteral("書き出しが終わりました。"));
}

void TMain::mnuReadCSVClick() {
    const QString name =
        host.dialogs.openFileName(this, {QString(), QStringLiteral("CSVファイル（*.csv） (*.csv)"),
                                         QStringLiteral("csv"), QString()});
    if (name.isEmpty()) return;
    if (host.dialogs.message(this, Dialogs::Box::Information,
                             QStringLiteral("『%1』を読み込みますがよろしいですか？").arg(name),
                             Dialogs::Yes | Dialogs::No) != Dialogs::Yes)
        return;
    EntryLines lines;
    try {
        // If reading or splitting fails, EntryList is left as it was.
        lines = splitCsvLines(LoadStringFromFile(pathOf(name)));
    } catch (const std::exception& e) {
        host.dialogs.error(this, QString::fromUtf8(e.what()));
        return;
    }
    // The file's lines replace the whole list; nothing is merged.
    EntryList = std::move(lines);
    LoadData({});
    DataModified = true;
}
