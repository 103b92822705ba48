/*
 * Builds every command of the main window from static tables. Each kCommands row becomes one
 * QAction, placed in one of the four menus, on the menu bar or nowhere, and written into its
 * member through a pointer-to-member. Each action is recorded in commands_ with its WhileLocked
 * rule and runs its handler only if allowedNow agrees at that moment. The kTopButtons and
 * kBottomButtons rows become tool buttons, and connectCommands wires them, the pop-up items and
 * the clickable labels to those same actions so that they follow the actions' enabled state.
 * createMenus must run before connectCommands, since connectCommands reads the action members that
 * createMenus fills, and every control and timer it wires must already exist.
 */
#include "gui/main/MainWindow.h"

#include "gui/main/MainWindowLayout.h"
#include "gui/widgets/ClickLabel.h"
#include "gui/widgets/FormStyle.h"
#include "gui/widgets/IconList.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QShortcut>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <span>
#include <tuple>

using FormStyle::make;

// Where a command's item goes.
enum class MainWindow::Place { File, Edit, Search, ClipBoard, MenuBar, Nowhere };

// One row of kCommands: member receives the created action, run is called as this->*run when the
// action fires and the lock allows it, and whileLocked goes into commands_ for allowedNow.
struct MainWindow::CommandRow {
    QAction* MainWindow::*member; // nullptr: a separator
    Place place;
    const char* name;
    const char* caption;
    QKeySequence shortcut;
    int image;
    void (MainWindow::*run)();
    WhileLocked whileLocked;
};

// A button of a tool bar: one more way to trigger a command.
struct MainWindow::ButtonRow {
    // member receives the created button, and command names the action member it triggers. That
    // member is read only in connectCommands, after createMenus has set it.
    QToolButton* MainWindow::*member;
    QAction* MainWindow::*command;
    const char* name;
    const char* caption;
    const char* hint;
    int image; // none: a text-only button of the bottom bar
    // Puts a tool-bar separator to the left of this button, which is how the top bar is split into
    // groups.
    bool separatorBefore = false;
};

namespace {

// Marks both a command with no menu icon and a bottom-bar button that shows text only. IconList
// indices are expected to be non-negative.
constexpr int kNoImage = -1;

// Flat bars whose buttons sit side by side, so all of them fit the fixed width.
const QString kFlatBar = QStringLiteral("QToolBar { spacing: 0px; padding: 0px; border: none; }"
                                        " QToolBar::separator { width: 5px; }"
                                        " QToolButton { padding: 1px; margin: 0px; }");

} // namespace

// For a separator row only place is read. createMenus adds the separator to menus[place], so place
// must be File, Edit, Search or ClipBoard.
MainWindow::CommandRow MainWindow::separator(Place place) {
    return CommandRow{nullptr, place, nullptr, nullptr, {}, kNoImage, nullptr, WhileLocked::No};
}

using W = MainWindow::WhileLocked;

