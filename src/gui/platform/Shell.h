#pragma once

#include <QString>

// Hands a web address to the desktop's browser. Only web addresses are opened (see
// webAddressToOpen); any other text is ignored. Nothing is reported either way.
class Shell {
public:
    virtual ~Shell() = default;
    virtual void openWebAddress(const QString& text) = 0;
};
