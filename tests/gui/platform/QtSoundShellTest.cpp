/*
 * Tests two platform services. QtSound::soundCommand picks a player program and its arguments for
 * a sound file from a findProgram lookup. QtShell opens web addresses and files through
 * QDesktopServices. Each QtShell test registers UrlReceiver as the handler for a URL scheme, so
 * whatever QtShell passes to QDesktopServices is recorded instead of opened. The handlers are
 * removed again before the assertions.
 */
#include "gui/platform/QtShell.h"
#include "gui/platform/QtSound.h"

#include <QDesktopServices>
#include <QFile>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include "TestFiles.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers findProgram for the players in `installed`, as if they were in /usr/bin.
auto programsIn(QSet<QString> installed) {
    // The set is captured by value, so the lookup outlives its argument; an empty QString means
    // the program is not installed.
    return [installed](const QString& name) {
        return installed.contains(name) ? QStringLiteral("/usr/bin/") + name : QString();
    };
}

// Takes the addresses QDesktopServices hands to the browser.
class UrlReceiver : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    // Called by name ("open") through setUrlHandler; keeps every URL in the order it arrived.
    void open(const QUrl& url) { urls.append(url); }
};

} // namespace

TEST(QtSound, PicksTheFirstPlayerFound) {
    TempDir dir;
    const auto wav = dir / "copy.wav";
    writeBytes(wav, "RIFF");
    const QString file = QFile::decodeName(wav.c_str());
    struct Case {
        QSet<QString> installed;
        QString program;
        QStringList arguments;
    };
    // Preference goes pw-play, then paplay, then aplay, whatever else is installed: {aplay,
    // pw-play} still gives pw-play. Only aplay gets "-q" before the file.
    const std::vector<Case> cases = {
        {{"pw-play", "paplay", "aplay"}, "/usr/bin/pw-play", {file}},
        {{"paplay", "aplay"}, "/usr/bin/paplay", {file}},
        {{"aplay", "pw-play"}, "/usr/bin/pw-play", {file}},
        {{"aplay"}, "/usr/bin/aplay", {"-q", file}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        const auto command = QtSound::soundCommand(wav, programsIn(c.installed));
        ASSERT_TRUE(command);
        EXPECT_EQ(command->first, c.program);
        EXPECT_EQ(command->second, c.arguments);
    }
}

TEST(QtSound, NothingToStartWithoutFileOrPlayer) {
    TempDir dir;
    const auto wav = dir / "copy.wav";
    writeBytes(wav, "RIFF");
    const auto all = programsIn({"pw-play", "paplay", "aplay"});
    // No command in four cases: no player found, a missing file, a directory, or an empty path.
    EXPECT_FALSE(QtSound::soundCommand(wav, programsIn({})));
    EXPECT_FALSE(QtSound::soundCommand(dir / "missing.wav", all));
    EXPECT_FALSE(QtSound::soundCommand(dir.path(), all)); // a folder
    EXPECT_FALSE(QtSound::soundCommand({}, all));
}

TEST(QtShell, OpensOnlyWebAddresses) {
    UrlReceiver receiver;
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &receiver, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &receiver, "open");
    // The file scheme catches anything that would be taken for a local path.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &receiver, "open");
    QtShell shell;
    for (const char* text : {"javascript:alert(1)", "file:///etc/passwd", "/etc/passwd", "",
                             "mailto:a@b", "http://", "~/x"})
        shell.openWebAddress(QString::fromUtf8(text));
    // No CP932 form: not opened.
    shell.openWebAddress(QStringLiteral("https://한국.kr"));
    // On failure, shows the first URL that should not have been opened.
    EXPECT_TRUE(receiver.urls.isEmpty()) << receiver.urls.value(0).toString().toStdString();

    shell.openWebAddress(QStringLiteral("www.example.com"));
    shell.openWebAddress(QStringLiteral(" https://例え.jp/パス "));
    shell.openWebAddress(QStringLiteral("localhost:631"));
    // Unset before the ASSERT, which returns early on failure, so no handler is left registered
    // for later tests.
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));

    ASSERT_EQ(receiver.urls.size(), 3);
    EXPECT_EQ(receiver.urls[0], QUrl(QStringLiteral("http://www.example.com")));
    const QUrl japanese = receiver.urls[1];
    EXPECT_EQ(japanese.scheme(), QStringLiteral("https"));
    EXPECT_EQ(japanese.host(), QStringLiteral("例え.jp"));
    EXPECT_EQ(japanese.path(), QStringLiteral("/パス"));
    EXPECT_EQ(receiver.urls[2], QUrl(QStringLiteral("http://localhost:631")));
}

// A file goes to the desktop's program for it through QDesktopServices; the offscreen
// platform, like a desktop without such a program, opens nothing, and that is said.
TEST(QtShell, OpenFileSaysWhetherAProgramTookIt) {
    TempDir dir;
    const auto file = dir / "Book1.xlsx";
    writeBytes(file, "PK");
    // With no file handler, the offscreen platform opens nothing and openFile returns false.
    EXPECT_FALSE(QtShell::openFile(file));

    UrlReceiver receiver;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &receiver, "open");
    EXPECT_TRUE(QtShell::openFile(file));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(receiver.urls.size(), 1);
    // The file reaches the handler as a file URL of the same path.
    EXPECT_EQ(receiver.urls[0].toLocalFile().toStdString(), file.string());
}

#include "QtSoundShellTest.moc"