// Every command of the window, in the order of the menus: its menu item, caption, key, icon
// and whether it works while locked. Tool-bar buttons and clickable labels trigger these same
// actions.
const MainWindow::CommandRow MainWindow::kCommands[] = {
    {&MainWindow::mnuDataInitialize, Place::File, "mnuDataInitialize", "ﾃﾞｰﾀを起動時に戻す(&R)",
     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_R), IconList::Revert,
     &MainWindow::mnuDataInitializeClick, W::No},
    separator(Place::File),
    {&MainWindow::mnuReadCSV, Place::File, "mnuReadCSV", "CSV からの読み込み(&L)",
     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), IconList::ReadCsv, &MainWindow::mnuReadCSVClick,
     W::No},
    {&MainWindow::mnuWriteCSV, Place::File, "mnuWriteCSV", "CSV 形式での書き出し(&S)",
     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S), IconList::WriteCsv,
     &MainWindow::mnuWriteCSVClick, W::No},
    {&MainWindow::mnuImport,
     Place::File,
     "mnuImport",
     "他のｿﾌﾄからの読み込み(&I)...",
     {},
     IconList::Import,
     &MainWindow::mnuImportClick,
     W::No},
    {&MainWindow::mnuExport,
     Place::File,
     "mnuExport",
     "他のｿﾌﾄ向けの書き出し(&E)...",
     {},
     IconList::Export,
     &MainWindow::mnuExportClick,
     W::No},
    separator(Place::File),
    {&MainWindow::mnuWindows, Place::File, "mnuWindows", "常に最前面にｳｨﾝﾄﾞｳを表示(&P)",
     QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_P), IconList::OnTop, &MainWindow::mnuWindowsClick,
     W::Glance},
    separator(Place::File),
    {&MainWindow::mnuExit, Place::File, "mnuExit", "終了(&Q)", QKeySequence(Qt::CTRL | Qt::Key_Q),
     IconList::Exit, &MainWindow::mnuExitClick, W::Always},

    {&MainWindow::mnuAdd, Place::Edit, "mnuAdd", "追加(&A)", QKeySequence(Qt::CTRL | Qt::Key_A),
     IconList::Add, &MainWindow::mnuAddClick, W::No},
    {&MainWindow::mnuChange, Place::Edit, "mnuChange", "変更(&C)",
     QKeySequence(Qt::CTRL | Qt::Key_R), IconList::Change, &MainWindow::mnuChangeClick, W::No},
    {&MainWindow::mnuDelete, Place::Edit, "mnuDelete", "削除(&D)", QKeySequence(Qt::Key_Delete),
     IconList::Delete, &MainWindow::mnuDeleteClick, W::No},
    {&MainWindow::mnuKill,
     Place::Edit,
     "mnuKill",
     "ﾃﾞｰﾀ全破棄(&K)",
     {},
     IconList::Kill,
     &MainWindow::mnuKillClick,
     W::No},
    {&MainWindow::mnuUndoImport,
     Place::Edit,
     "mnuUndoImport",
     "読み込みを取り消す(&Z)",
     {},
     IconList::Revert,
     &MainWindow::mnuUndoImportClick,
     W::No},
    separator(Place::Edit),
    {&MainWindow::mnuUp, Place::Edit, "mnuUp", "上へ(&U)", QKeySequence(Qt::CTRL | Qt::Key_Up),
     IconList::Up, &MainWindow::mnuUpClick, W::No},
    {&MainWindow::mnuDown, Place::Edit, "mnuDown", "下へ(&D)",
     QKeySequence(Qt::CTRL | Qt::Key_Down), IconList::Down, &MainWindow::mnuDownClick, W::No},
    separator(Place::Edit),
    // Not shown in the menu: Qt disables hidden actions and ignores their shortcuts, so
    // Shift+Enter reaches it through window shortcuts (below).
    {&MainWindow::mnuViewPW,
     Place::Edit,
     "mnuViewPW",
     "一時表示",
     {},
     kNoImage,
     &MainWindow::mnuViewPWClick,
     W::No},
    {&MainWindow::mnuList, Place::Edit, "mnuList", "一括ﾘｽﾄ(&L)",
     QKeySequence(Qt::CTRL | Qt::Key_T), IconList::List, &MainWindow::mnuListClick, W::No},
    {&MainWindow::mnuDefaultIN, Place::Edit, "mnuDefaultIN", "入力初期設定(&I)",
     QKeySequence(Qt::CTRL | Qt::Key_I), IconList::Default, &MainWindow::mnuDefaultINClick, W::No},
    separator(Place::Edit),
    // Ctrl+Alt+P belongs to mnuWindows, the first item that carries it; this item only
    // shows it.
    {&MainWindow::mnuPrint,
     Place::Edit,
     "mnuPrint",
     "印刷(&P)\tCtrl+Alt+P",
     {},
     IconList::Print,
     &MainWindow::mnuListClick,
     W::No},
    separator(Place::Edit),
    {&MainWindow::mnuOption, Place::Edit, "mnuOption", "ｵﾌﾟｼｮﾝ(&O)",
     QKeySequence(Qt::CTRL | Qt::Key_O), IconList::Option, &MainWindow::mnuOptionClick, W::No},

    {&MainWindow::mnuFind, Place::Search, "mnuFind", "ﾘｽﾄ内検索(&F)",
     QKeySequence(Qt::CTRL | Qt::Key_F), IconList::Find, &MainWindow::mnuFindClick, W::No},
    {&MainWindow::mnuFindB, Place::Search, "mnuFindB", "前を検索 (&B)",
     QKeySequence(Qt::CTRL | Qt::Key_B), IconList::FindPrev, &MainWindow::mnuFindBClick, W::No},
    {&MainWindow::mnuFindN, Place::Search, "mnuFindN", "次を検索(&N)",
     QKeySequence(Qt::CTRL | Qt::Key_N), IconList::FindNext, &MainWindow::mnuFindNClick, W::No},
    {&MainWindow::mnuBuffer, Place::Search, "mnuBuffer", "検索文字列ﾊﾞｯﾌｧ(&R)",
     QKeySequence(Qt::CTRL | Qt::Key_E), IconList::Buffer, &MainWindow::mnuBufferClick, W::No},

    {&MainWindow::mnuCopyLogin, Place::ClipBoard, "mnuCopyLogin", "ﾛｸﾞｲﾝ名をｺﾋﾟｰ(&L)",
     QKeySequence(Qt::Key_F1), IconList::Copy, &MainWindow::mnuCopyLoginClick, W::Glance},
    {&MainWindow::mnuCopyPassword, Place::ClipBoard, "mnuCopyPassword", "ﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ(&P)",
     QKeySequence(Qt::Key_F2), IconList::Copy, &MainWindow::mnuCopyPasswordClick, W::Glance},
    {&MainWindow::mnuCopyMail, Place::ClipBoard, "mnuCopyMail", "ﾒｰﾙｱﾄﾞﾚｽをｺﾋﾟｰ(&M)",
     QKeySequence(Qt::Key_F4), IconList::Copy, &MainWindow::mnuCopyMailClick, W::Glance},
    {&MainWindow::mnuCopyURL, Place::ClipBoard, "mnuCopyURL", "URLをｺﾋﾟｰ(&U)",
     QKeySequence(Qt::Key_F6), IconList::Copy, &MainWindow::mnuCopyURLClick, W::Glance},
    {&MainWindow::mnuCopyOtp, Place::ClipBoard, "mnuCopyOtp", "ﾜﾝﾀｲﾑﾊﾟｽﾜｰﾄﾞをｺﾋﾟｰ(&O)",
     QKeySequence(Qt::Key_F7), IconList::Copy, &MainWindow::mnuCopyOtpClick, W::Glance},
    separator(Place::ClipBoard),
    {&MainWindow::mnuJump, Place::ClipBoard, "mnuJump", "ｻｲﾄへｼﾞｬﾝﾌﾟ(&J)", QKeySequence(Qt::Key_F3),
     IconList::Jump, &MainWindow::mnuJumpClick, W::Glance},
    separator(Place::ClipBoard),
    {&MainWindow::mnuAppHelp, Place::ClipBoard, "mnuAppHelp", "ﾍﾙﾌﾟ(&H)", QKeySequence(Qt::Key_F5),
     IconList::Help, &MainWindow::btnHelpClick, W::Always},

    // The last title of the menu bar is a command itself.
    {&MainWindow::mnuHelp,
     Place::MenuBar,
     "mnuHelp",
     "ｿﾌﾄについて(&W)",
     {},
     kNoImage,
     &MainWindow::mnuHelpClick,
     W::No},
    // The lock button's command, in no menu.
    {&MainWindow::mnuLock,
     Place::Nowhere,
     "mnuLock",
     "ﾛｯｸ",
     {},
     kNoImage,
     &MainWindow::btnlockClick,
     W::Always},
};

