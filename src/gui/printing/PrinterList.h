#pragma once

#include "gui/platform/Printers.h"

#include <QFutureWatcher>
#include <QObject>
#include <QPageLayout>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

class Dialogs;
class QFile;
class QPainter;
class QPdfWriter;
class QPrinter;
class QWidget;

class PrinterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class NoPrinterError : public PrinterError {
public:
    using PrinterError::PrinterError;
};

// One snapshot of the installed printers.
class PrinterSnapshot {
public:
    explicit PrinterSnapshot(Printers& printers) : printers_(printers.enumPrinters()) {}
    explicit PrinterSnapshot(std::vector<Printers::Printer> printers)
        : printers_(std::move(printers)) {}

    int Count() const { return static_cast<int>(printers_.size()); }
    const std::string& PrinterName(int i) const { return printers_[std::size_t(i)].name; }
    unsigned PrinterAttributes(int i) const { return printers_[std::size_t(i)].attributes; }
    // The same printers, names (letter case counts) and attributes, in the same order.
    bool SameAs(const PrinterSnapshot& other) const { return printers_ == other.printers_; }

private:
    std::vector<Printers::Printer> printers_;
};

// The application's printer object: the printer that printing goes to (the user's choice in
// the print dialog) and the print job on it.
class AppPrinter {
public:
    AppPrinter();
    ~AppPrinter();

    QPrinter& printer() { return *printer_; }
    // The printer's name as the snapshots list it (the PDF printer for a PDF file).
    std::string PrinterName() const;
    // Its place in `snapshot`, -1 when it is not there.
    int PrinterIndex(const PrinterSnapshot& snapshot) const;

    // The print job: begun, pages, ended. False when the job cannot begin or no new page
    // can be started. A PDF file is made readable by its owner only before the job writes
    // into it, and the job writes through the file so checked, never opening the name again;
    // BeginDoc throws FileError when that cannot be done (or the name is a link or no
    // regular file).
    bool BeginDoc();
    // Where the print system's temporary files of a job go (the print spooled to paper holds
    // the whole table): TMPDIR names it from BeginDoc to EndDoc. Empty: left as it is.
    std::filesystem::path SpoolFolder;
    // Called when the PDF file has been checked and before the job writes into it (tests
    // change the file there, as another program could).
    std::function<void(const std::filesystem::path&)> OnFileChecked;
    bool NewPage();
    void EndDoc();
    bool Printing() const;
    QPainter& Canvas() { return *painter_; }

private:
    std::unique_ptr<QPrinter> printer_;
    // A PDF job: the checked file and the writer on it, with the printer's settings.
    std::unique_ptr<QFile> pdfFile_;
    std::unique_ptr<QPdfWriter> pdfWriter_;
    std::unique_ptr<QPainter> painter_;
    // TMPDIR as it was before the job (nullopt: unset), while the job has changed it.
    std::optional<std::optional<std::string>> savedTmpDir_;
};

// The printer information shared by the whole program: a snapshot of the installed printers,
// the application's printer object, and the capabilities of the current printer. A change of
// the installed printers (looked for each time the print dialog is about to open and when the
// program becomes active again) replaces the application's printer object, but never while
// a print dialog or a print job uses it: the check then waits until the dialog closes (or, for
// a job, until the next check).
class PrinterList : public QObject {
    Q_OBJECT
public:
    enum Valid { PapersRead = 1, BinsRead = 2, ResolutionsRead = 4, CopiesRead = 8 };

    // Whether the printers are checked again each time the program becomes active.
    enum class OnActivation { Check, Ignore };

    explicit PrinterList(Printers& printers, OnActivation onActivation = OnActivation::Check,
                         QObject* parent = nullptr);
    // Waits for a listing still running on its worker thread.
    ~PrinterList() override;

    // The application's printer object, made anew after it was discarded.
    AppPrinter& Printer();
    // Given to each printer object as its SpoolFolder.
    std::filesystem::path SpoolFolder;

    void Refresh();
    void UpdatePrinterInfo();
    // Throws NoPrinterError unless the snapshot holds a printer that is not hidden.
    void CheckNoPrinter();
    const std::vector<std::string>& GetPorts();
    void FreeDevMode() { devMode_.reset(); }
    // The check of the installed printers and ports (the notice that printer settings
    // changed), listing them here and now; while the printer object is in use it only notes
    // that a check is due.
    void MainWindowHook();
    // The same check when the program becomes active again, with the listing on a worker
    // thread (a CUPS server that does not answer stalls no window) and its result taken up
    // on this one, then Checked. One listing at a time; none while the printer object is in
    // use (a check is due then). A result that a check made meanwhile has overtaken is
    // dropped.
    void CheckInBackground();

    // A print dialog uses the printer object from Hold to Release. At the last Release a
    // check that came meanwhile is made; `keepPrinter` (the dialog was confirmed) keeps the
    // printer object, which holds the user's choice from the printers as they are now.
    void Hold() { ++holds_; }
    void Release(bool keepPrinter);
    // The print dialog is open or a print job runs on the printer object.
    bool InUse() const;
    bool checkDue() const { return due_; }

    std::function<void(PrinterList&)> OnChange;

    const PrinterSnapshot& snapshot() const { return *snapshot_; }
    int printerIndex() const { return printerIndex_; }
    unsigned validity() const { return valid_; }
    const Printers::Capabilities& capabilities() const { return caps_; }
    const std::optional<QPageLayout>& devMode() const { return devMode_; }
    const std::string& portName() const { return portName_; }
    bool hasPrinterObject() const { return appPrinter_ != nullptr; }

signals:
    // A background listing has ended and its result was taken up (or dropped).
    void Checked();

private:
    struct Listing {
        std::vector<Printers::Printer> printers;
        std::optional<std::vector<std::string>> ports; // none: listed when needed
    };
    void CopyDevMode();
    // The ports, each name once (letter case ignored), in their first place.
    void SetPorts(const std::vector<std::string>& ports);
    // Takes up a fresh listing: another printer list replaces the snapshot (and the printer
    // object unless `keepPrinter`), other ports replace the ports; either is told OnChange.
    void Take(Listing fresh, bool keepPrinter);
    void BackgroundListed();

    Printers& printers_;
    std::unique_ptr<PrinterSnapshot> snapshot_;
    std::unique_ptr<AppPrinter> appPrinter_;
    Printers::Capabilities caps_;
    std::vector<std::string> ports_;
    int printerIndex_ = -1;
    unsigned valid_ = 0;
    std::optional<QPageLayout> devMode_;
    std::string portName_;

    int holds_ = 0;
    bool due_ = false;
    // Each check made here counts; a background listing remembers the count it began at.
    unsigned checks_ = 0, listingBegunAt_ = 0;
    bool listing_ = false;
    QFutureWatcher<std::optional<Listing>> listingWatcher_;
};

// The print dialog: the user's choice becomes the application's printer, and the printer
// information is read again for it. The printer object is held while the dialog is open.
class PrintDialog {
public:
    PrintDialog(Dialogs& dialogs, PrinterList& printers) : dialogs_(dialogs), printers_(printers) {}
    // Whether the user confirmed; throws NoPrinterError when no printer is there.
    bool Execute(QWidget* parent);

private:
    Dialogs& dialogs_;
    PrinterList& printers_;
};
