// The main window closed after a change, with the answer はい to the save question, for the
// tests that interrupt or fail that save from outside:
//   close_save_tool <program folder> <lines> <fill> [sealed]
// The window starts over the data file in <program folder>/data (a sealed one opens with
// savecase::kPassword), its entries become savecase::entries(<lines>, <fill>), and it is
// closed. Just before closing it writes savecase::kMarker to its standard error. Exit codes:
// 0 the window closed (saved), 3 it stayed open after reporting an error (the save failed),
// 4 anything else.

#include "SaveCases.h"

#include "core/process/ProcMemoryStatus.h"
#include "core/settings/Options.h"
#include "gui/main/LoginDialog.h"
#include "gui/main/MainWindow.h"
#include "gui/platform/QtClipboard.h"
#include "gui/platform/QtClock.h"
#include "gui/platform/QtDialogs.h"
#include "gui/platform/QtHelpViewer.h"
#include "gui/platform/QtShell.h"
#include "gui/platform/QtSound.h"
#include "gui/printing/PrinterList.h"
#include "gui/spreadsheet/DesktopSpreadsheet.h"
#include "gui/vault/VaultStart.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const QString kSaveQuestion =
    QStringLiteral("データに変更がありました。セーブして終了しますか？「いいえ」を押すと、"
                   "セーブせずに終了しますので気を付けて下さい。");

// No printers, and no check of them when the program becomes active: this program never
// prints, and a listing (of the print system's, on a worker thread) would open, close and
// write at varying points of the save whose calls the fault injection counts.
class NoPrinters : public Printers {
public:
    std::vector<Printer> enumPrinters() override { return {}; }
    std::vector<std::string> enumPorts() override { return {}; }
    Capabilities capabilities(const std::string&) override { return {}; }
};

// The user: yes to the save question, OK to an error, the password at the login; anything
// else is unexpected and cancelled.
class UserDialogs : public QtDialogs {
public:
    Button message(QWidget*, Box kind, const QString& text, Buttons) override {
        std::fprintf(stderr, "%s\n", text.toUtf8().constData());
        if (text == kSaveQuestion) return Yes;
        if (kind == Box::Error) {
            ++errors;
            return Ok;
        }
        ++unexpected;
        return Cancel;
    }
    int showModal(QDialog& dialog) override {
        auto* login = dynamic_cast<LoginDialog*>(&dialog);
        if (!login) {
            ++unexpected;
            return QDialog::Rejected;
        }
        login->txtPassword->setText(QString::fromLatin1(savecase::kPassword));
        login->btnOK->click();
        return login->result();
    }
    int errors = 0, unexpected = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 4 && !(argc == 5 && std::strcmp(argv[4], "sealed") == 0)) return 2;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const std::filesystem::path appDir = argv[1];
    UserDialogs dialogs;
    QtClipboard clipboard;
    QtHelpViewer help{QFont()};
    QtSound sound;
    QtShell shell;
    QtClock clock;
    ProcMemoryStatus memory;
    DesktopSpreadsheet spreadsheet{appDir / "sheets", {}};
    Options options;
    NoPrinters noPrinters;
    PrinterList printers{noPrinters, PrinterList::OnActivation::Ignore};
    Host host{dialogs, clipboard,   help,    sound,    shell,  clock,
              memory,  spreadsheet, options, printers, appDir, appDir};

    const std::unique_ptr<Vault> vault = openVault(host);
    if (!vault || dialogs.errors || dialogs.unexpected) return 4;
    MainWindow main(host, *vault);
    main.vault.SealCost = sealed::cheapestCost();
    main.vault.EntryList = savecase::entries(std::strtoul(argv[2], nullptr, 10), argv[3][0]);
    main.LoadData({});
    main.vault.DataModified = true;
    main.show();
    QCoreApplication::processEvents();

    (void)!::write(2, savecase::kMarker, std::strlen(savecase::kMarker));
    const bool closed = main.close();
    if (dialogs.unexpected) return 4;
    if (closed) return 0;
    return dialogs.errors ? 3 : 4;
}