// Left-to-right order of the top bar. Every row has an icon, so each button is 51×35 with its text
// under the icon. The trailing true on btnUp, btnlock, btnList and btnHelp starts a new group.
const MainWindow::ButtonRow MainWindow::kTopButtons[] = {
    {&MainWindow::btnAdd, &MainWindow::mnuAdd, "btnAdd", "追加", "新規追加", IconList::Add},
    {&MainWindow::btnChange, &MainWindow::mnuChange, "btnChange", "変更", "変更", IconList::Change},
    {&MainWindow::btnDelete, &MainWindow::mnuDelete, "btnDelete", "削除", "削除", IconList::Delete},
    {&MainWindow::btnUp, &MainWindow::mnuUp, "btnUp", "上へ", "上へ", IconList::Up, true},
    {&MainWindow::btnDown, &MainWindow::mnuDown, "btnDown", "下へ", "下へ", IconList::Down},
    {&MainWindow::btnlock, &MainWindow::mnuLock, "btnlock", "ｱﾝﾛｯｸ",
     "人などにふと見られないように緊急に画面を隠します。", IconList::Unlocked, true},
    {&MainWindow::btnList, &MainWindow::mnuList, "btnList", "ｵｰﾙﾘｽﾄ", "一括編集", IconList::List,
     true},
    {&MainWindow::btnDefault, &MainWindow::mnuDefaultIN, "btnDefault", "ﾃﾞﾌｫﾙﾄ",
     "デフォルトの入力を設定します。", IconList::Default},
    {&MainWindow::btnOption, &MainWindow::mnuOption, "btnOption", "ｵﾌﾟｼｮﾝ", "オプション",
     IconList::Option},
    {&MainWindow::btnHelp, &MainWindow::mnuAppHelp, "btnHelp", "ﾍﾙﾌﾟ", "ヘルプ", IconList::Help,
     true},
};

