#pragma once

#include "core/generator/PasswordGenerator.h"

#include <QObject>

class ClickLabel;
class QComboBox;
class QTimer;
struct Host;
struct Options;

// Appends one password from the options' generator settings to `text` (the table editor's new
// rows). Returns false, appending nothing, when no character class is chosen.
bool RandOut2(const Options& options, std::string& text);

// The password generation of an editing dialog: once when the dialog opens for a new entry,
// or continuously while its "自動" label reads "ｽﾄｯﾌﾟ", one fresh password per tick of its
// timer (100 ms) in the dialog's password box. An empty alphabet writes nothing, ends the
// generation and says once what is missing.
class AutoPassword : public QObject {
    Q_OBJECT
public:
    enum Mode { Stopped = 0, Continuous = 1, Once = 2 };

    AutoPassword(Host& host, QComboBox* target, ClickLabel* label, QTimer* timer, QObject* parent);

    int AutoPWMode = Stopped;

    // Writes a password when the mode is Continuous or Once; does nothing when Stopped.
    void RandOut();
    void lblAutoPWClick();
    void tmrAutoPWTimer();

private:
    Host& host_;
    QComboBox* target_;
    ClickLabel* label_;
    QTimer* timer_;
};
