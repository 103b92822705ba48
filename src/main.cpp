// The program block: the application, its title, the services, the vault opened, the options
// read, the main window and the message loop.

#include "core/files/AppDir.h"
#include "core/files/Files.h"
#include "core/files/RunFolder.h"
#include "core/process/ProcMemoryStatus.h"
#include "core/process/ProcessMemory.h"
#include "core/settings/Options.h"
#include "gui/main/MainWindow.h"
#include "gui/main/OrderlyEnd.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/EndSignals.h"
#include "gui/platform/QtClipboard.h"
#include "gui/platform/QtClock.h"
#include "gui/platform/QtDialogs.h"
#include "gui/platform/QtHelpViewer.h"
#include "gui/platform/QtPrinters.h"
#include "gui/platform/QtShell.h"
#include "gui/platform/QtSound.h"
#include "gui/platform/Translations.h"
#include "gui/printing/PrinterList.h"
#include "gui/spreadsheet/DesktopSpreadsheet.h"
#include "gui/vault/VaultStart.h"
#include "gui/widgets/FormStyle.h"

#include <QApplication>
#include <QFile>
#include <QSessionManager>

#include <cstdlib>
#include <memory>

int main(int argc, char* argv[]) {
    // Before anything is read: a crash must not leave the entries in a core file.
    protectProcessMemory();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaultrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vaultrix"));
    installJapaneseTranslations(app);

    QtDialogs dialogs;
    QtClipboard clipboard;
    QtHelpViewer help(FormStyle::uiFont());
    QtSound sound;
    QtShell shell;
    QtClock clock;
    const std::filesystem::path programDir =
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    std::filesystem::path appDir;
    try {
        appDir = findAppDir(programDir);
    } catch (const NoDataFolder& e) {
        dialogs.error(nullptr, QString::fromUtf8(e.what()));
        return 1;
    }
    ProcMemoryStatus memory;
    // The spreadsheet copies hold every password in clear: they go only to a folder of this
    // copy's own in the user's private runtime folder (in memory, the user's alone), and
    // open in the desktop's spreadsheet program. What ended copies left there goes now.
    // Without such a folder the copy writes nothing, anywhere, and says why.
    const RuntimeFolder runtime = privateRuntimeFolder(std::getenv("XDG_RUNTIME_DIR"));
    std::string noSheetFolder = runtime.refusal;
    std::unique_ptr<RunFolder> sheetFolder;
    if (runtime) {
        try {
            sheetFolder = std::make_unique<RunFolder>(runtime.path / "vaultrix");
        } catch (const FileError& e) {
            noSheetFolder = e.what();
        }
    }
    DesktopSpreadsheet spreadsheet(sheetFolder ? sheetFolder->path() : std::filesystem::path(),
                                   &QtShell::openFile, noSheetFolder);
    QtPrinters installedPrinters;
    PrinterList printers(installedPrinters);
    // A print to paper spools the table through the print system's temporary files: into the
    // same private folder, where there is one (else where TMPDIR or /tmp says).
    if (sheetFolder) printers.SpoolFolder = sheetFolder->path();
    Options options;
    Host host{dialogs, clipboard,   help,    sound,    shell,  clock,
              memory,  spreadsheet, options, printers, appDir, programDir};
    // The data file could not be read, or the login was left: end without touching anything.
    const std::unique_ptr<Vault> vault = openVault(host);
    if (!vault) return 0;
    loadOptions(host, nullptr);
    MainWindow mainWindow(host, *vault);
    // Asked to end from outside (SIGTERM, SIGHUP, SIGINT, SIGQUIT, the desktop session
    // ending): the clipboard and the workbooks are cleaned up, then the main window closes as
    // by the user.
    OrderlyEnd ending(mainWindow, [&spreadsheet] { spreadsheet.removeWorkbooks(); });
    EndSignals endSignals;
    QObject::connect(&endSignals, &EndSignals::received, &ending, &OrderlyEnd::signalled);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &ending,
                     [&ending](QSessionManager& manager) {
                         const bool mayAsk = manager.allowsInteraction();
                         if (!ending.sessionEnding(mayAsk))
                             manager.cancel();
                         else if (mayAsk)
                             manager.release();
                     });
    mainWindow.show();
    return app.exec();
}
