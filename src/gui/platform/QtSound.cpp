/*
 * Plays a WAV file by starting the first installed command-line player detached, and falls back to
 * the system beep. soundCommand picks the player and takes its program lookup as a parameter.
 */
#include "gui/platform/QtSound.h"

#include <QApplication>
#include <QFile>
#include <QProcess>

#include <system_error>

std::optional<std::pair<QString, QStringList>>
QtSound::soundCommand(const std::filesystem::path& file,
                      const std::function<QString(const QString&)>& findProgram) {
    std::error_code error;
    // The error_code form never throws: a path that cannot be checked counts as not a regular
    // file.
    if (file.empty() || !std::filesystem::is_regular_file(file, error)) return std::nullopt;
    const QString wav = QFile::decodeName(file.c_str());
    struct Player {
        const char* name;
        bool quiet; // aplay names every file it plays unless told to be quiet
    };
    // Players are tried in this order, and the first one findProgram finds wins. With only aplay
    // found, at path P, the result is P with the arguments -q and the file.
    for (const Player player :
         {Player{"pw-play", false}, Player{"paplay", false}, Player{"aplay", true}}) {
        const QString program = findProgram(QString::fromLatin1(player.name));
        if (program.isEmpty()) continue;
        QStringList arguments;
        if (player.quiet) arguments << QStringLiteral("-q");
        arguments << wav;
        return std::make_pair(program, arguments);
    }
    return std::nullopt;
}

void QtSound::play(const std::filesystem::path& wavFile) {
    const auto command = soundCommand(wavFile);
    if (command) {
        QProcess player;
        player.setProgram(command->first);
        player.setArguments(command->second);
        // The player's complaints (no sound device, a broken file) go nowhere.
        player.setStandardOutputFile(QProcess::nullDevice());
        player.setStandardErrorFile(QProcess::nullDevice());
        // startDetached lets the player outlive this QProcess, and nothing waits for it. When the
        // player cannot start, or no command was found, the beep sounds instead.
        if (player.startDetached()) return;
    }
    QApplication::beep();
}
