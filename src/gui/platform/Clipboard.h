#pragma once

#include <QString>

// Clipboard text. A secret (a password) is marked so that clipboard managers do not keep it
// in their histories.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void setText(const QString& text, bool secret = false) = 0;
    virtual QString text() const = 0;
};
