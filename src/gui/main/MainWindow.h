#pragma once

#include "core/entries/DistinctList.h"
#include "core/entries/EntryLines.h"
#include "gui/main/ClearingClipboard.h"
#include "gui/main/LockGuard.h"
#include "gui/platform/Host.h"
#include "gui/vault/Vault.h"

#include <QMainWindow>

#include <memory>
#include <string_view>

class ClickLabel;
class EntryListModel;
class SecretNote;
class QAction;
class QCloseEvent;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;
class QTableView;

class WindowCovers;

// The main window over the open vault: the entry list with its genre filter, the detail
// panel and the commands.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    MainWindow(Host& host, Vault& vault, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The program's services as every window of the run gets them: dialogs through the lock's
    // guard, the clipboard with its clearing.
    LockGuard lockGuard;
    ClearingClipboard clipboard;
    Host host;
    Vault& vault;
    // The last search text (CP932), kept while the program runs.
    std::string SearchBuffer;

    // Rebuilds the list under the genre filter `genre` (CP932; empty: no filter) and returns
    // the number of rows. No row is selected afterwards.
    int LoadData(std::string_view genre);
    void lsvDataClick();
    void cmbGenreChange();
    void lblGenreClick();
    // Swaps rows a and b and the EntryList lines they stand for, then selects row s.
    void ListViewExchange(int a, int b, int s);
    void mnuUpClick();
    void mnuDownClick();
    // Whether a command works while the window is locked: not at all; under the lock that
    // anyone can open (the copies, the jump, keeping the window on top), not under the one
    // that asks for the master password; always (unlocking, help and exit).
    enum class WhileLocked { No, Glance, Always };
    // Whether `action`'s command may run now, under the lock as it stands. Every command
    // asks this before it runs, whatever triggered it.
    bool allowedNow(const QAction* action) const;
    // Enables exactly the commands allowedNow lets run; their buttons and labels follow.
    void enableCommands();
    // The commands.
    void mnuCopyLoginClick();
    void mnuCopyPasswordClick();
    void mnuCopyMailClick();
    void mnuCopyURLClick();
    // Copies the selected entry's one-time code as it stands now.
    void mnuCopyOtpClick();
    void mnuJumpClick();
    // Shows the password in clear for the time the options give.
    void mnuViewPWClick();
    void tmrViewPWTimer();
    // Covers the list and the detail behind pnlHide and locks the lockable menu items.
    // With the idle lock on and a master password set, unlocking asks for the password, and
    // while locked nothing but unlocking, help and exit works.
    void btnlockClick();
    bool locked() const;
    void tmrIdleLockTimer();
    // Starts the idle time again (any key or mouse input in the program's windows does).
    void restartIdleLock();
    void mnuFindClick();
    void mnuFindNClick();
    void mnuFindBClick();
    void mnuBufferClick();
    void mnuWindowsClick();
    void mnuDeleteClick();
    void mnuKillClick();
    void mnuDataInitializeClick();
    void mnuWriteCSVClick();
    void mnuReadCSVClick();
    // Import from and export for other password managers and browsers.
    void mnuImportClick();
    void mnuExportClick();
    // Takes the last import back, while the list is as that import left it.
    void mnuUndoImportClick();
    bool importUndoable() const;
    // The genre the list is filtered by; empty when it lists every entry.
    std::string shownGenre() const;
    // The add/change dialog: mnuAddClick adds (menu, button, pop-up item, double click on no
    // row); mnuChangeClick changes the selected entry.
    void mnuAddClick();
    void mnuChangeClick();
    void lsvDataDblClick();
    // Shows the options dialog modally.
    void mnuOptionClick();
    // The defaults dialog, filled from the defaults string.
    void mnuDefaultINClick();
    // The table editor, from the menu, the tool bar, the "ﾃﾞｰﾀ" tab and "印刷".
    void mnuListClick();
    void btnHelpClick();
    // The About box, from "ｿﾌﾄについて(&W)" and the bottom button "F5 : ﾍﾙﾌﾟ".
    void mnuHelpClick();
    // Digits grouped in threes with commas ("1,234,567").
    static QString SplitDigit(const QString& digits);

    // The selected row, or -1.
    int selectedRow() const;
    void selectRow(int row);
    int rowCount() const;
    // The EntryList line that `row` stands for.
    std::size_t lineOfRow(int row) const;

    // The window's controls.
    QToolBar* tlbMain;
    QToolButton *btnAdd, *btnChange, *btnDelete, *btnUp, *btnDown, *btnlock, *btnList, *btnDefault,
        *btnOption, *btnHelp;
    ClickLabel *imgList, *lblList;
    QFrame* shpData;
    QTableView* lsvData;
    EntryListModel* lsvDataModel;
    QComboBox* cmbGenre;
    ClickLabel *imgGenre, *lblGenre;
    QFrame* pnlDetail;
    QLineEdit *txtTitle, *txtLogin, *txtPassword, *txtWeb, *txtMail, *txtGenre;
    ClickLabel *lblCopyLogin, *lblCopyPassword, *lblCopyMail, *lblJump;
    ClickLabel *imgCopyLogin, *imgCopyPassword, *imgCopyMail, *imgJump;
    // A sealed vault's note and one-time code (the code with the seconds it still stands,
    // refreshed every second by tmrOtp); with a scrambled vault, lblNoExtras in their place.
    SecretNote* txtNote;
    QLineEdit* txtOtp;
    QLabel *lblNote, *lblOtp, *lblOtpLeft, *lblNoExtras;
    ClickLabel *imgCopyOtp, *lblCopyOtp;
    QTimer* tmrOtp;
    // Shows the note and code parts, or the line, as the vault is sealed or not.
    void showExtrasParts();
    QToolBar* tlb;
    QToolButton *btnF1, *btnF2, *btnF3, *btnF4, *btnF5;
    QFrame* pnlHide;
    QMenu* popData;
    QAction *popNew, *popChange, *popDelete;
    QTimer* tmrViewPW;
    // Timers of this program's own: clearing the clipboard some time after a copy, and
    // locking after some minutes without input (both set in the options, off by default).
    QTimer *tmrClipboardClear, *tmrIdleLock;

    QMenu *mnuFile, *mnuEdit, *mnuSearch, *mnuClipBoard;
    QAction* mnuHelp;
    QAction *mnuDataInitialize, *mnuReadCSV, *mnuWriteCSV, *mnuImport, *mnuExport, *mnuWindows,
        *mnuExit;
    QAction *mnuAdd, *mnuChange, *mnuDelete, *mnuKill, *mnuUndoImport, *mnuUp, *mnuDown, *mnuViewPW,
        *mnuList, *mnuDefaultIN, *mnuPrint, *mnuOption;
    QAction *mnuFind, *mnuFindB, *mnuFindN, *mnuBuffer;
    QAction *mnuCopyLogin, *mnuCopyPassword, *mnuCopyMail, *mnuCopyURL, *mnuCopyOtp, *mnuJump,
        *mnuAppHelp;
    // The lock button's command.
    QAction* mnuLock;

    // The close sequence: the save question, the data file, the clipboard, the settings.
    void FormClose(QCloseEvent* event);
    // Keeps the window above others while mnuWindows is checked.
    void applyStayOnTop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What the vault tells of changes made by other windows: a new line gets a row at the
    // end of the list (also under a filter), a changed line's row shows it, replaced lines
    // rebuild the list unfiltered, a new genre joins the genre selector.
    void entryAdded(std::size_t line);
    void entryChanged(std::size_t line);
    void entriesReplaced();
    void genreAdded(const std::string& genre);

    // Enables or disables everything under the lock cover.
    void setCoveredEnabled(bool enabled);
    void centreOnScreen();
    void openEntryDialog(bool change);
    // Connects the buttons and labels to the commands they trigger.
    void connectCommands();
    void mnuExitClick();
    void copyToClipboard(const QLineEdit* box);
    // Selects and shows the found row, or says that nothing was found (-1).
    void showFound(int row);
    // The window's settings and the first list.
    void FormCreate();
    void createMenus();
    void createToolBars();
    void createListAndDetail();
    // The entry list with its tab, the genre selector, the detail panel with its copy tabs,
    // and the list's pop-up menu.
    void createList();
    void createGenreSelector();
    void createDetail();
    void createExtrasDetail();
    // The selected entry's one-time code and its seconds left, at the clock's time.
    void showOtp();
    void createListMenu();
    // Discards typed characters: the detail boxes and the genre selector are not edited by
    // typing. Returns whether the key was consumed.
    bool txtTitleKeyPress(QObject* watched, QEvent* event);
    void setGenreSelectorShown(bool shown);

    // The tables the commands, menus and tool bars are made from (MainWindowCommands.cpp).
    enum class Place;
    struct CommandRow;
    struct ButtonRow;
    static CommandRow separator(Place place);
    static const CommandRow kCommands[];
    static const ButtonRow kTopButtons[], kBottomButtons[];

    struct Command {
        QAction* action;
        WhileLocked whileLocked;
    };
    // Every command of the window, in the order of the menus.
    std::vector<Command> commands_;
    // The list before and right after the last import: it can be taken back while the list
    // holds the very lines the import left (any change since makes them differ).
    EntryLines beforeImport_, afterImport_;
    bool importUndoable_ = false;
    // The lock was closed under the password.
    bool guarded_ = false;
    // Genre selector items as CP932, in the order of cmbGenre's items.
    DistinctList genreChoices_{true};
    // The extras of the entry the detail shows.
    SharedExtras shownExtras_;
    // The covers over the other windows while locked.
    std::unique_ptr<WindowCovers> covers_;
};
