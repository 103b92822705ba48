// main() of the GUI test programs: real widgets on the offscreen platform.

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv) {
    // Test discovery runs this program before ctest's environment applies.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QTemporaryDir runtime;
    setenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit().constData(), 1);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vaultrix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vaultrix"));
    return RUN_ALL_TESTS();
}
