/*
 * Connects the password generator to the editing dialogs. onePassword builds an alphabet from the
 * options and draws one password; RandOut2 appends it to a text, and AutoPassword writes it into a
 * combo box. The label's own caption is the on/off switch: lblAutoPWClick flips it between
 * kAutomatic and kStop and starts or stops the 100 ms timer. Each tick calls RandOut, which stops
 * everything when the alphabet is empty.
 */
#include "gui/editing/AutoPassword.h"

#include "core/settings/Options.h"
#include "gui/platform/AnsiText.h"
#include "gui/platform/Dialogs.h"
#include "gui/platform/Host.h"
#include "gui/widgets/ClickLabel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QTimer>

namespace {

const QString kAutomatic = QStringLiteral("自動");
const QString kStop = QStringLiteral("ｽﾄｯﾌﾟ");

// RandOut calls this only after it has stopped the timer and set the mode to Stopped, so later
// ticks cannot repeat the notice.
void sayNothingToDrawFrom(Host& host, QWidget* parent) {
    host.dialogs.notice(parent, QStringLiteral("ﾊﾟｽﾜｰﾄﾞに使う文字が選ばれていません。"
                                               "ｵﾌﾟｼｮﾝの「自動生成」で文字の種類を選んで下さい。"));
}

std::string onePassword(const Options& options) {
    const GeneratorSettings settings = options.generatorSettings();
    // A settings.length of 0 lets generatePassword pick 8 to 12 characters.
    return generatePassword(buildAlphabet(settings), settings.length);
}

} // namespace

bool RandOut2(const Options& options, std::string& text) {
    const std::string password = onePassword(options);
    // generatePassword returns an empty string only for an empty alphabet, because any length
    // gives at least one character; this is the case of no character class being chosen.
    if (password.empty()) return false;
    text += password;
    return true;
}

AutoPassword::AutoPassword(Host& host, QComboBox* target, ClickLabel* label, QTimer* timer,
                           QObject* parent)
    : QObject(parent), host_(host), target_(target), label_(label), timer_(timer) {
    // The timer is stopped and the caption set to kAutomatic, so the label starts in agreement
    // with the Stopped mode.
    timer_->setInterval(100);
    timer_->stop();
    label_->setText(kAutomatic);
    connect(timer_, &QTimer::timeout, this, &AutoPassword::tmrAutoPWTimer);
}

void AutoPassword::RandOut() {
    if (AutoPWMode == Stopped) return;
    const std::string password = onePassword(host_.options);
    if (password.empty()) {
        // Nothing to draw from: keep the box, stop, and say so once.
        AutoPWMode = Stopped;
        timer_->stop();
        label_->setText(kAutomatic);
        sayNothingToDrawFrom(host_, target_->window());
        return;
    }
    // The password replaces the box's edit text; the drop-down list is left as it is.
    target_->setEditText(toQString(password));
}

void AutoPassword::lblAutoPWClick() {
    // The branch rests on the caption, not on AutoPWMode. A click after the mode was set to
    // Stopped elsewhere, while kStop still shows, takes the stopping branch.
    if (label_->text() == kAutomatic) {
        label_->setText(kStop);
        AutoPWMode = Continuous;
        timer_->start();
    } else {
        label_->setText(kAutomatic);
        AutoPWMode = Stopped;
        timer_->stop();
    }
}

void AutoPassword::tmrAutoPWTimer() {
    RandOut();
}
