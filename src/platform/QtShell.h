#pragma once

#include "platform/Shell.h"

// Opens web addresses with QDesktopServices (the desktop's browser); any other text, one
// without a CP932 form, or one Qt cannot read as an http or https address is ignored.
class QtShell : public Shell {
public:
    void openWebAddress(const QString& text) override;
};
