#pragma once

#include "FakeDialogs.h"
#include "FakeSpreadsheet.h"

#include "core/process/MemoryStatus.h"
#include "core/settings/Options.h"
#include "gui/platform/Clipboard.h"
#include "gui/platform/Clock.h"
#include "gui/platform/HelpViewer.h"
#include "gui/platform/Host.h"
#include "gui/platform/Printers.h"
#include "gui/platform/Shell.h"
#include "gui/platform/Sound.h"
#include "gui/printing/PrinterList.h"

#include <atomic>
#include <filesystem>
#include <vector>

class FakeClipboard : public Clipboard {
public:
    void setText(const QString& value, bool isSecret = false) override {
        text_ = value;
        secret = isSecret;
        ++writes;
    }
    QString text() const override { return text_; }

    bool secret = false;
    int writes = 0;

private:
    QString text_;
};

class FakeHelpViewer : public HelpViewer {
public:
    void showTopic(const std::filesystem::path& file, int topic) override {
        shown.push_back({file, topic});
    }
    void close() override { ++closed; }
    struct Shown {
        std::filesystem::path file;
        int topic;
    };
    std::vector<Shown> shown;
    int closed = 0;
};

class FakeSound : public Sound {
public:
    void play(const std::filesystem::path& wavFile) override { played.push_back(wavFile); }
    std::vector<std::filesystem::path> played;
};

// Records what reaches it; the real one filters texts before they reach the browser.
class FakeShell : public Shell {
public:
    void openWebAddress(const QString& text) override { opened << text; }
    QStringList opened;
};

// Printers as the test sets them up. A test that makes the program active has them listed on
// a worker thread: it changes them only while no listing runs.
class FakePrinters : public Printers {
public:
    std::vector<Printer> enumPrinters() override {
        ++enumerations;
        return printers;
    }
    std::vector<std::string> enumPorts() override { return ports; }
    Capabilities capabilities(const std::string& printer) override {
        asked.push_back(printer);
        return caps;
    }

    std::vector<Printer> printers{{"Office", 0}, {PdfPrinter, 0}};
    std::vector<std::string> ports;
    Capabilities caps;
    std::vector<std::string> asked;
    std::atomic<int> enumerations = 0; // also counted on a worker thread
};

// A clock that says what the test sets.
class FakeClock : public Clock {
public:
    std::string today() const override { return date; }
    std::int64_t now() const override { return seconds; }
    std::string date = "2026/12/12";
    std::int64_t seconds = 1'797'000'000; // 2026-12-11 14:40:00 UTC
};

class FakeMemoryStatus : public MemoryStatus {
public:
    std::uint64_t availablePhysical() override { return bytes; }
    std::uint64_t bytes = 123456789;
};

// Every fake service and a Host over them, for one test. The program's own files (the help
// document) are looked for in `appDir` as well.
struct FakePlatform {
    explicit FakePlatform(const std::filesystem::path& appDir)
        : host{dialogs, clipboard,   help,    sound,    shell,  clock,
               memory,  spreadsheet, options, printers, appDir, appDir} {}
    FakeDialogs dialogs;
    FakeClipboard clipboard;
    FakeHelpViewer help;
    FakeSound sound;
    FakeShell shell;
    FakeClock clock;
    FakeMemoryStatus memory;
    FakeSpreadsheet spreadsheet;
    Options options;
    // The printer system as the test sets it up, and the program's printers over it.
    FakePrinters printerSystem;
    PrinterList printers{printerSystem};
    Host host;
};

// The first start without a data file: two messages, then the password change dialog, which
// `drive` works (by default it is cancelled).
inline void expectFirstRun(
    FakeDialogs& dialogs, std::function<int(QDialog&)> drive = [](QDialog&) { return 0; }) {
    dialogs.expectMessage(Dialogs::Box::Notice,
                          QStringLiteral("初回起動時です。パスワードの設定を行います。"),
                          Dialogs::Ok, Dialogs::Ok);
    dialogs.expectMessage(
        Dialogs::Box::Warning,
        QStringLiteral(
            "尚、「旧パスワード」の所は空白にし、「新パスワード」と「確認用パスワード」のみを"
            "記入して下さい！ここで設定したパスワードが次回起動時に必要となります。"
            "不必要ならそのまま「OK」を押して下さい。"),
        Dialogs::Ok, Dialogs::Ok);
    dialogs.expectModal(std::move(drive));
}