// All text-only buttons, 18 pixels high. btnF5 triggers mnuHelp, the About box, which is W::No,
// while the F5 key belongs to mnuAppHelp, which is W::Always. Under the lock the F5 key still
// works but this button is disabled.
const MainWindow::ButtonRow MainWindow::kBottomButtons[] = {
    {&MainWindow::btnF1, &MainWindow::mnuCopyLogin, "btnF1", "F1 : ﾛｸﾞｲﾝｺﾋﾟｰ", nullptr, kNoImage},
    {&MainWindow::btnF2, &MainWindow::mnuCopyPassword, "btnF2", "F2 : ﾊﾟｽﾜｰﾄﾞｺﾋﾟｰ", nullptr,
     kNoImage},
    {&MainWindow::btnF3, &MainWindow::mnuJump, "btnF3", "F3 : ｳｪﾌﾞｻｲﾄｼﾞｬﾝﾌﾟ", nullptr, kNoImage},
    {&MainWindow::btnF4, &MainWindow::mnuCopyMail, "btnF4", "F4 : ﾒｰﾙｱﾄﾞﾚｽｺﾋﾟｰ", nullptr, kNoImage},
    // The About box.
    {&MainWindow::btnF5, &MainWindow::mnuHelp, "btnF5", "F5 : ﾍﾙﾌﾟ", nullptr, kNoImage},
};

