/*
 * Dialogs implemented with Qt's dialog classes; each runs modally, blocking only its visible
 * parent window, or every window when no parent is shown.
 */
#pragma once

#include "gui/platform/Dialogs.h"

class QtDialogs : public Dialogs {
public:
    Button message(QWidget* parent, Box kind, const QString& text, Buttons buttons) override;
    std::optional<QString> inputBox(QWidget* parent, const QString& caption, const QString& prompt,
                                    const QString& value) override;
    QString openFileName(QWidget* parent, const FileRequest& request) override;
    QString saveFileName(QWidget* parent, const FileRequest& request) override;
    int showModal(QDialog& dialog) override;
    bool printDialog(QWidget* parent, QPrinter& printer) override;
};
