#pragma once

#include <filesystem>

// Shows a topic of the program's help document in a help window of its own, which stays open
// beside the program's windows and takes input while any of them shows a modal dialog. Tests
// use a recording fake.
class HelpViewer {
public:
    virtual ~HelpViewer() = default;
    // Opens `file` at the anchor "topic" + number and brings the window forward.
    virtual void showTopic(const std::filesystem::path& file, int topic) = 0;
    // Closes the help window, when it is open (the program is ending).
    virtual void close() = 0;
};
