/*
 * Clipboard built on Qt's application clipboard, with an optional secret-text hint.
 */
#pragma once

#include "gui/platform/Clipboard.h"

class QtClipboard : public Clipboard {
public:
    void setText(const QString& text, bool secret = false) override;
    QString text() const override;
};
