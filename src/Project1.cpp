// The program block: the application, its title, the main window, the options dialog and the
// message loop.

#include "core/FormStyle.h"
#include "core/frmMain.h"
#include "output/SheetAutomation.h"
#include "output/ZuPrinters.h"
#include "platform/AppDir.h"
#include "platform/ProcMemoryStatus.h"
#include "platform/ProcessMemory.h"
#include "platform/QtClipboard.h"
#include "platform/QtClock.h"
#include "platform/QtDialogs.h"
#include "platform/QtHelpViewer.h"
#include "platform/QtPrinters.h"
#include "platform/QtShell.h"
#include "platform/QtSound.h"
#include "platform/Translations.h"
#include "settings/frmOption.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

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
    // The spreadsheet copies go to the user's private runtime folder (a RAM disk on most
    // systems) and open in the desktop's spreadsheet program.
    SheetAutomation automation(
        clipboard,
        QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
                .toStdString() +
            "/vaultrix",
        &QtShell::openFile);
    Host host{dialogs, clipboard, help,       sound,  shell,
              clock,   memory,    automation, appDir, programDir};
    QtPrinters printers;
    TZuPrinter zuPrinter(printers);
    TMain mainWindow(host);
    // The data file could not be read, or the login was left: end without touching anything.
    if (mainWindow.Terminated) return 0;
    TOption option(host, &mainWindow);
    mainWindow.show();
    return app.exec();
}
