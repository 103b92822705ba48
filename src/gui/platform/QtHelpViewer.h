#pragma once

#include "gui/platform/HelpViewer.h"

#include <QFont>
#include <QPointer>
#include <QTextBrowser>

// The help window: one non-modal QTextBrowser without a parent, made on first use and reused.
// It never keeps the program running by itself, and the program's modal dialogs block only
// their own parent windows (see QtDialogs), so it can be read beside an open dialog.
class QtHelpViewer : public HelpViewer {
public:
    explicit QtHelpViewer(const QFont& font) : font_(font) {}
    ~QtHelpViewer() override;
    void showTopic(const std::filesystem::path& file, int topic) override;
    void close() override;
    QTextBrowser* window() const { return browser_; }

private:
    QFont font_;
    QPointer<QTextBrowser> browser_;
};
