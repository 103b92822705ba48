#pragma once

#include "gui/platform/Sound.h"

#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <utility>

// Plays WAV files with the first command-line player found on PATH (PipeWire's pw-play,
// PulseAudio's paplay, ALSA's aplay), started on its own so nothing waits for it; the system's
// beep when the file or a player is missing or the player cannot be started.
class QtSound : public Sound {
public:
    void play(const std::filesystem::path& wavFile) override;

    // The program and arguments that play `file`, or nullopt when it is not an existing
    // regular file or no player is found. `findProgram` gives a program's full path, or an
    // empty text when it is not installed.
    static std::optional<std::pair<QString, QStringList>> soundCommand(
        const std::filesystem::path& file,
        const std::function<QString(const QString&)>& findProgram = [](const QString& name) {
            return QStandardPaths::findExecutable(name);
        });
};