void MainWindow::createMenus() {
    // Stores each menu in its member so that later code and the Edit menu's aboutToShow handler
    // can reach it.
    const auto addMenu = [&](QMenu*& member, const char* name, const char* caption) {
        member = menuBar()->addMenu(QString::fromUtf8(caption));
        member->setObjectName(QLatin1String(name));
    };
    addMenu(mnuFile, "mnuFile", "ﾌｧｲﾙ(&F)");
    addMenu(mnuEdit, "mnuEdit", "編集(&E)");
    addMenu(mnuSearch, "mnuSearch", "検索(&S)");
    addMenu(mnuClipBoard, "mnuClipBoard", "ﾌｧﾝｸｼｮﾝ(&F)");
    // Indexed by Place, so this order must match the enum: File=0, Edit=1, Search=2, ClipBoard=3.
    QMenu* const menus[] = {mnuFile, mnuEdit, mnuSearch, mnuClipBoard};

    for (const CommandRow& row : kCommands) {
        // Relies on the enum order: MenuBar and Nowhere come after the four menu places and get no
        // menu. Both are handled in the action creation below.
        QMenu* const menu =
            row.place < Place::MenuBar ? menus[static_cast<int>(row.place)] : nullptr;
        if (!row.member) {
            menu->addSeparator();
            continue;
        }
        const QString caption = QString::fromUtf8(row.caption);
        // A MenuBar row becomes a title on the bar that acts by itself. A Nowhere row is an action
        // owned by the window but shown in no menu, reached only through the buttons wired to it
        // (mnuLock through btnlock).
        QAction* action = row.place == Place::MenuBar   ? menuBar()->addAction(caption)
                          : row.place == Place::Nowhere ? new QAction(caption, this)
                                                        : menu->addAction(caption);
        action->setObjectName(QLatin1String(row.name));
        // An empty sequence leaves the action without a key. Rows such as mnuImport or mnuPrint
        // get none.
        action->setShortcut(row.shortcut);
        if (row.image != kNoImage) action->setIcon(IconList::icon(row.image));
        // Fills the member named in the row, e.g. mnuAdd, so the rest of the window and the
        // ButtonRow tables can refer to this action.
        this->*row.member = action;
        // commands_ keeps kCommands' order minus the separators. allowedNow and enableCommands
        // walk it linearly.
        commands_.push_back({action, row.whileLocked});
        // The lock check sits here, at the action, so a menu click, a key, a tool button or a
        // label, which all end in this action's trigger, pass the same check. run is captured by
        // value because row is a reference into the loop.
        connect(action, &QAction::triggered, this, [this, action, run = row.run] {
            if (allowedNow(action)) (this->*run)();
        });
    }
    // Made checkable after the loop, so when mnuWindowsClick runs the check mark has already
    // flipped and applyStayOnTop reads the new state.
    mnuWindows->setCheckable(true);
    mnuViewPW->setVisible(false);
    // Return and the keypad's Enter are different keys, so Shift with either one reaches
    // mnuViewPW. Going through trigger keeps the allowedNow check.
    for (int k : {Qt::Key_Return, Qt::Key_Enter}) {
        auto* shortcut = new QShortcut(QKeySequence(Qt::SHIFT | k), this);
        connect(shortcut, &QShortcut::activated, mnuViewPW, &QAction::trigger);
    }
    // Only until the data changes after the import.
    connect(mnuEdit, &QMenu::aboutToShow, this,
            [this] { mnuUndoImport->setEnabled(allowedNow(mnuUndoImport) && importUndoable()); });
}

// Places both bars by fixed geometry inside the central widget instead of docking them, so
// centralWidget() must already exist when this runs.
void MainWindow::createToolBars() {
    const auto bar = [this](QToolBar*& member, const char* name, QRect place,
                            std::span<const ButtonRow> buttons) {
        // make parents the bar to the central widget and names it, so the bar is owned and deleted
        // with that widget.
        member = make<QToolBar>(centralWidget(), name);
        member->setMovable(false);
        member->setStyleSheet(kFlatBar);
        member->setIconSize(QSize(16, 16));
        member->setGeometry(place);
        for (const ButtonRow& row : buttons) {
            if (row.separatorBefore) member->addSeparator();
            QToolButton* button = make<QToolButton>(member, row.name);
            button->setText(QString::fromUtf8(row.caption));
            if (row.hint) button->setToolTip(QString::fromUtf8(row.hint));
            if (row.image != kNoImage) {
                button->setIcon(IconList::icon(row.image));
                button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
                button->setFixedSize(51, 35);
            } else {
                button->setToolButtonStyle(Qt::ToolButtonTextOnly);
                button->setFixedHeight(18);
            }
            button->setAutoRaise(true);
            // Clicking a button does not take keyboard focus away from the list or the detail
            // boxes.
            button->setFocusPolicy(Qt::NoFocus);
            member->addWidget(button);
            // Fills the named member, e.g. btnF1, so connectCommands can find the button through
            // the same row.
            this->*row.member = button;
        }
    };
    // The top bar runs from y=0 for kTopBarHeight. The bottom bar fills the rest of the client
    // area below kBottomBarTop.
    bar(tlbMain, "tlbMain", QRect(0, 0, kClientWidth, kTopBarHeight), kTopButtons);
    bar(tlb, "tlb", QRect(0, kBottomBarTop, kClientWidth, kClientHeight - kBottomBarTop),
        kBottomButtons);
}

