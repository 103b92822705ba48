#pragma once

#include "platform/HelpViewer.h"

#include <QPointer>
#include <QTextBrowser>

// The help window: one non-modal QTextBrowser, made on first use and reused.
class QtHelpViewer : public HelpViewer {
public:
    ~QtHelpViewer() override;
    void showTopic(const std::filesystem::path& file, int topic) override;
    QTextBrowser* window() const { return browser_; }

private:
    QPointer<QTextBrowser> browser_;
};
