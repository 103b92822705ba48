#include "FakeDialogs.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {
// Indexed by the Call enum's value (Message 0 to Print 5), so the order of this table must follow
// the order of the enum.
const char* callName(int call) {
    static const char* const names[] = {"message box", "input box",    "open dialog",
                                        "save dialog", "modal window", "print dialog"};
    return names[call];
}
} // namespace

FakeDialogs::~FakeDialogs() {
    done();
}

// The caller fills in the returned step right away, before any other step is added.
FakeDialogs::Expected& FakeDialogs::add(Call call) {
    script_.emplace_back();
    script_.back().call = call;
    return script_.back();
}

FakeDialogs& FakeDialogs::expectMessage(Box kind, const QString& text, Buttons buttons,
                                        Button answer) {
    Expected& e = add(Call::Message);
    e.kind = kind;
    e.text = text;
    e.buttons = buttons;
    e.answer = answer;
    return *this;
}

// The caption goes into `text`, so that `done` and the mismatch reports can show it.
FakeDialogs& FakeDialogs::expectInput(const QString& caption, const QString& prompt,
                                      std::optional<QString> answer) {
    Expected& e = add(Call::Input);
    e.text = caption;
    e.prompt = prompt;
    e.input = std::move(answer);
    return *this;
}

FakeDialogs& FakeDialogs::expectOpenFile(QString answer, std::function<void()> meanwhile) {
    Expected& e = add(Call::OpenFile);
    e.input = std::move(answer);
    e.meanwhile = std::move(meanwhile);
    return *this;
}

FakeDialogs& FakeDialogs::expectSaveFile(QString answer, std::function<void()> meanwhile) {
    Expected& e = add(Call::SaveFile);
    e.input = std::move(answer);
    e.meanwhile = std::move(meanwhile);
    return *this;
}

FakeDialogs& FakeDialogs::expectModal(std::function<int(QDialog&)> drive) {
    Expected& e = add(Call::Modal);
    e.drive = std::move(drive);
    return *this;
}

FakeDialogs& FakeDialogs::expectPrint(std::function<bool(QPrinter&)> choose) {
    Expected& e = add(Call::Print);
    e.choose = std::move(choose);
    return *this;
}

// Clears the script after reporting. A later call, such as the one from the destructor, then finds
// nothing and does not report the same steps twice.
bool FakeDialogs::done() {
    for (const Expected& e : script_)
        ADD_FAILURE() << "expected " << callName(static_cast<int>(e.call))
                      << " did not happen: " << e.text.toStdString();
    const bool ok = script_.empty();
    script_.clear();
    return ok;
}

// Only the front step can match, so the order of calls is strict. On a mismatch the step stays
// queued. Example: with a script of [Message, Print], a print call fails and the Message step is
// still first afterwards.
std::optional<FakeDialogs::Expected> FakeDialogs::next(Call call, const QString& what) {
    if (script_.empty() || script_.front().call != call) {
        ADD_FAILURE() << "unexpected " << callName(static_cast<int>(call)) << ": "
                      << what.toStdString()
                      << (script_.empty() ? std::string(" (script is empty)")
                                          : std::string(" (expected ") +
                                                callName(static_cast<int>(script_.front().call)) +
                                                ": " + script_.front().text.toStdString() + ")");
        return std::nullopt;
    }
    // Moved out before the pop, so the returned copy outlives the queue entry.
    Expected e = std::move(script_.front());
    script_.pop_front();
    return e;
}

Dialogs::Button FakeDialogs::message(QWidget* parent, Box kind, const QString& text,
                                     Buttons buttons) {
    log << title(kind) + QStringLiteral(": ") + text;
    opened.push_back({log.back(), parent});
    const auto e = next(Call::Message, text);
    // Runs after this call's step is taken, so any calls it makes match the steps that follow.
    if (whileMessage) whileMessage(); // may expect more calls: this one is taken first
    // An unscripted box answers Cancel if offered, else No, else Ok. Example: Yes|No gives No.
    if (!e) return (buttons & Cancel) ? Cancel : (buttons & No) ? No : Ok;
    EXPECT_EQ(static_cast<int>(e->kind), static_cast<int>(kind)) << text.toStdString();
    EXPECT_EQ(e->text.toStdString(), text.toStdString());
    EXPECT_EQ(e->buttons, buttons) << text.toStdString();
    return e->answer;
}

std::optional<QString> FakeDialogs::inputBox(QWidget* parent, const QString& caption,
                                             const QString& prompt, const QString& value) {
    log << QStringLiteral("input: ") + caption + QStringLiteral(": ") + prompt;
    opened.push_back({log.back(), parent});
    // Recorded even when the call is unscripted.
    lastInputValue = value;
    const auto e = next(Call::Input, caption);
    if (!e) return std::nullopt;
    EXPECT_EQ(e->text.toStdString(), caption.toStdString());
    EXPECT_EQ(e->prompt.toStdString(), prompt.toStdString());
    return e->input;
}

QString FakeDialogs::openFileName(QWidget* parent, const FileRequest& request) {
    fileRequests.push_back(request);
    opened.push_back({QStringLiteral("open: ") + request.title, parent});
    const auto e = next(Call::OpenFile, request.title);
    // Runs only when a step matched, and before the answer is returned.
    if (e && e->meanwhile) e->meanwhile();
    // An unscripted call, or a step with no file name, returns an empty string.
    return e ? e->input.value_or(QString()) : QString();
}

QString FakeDialogs::saveFileName(QWidget* parent, const FileRequest& request) {
    fileRequests.push_back(request);
    opened.push_back({QStringLiteral("save: ") + request.title, parent});
    const auto e = next(Call::SaveFile, request.title);
    if (e && e->meanwhile) e->meanwhile();
    return e ? e->input.value_or(QString()) : QString();
}

int FakeDialogs::showModal(QDialog& dialog) {
    // The log uses the dialog's object name, while `opened` uses its class name.
    log << QStringLiteral("modal: ") + dialog.objectName();
    opened.push_back(
        {QStringLiteral("modal: ") + QString::fromLatin1(dialog.metaObject()->className()),
         dialog.parentWidget()});
    const auto e = next(Call::Modal, dialog.objectName());
    // An unscripted modal window counts as rejected; otherwise `drive` supplies the result code.
    if (!e) return QDialog::Rejected;
    return e->drive(dialog);
}

bool FakeDialogs::printDialog(QWidget* parent, QPrinter& printer) {
    log << QStringLiteral("print dialog");
    opened.push_back({log.back(), parent});
    const auto e = next(Call::Print, QStringLiteral("print dialog"));
    // Short-circuits, so `choose` is never called for an unscripted dialog, which returns false.
    return e && e->choose(printer);
}
