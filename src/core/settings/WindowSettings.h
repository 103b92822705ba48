#pragma once

#include "core/ini/IniBindings.h"

#include <filesystem>
#include <optional>
#include <span>

// What the main window keeps in data/setting.ini: whether it stays above other windows, and
// its place (absent until a close wrote one).
struct WindowSettings {
    bool stayOnTop = false;
    std::optional<int> top, left;

    bool operator==(const WindowSettings&) const = default;
};

std::span<const IniBinding<WindowSettings>> windowSettingBindings();

// As readOptionsFile and writeOptionsFile, for setting.ini.
WindowSettings readWindowSettingsFile(const std::filesystem::path& file);
void writeWindowSettingsFile(const std::filesystem::path& file, const WindowSettings& settings);
