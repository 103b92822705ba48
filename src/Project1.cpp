// The program block: the application, its title, the main window and the message loop.

#include "core/frmMain.h"
#include "platform/AppDir.h"
#include "platform/QtDialogs.h"
#include "platform/Translations.h"

#include <QApplication>
#include <QFile>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaultrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vaultrix"));
    installJapaneseTranslations(app);

    QtDialogs dialogs;
    Host host{dialogs,
              findAppDir(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString())};
    TMain mainWindow(host);
    if (mainWindow.Terminated) return 1;
    mainWindow.show();
    return app.exec();
}