void MainWindow::connectCommands() {
    // A button or a clickable label is one more way to trigger a command: it runs the action
    // and is enabled as the action is.
    const auto trigger = [this](auto* control, QAction* action) {
        using Control = std::remove_pointer_t<decltype(control)>;
        // Chooses the signal by the control's type at compile time: pop-up menu items fire
        // triggered, ClickLabel fires clicked, and tool buttons fire QAbstractButton::clicked.
        if constexpr (std::is_same_v<Control, QAction>)
            connect(control, &QAction::triggered, action, &QAction::trigger);
        else if constexpr (std::is_same_v<Control, ClickLabel>)
            connect(control, &ClickLabel::clicked, action, &QAction::trigger);
        else
            connect(control, &QAbstractButton::clicked, action, &QAction::trigger);
        // Copies the action's state once, then follows every later change. When enableCommands
        // disables an action, its buttons, labels and pop-up items grey out with it.
        control->setEnabled(action->isEnabled());
        connect(action, &QAction::enabledChanged, control,
                [control](bool enabled) { control->setEnabled(enabled); });
    };
    // this->*row.command is read here, so every action named in the two button tables must have
    // been created by createMenus already.
    for (const std::span<const ButtonRow> buttons :
         {std::span<const ButtonRow>(kTopButtons), std::span<const ButtonRow>(kBottomButtons)})
        for (const ButtonRow& row : buttons)
            trigger(this->*row.member, this->*row.command);
    // The pop-up items are not in commands_. They are enabled and checked only through the actions
    // they trigger.
    trigger(popNew, mnuAdd);
    trigger(popChange, mnuChange);
    trigger(popDelete, mnuDelete);
    // The icon and the text of each tab are separate labels. Both trigger the same command, so
    // clicking either one does the same thing.
    for (const auto& [image, label, command] : {std::tuple{imgList, lblList, mnuList},
                                                {imgCopyLogin, lblCopyLogin, mnuCopyLogin},
                                                {imgCopyPassword, lblCopyPassword, mnuCopyPassword},
                                                {imgJump, lblJump, mnuJump},
                                                {imgCopyMail, lblCopyMail, mnuCopyMail},
                                                {imgCopyOtp, lblCopyOtp, mnuCopyOtp}}) {
        trigger(image, command);
        trigger(label, command);
    }
    // The genre tab only filters the list, which the lock covers with it.
    connect(imgGenre, &ClickLabel::clicked, this, &MainWindow::lblGenreClick);
    connect(lblGenre, &ClickLabel::clicked, this, &MainWindow::lblGenreClick);
    connect(tmrViewPW, &QTimer::timeout, this, &MainWindow::tmrViewPWTimer);
    connect(tmrIdleLock, &QTimer::timeout, this, &MainWindow::tmrIdleLockTimer);
    // A double click anywhere in the list, on a row or not (see eventFilter).
    lsvData->viewport()->installEventFilter(this);
}

// Unlocked, every command runs. Locked, the action is looked up in commands_: Always runs, and
// Glance runs only while guarded_ is false. With a password lock, F1 (mnuCopyLogin, Glance) is
// refused while mnuExit (Always) still runs. Without a password, F1 is allowed. An action that is
// not in commands_ is refused.
bool MainWindow::allowedNow(const QAction* action) const {
    if (!lockGuard.locked()) return true;
    for (const Command& c : commands_)
        if (c.action == action)
            return c.whileLocked == WhileLocked::Always ||
                   (c.whileLocked == WhileLocked::Glance && !guarded_);
    return false;
}

// Only the actions in commands_ are set here. Buttons, labels and pop-up items follow through the
// enabledChanged connections made in connectCommands.
void MainWindow::enableCommands() {
    for (const Command& c : commands_)
        c.action->setEnabled(allowedNow(c.action));
}
