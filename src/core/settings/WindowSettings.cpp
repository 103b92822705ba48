#include "core/settings/WindowSettings.h"

namespace {

using B = IniBinding<WindowSettings>;

// The sections are the names the main window and its menu item always had in this file.
const B kBindings[] = {
    {"mnuWindows", "Checked", &WindowSettings::stayOnTop},
    {"Main", "Top", &WindowSettings::top},
    {"Main", "Left", &WindowSettings::left},
};

} // namespace

std::span<const IniBinding<WindowSettings>> windowSettingBindings() {
    return kBindings;
}

WindowSettings readWindowSettingsFile(const std::filesystem::path& file) {
    WindowSettings settings;
    readBindingsFile(file, windowSettingBindings(), settings);
    return settings;
}

void writeWindowSettingsFile(const std::filesystem::path& file, const WindowSettings& settings) {
    writeBindingsFile(file, windowSettingBindings(), settings);
}
