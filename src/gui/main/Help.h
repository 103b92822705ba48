#pragma once

class QWidget;
struct Host;

// The places of the help document (vrix.html) that windows open it at; the numbers are its
// anchors ("topic1", ...).
enum class HelpTopic {
    MainWindow = 1,
    EntryDialog = 2,
    Options = 6,
    TableEditor = 8,
    Defaults = 29
};

// Opens the help document at `topic`, or says over `parent` that it is missing. The file is
// looked for at every call: it may come or go while the program runs.
void showHelp(Host& host, QWidget* parent, HelpTopic topic);
