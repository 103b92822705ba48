#pragma once

#include <filesystem>

// Plays a short sound without waiting and without ever reporting an error: the WAV file when
// it can be played, else the system's beep.
class Sound {
public:
    virtual ~Sound() = default;
    virtual void play(const std::filesystem::path& wavFile) = 0;
};
