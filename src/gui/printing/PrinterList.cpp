#include "gui/printing/PrinterList.h"

#include "core/files/Files.h"
#include "gui/platform/Dialogs.h"

#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QString>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdlib>

#include <unistd.h>

// ------------------------------------------------------------------ AppPrinter

AppPrinter::AppPrinter() : printer_(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

AppPrinter::~AppPrinter() {
    EndDoc();
}

std::string AppPrinter::PrinterName() const {
    if (printer_->outputFormat() == QPrinter::PdfFormat) return Printers::PdfPrinter;
    return printer_->printerName().toStdString();
}

int AppPrinter::PrinterIndex(const PrinterSnapshot& snapshot) const {
    const std::string name = PrinterName();
    for (int i = 0; i < snapshot.Count(); ++i)
        if (snapshot.PrinterName(i) == name) return i;
    return -1;
}

bool AppPrinter::BeginDoc() {
    // A PDF holds the table in clear, passwords included. QPrinter would open the file by
    // name itself (truncating, with the umask's mode, following links), so the file is opened
    // and checked here, the owner's alone, and a PDF writer with the printer's settings
    // writes through that very descriptor: a link put in place of the name meanwhile is not
    // followed. Changing the umask around the job instead would not help for a file that
    // exists already (its mode stays) and would change the mode of whatever any other thread
    // makes meanwhile.
    const QString output = printer_->outputFileName();
    // CUPS spools a job to paper through a temporary file that it makes where TMPDIR says
    // (else in /tmp, on disk); the private runtime folder is in memory and the user's alone.
    if (!SpoolFolder.empty() && !savedTmpDir_) {
        const char* before = std::getenv("TMPDIR");
        savedTmpDir_ = before ? std::optional<std::string>(before) : std::nullopt;
        ::setenv("TMPDIR", SpoolFolder.c_str(), 1);
    }
    struct RestoreUnlessBegun {
        AppPrinter& job;
        ~RestoreUnlessBegun() {
            if (!job.Printing()) job.EndDoc();
        }
    } restore{*this};
    painter_ = std::make_unique<QPainter>();
    if (printer_->outputFormat() != QPrinter::PdfFormat || output.isEmpty()) {
        if (painter_->begin(printer_.get())) return true;
        painter_.reset();
        return false;
    }
    const std::filesystem::path file = QFile::encodeName(output).toStdString();
    bool created = false;
    const int fd = openPrivateFile(file, created);
    pdfFile_ = std::make_unique<QFile>();
    if (!pdfFile_->open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) ::close(fd);
    if (OnFileChecked) OnFileChecked(file);
    if (pdfFile_->isOpen()) {
        pdfWriter_ = std::make_unique<QPdfWriter>(pdfFile_.get());
        pdfWriter_->setResolution(printer_->resolution());
        pdfWriter_->setPageLayout(printer_->pageLayout());
        pdfWriter_->setTitle(printer_->docName());
        pdfWriter_->setCreator(printer_->creator());
        pdfWriter_->setPdfVersion(printer_->pdfVersion());
        if (painter_->begin(pdfWriter_.get())) return true;
    }
    painter_.reset();
    pdfWriter_.reset();
    pdfFile_.reset();
    if (created) {
        std::error_code ec;
        std::filesystem::remove(file, ec);
    }
    return false;
}

bool AppPrinter::NewPage() {
    if (!painter_) return false;
    return pdfWriter_ ? pdfWriter_->newPage() : printer_->newPage();
}

void AppPrinter::EndDoc() {
    if (painter_ && painter_->isActive()) painter_->end();
    painter_.reset();
    pdfWriter_.reset();
    pdfFile_.reset(); // closes the descriptor
    if (savedTmpDir_) {
        if (*savedTmpDir_)
            ::setenv("TMPDIR", (*savedTmpDir_)->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        savedTmpDir_.reset();
    }
}

bool AppPrinter::Printing() const {
    return painter_ && painter_->isActive();
}

// ------------------------------------------------------------------ PrinterList

PrinterList::PrinterList(Printers& printers, OnActivation onActivation, QObject* parent)
    : QObject(parent), printers_(printers), snapshot_(std::make_unique<PrinterSnapshot>(printers)) {
    connect(&listingWatcher_, &QFutureWatcherBase::finished, this, &PrinterList::BackgroundListed);
    // The notice that printer settings changed: the printers may have changed while the
    // program was in the background.
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (app && onActivation == OnActivation::Check)
        connect(app, &QGuiApplication::applicationStateChanged, this,
                [this](Qt::ApplicationState state) {
                    if (state == Qt::ApplicationActive) CheckInBackground();
                });
}

PrinterList::~PrinterList() {
    // The listing uses `printers_`, which may go after this object.
    listingWatcher_.waitForFinished();
}

AppPrinter& PrinterList::Printer() {
    if (!appPrinter_) {
        appPrinter_ = std::make_unique<AppPrinter>();
        appPrinter_->SpoolFolder = SpoolFolder;
    }
    return *appPrinter_;
}

void PrinterList::Refresh() {
    FreeDevMode();
    printerIndex_ = -1;
    UpdatePrinterInfo();
}

void PrinterList::UpdatePrinterInfo() {
    const int current = Printer().PrinterIndex(*snapshot_);
    if (current == printerIndex_) return;
    printerIndex_ = current;
    CheckNoPrinter();
    if (!devMode_) CopyDevMode();
    valid_ = 0;
    caps_ = printers_.capabilities(Printer().PrinterName());
    // Papers, bins, resolutions and copies, in this order; a capability the printer does not
    // report leaves its flag cleared.
    if (!caps_.papers.empty()) valid_ |= PapersRead;
    if (!caps_.bins.empty()) valid_ |= BinsRead;
    if (!caps_.resolutions.empty()) valid_ |= ResolutionsRead;
    if (caps_.copies > 0) valid_ |= CopiesRead;
}

void PrinterList::CheckNoPrinter() {
    for (int i = 0; i < snapshot_->Count(); ++i)
        if (!(snapshot_->PrinterAttributes(i) & Printers::AttributeHidden)) return;
    printerIndex_ = -1;
    throw NoPrinterError("TZuPrinter.CheckNoPrinter: No Printer");
}

void PrinterList::CopyDevMode() {
    devMode_ = Printer().printer().pageLayout();
    portName_ = Printer().PrinterName();
}

const std::vector<std::string>& PrinterList::GetPorts() {
    SetPorts(printers_.enumPorts());
    return ports_;
}

void PrinterList::SetPorts(const std::vector<std::string>& ports) {
    ports_.clear();
    for (const std::string& port : ports) {
        const QString name = QString::fromStdString(port);
        const bool known = std::any_of(ports_.begin(), ports_.end(), [&](const std::string& p) {
            return QString::fromStdString(p).compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!known) ports_.push_back(port);
    }
}

bool PrinterList::InUse() const {
    return holds_ > 0 || (appPrinter_ && appPrinter_->Printing());
}

void PrinterList::Take(Listing fresh, bool keepPrinter) {
    if (!PrinterSnapshot(fresh.printers).SameAs(*snapshot_)) {
        // The next print builds a new printer object from the present printers.
        if (!keepPrinter) appPrinter_.reset();
        snapshot_ = std::make_unique<PrinterSnapshot>(std::move(fresh.printers));
        printerIndex_ = -1;
        FreeDevMode();
        if (OnChange) OnChange(*this);
        return;
    }
    const std::vector<std::string> before = ports_;
    if (fresh.ports)
        SetPorts(*fresh.ports);
    else
        GetPorts();
    if (ports_ != before && OnChange) OnChange(*this);
}

void PrinterList::MainWindowHook() {
    if (InUse()) {
        due_ = true;
        return;
    }
    due_ = false;
    ++checks_; // a background listing begun before is out of date
    Take({printers_.enumPrinters(), std::nullopt}, false);
}

void PrinterList::CheckInBackground() {
    if (InUse()) {
        due_ = true;
        return;
    }
    if (listing_) return; // its result is on the way
    listing_ = true;
    listingBegunAt_ = checks_;
    Printers& printers = printers_;
    listingWatcher_.setFuture(QtConcurrent::run([&printers]() -> std::optional<Listing> {
        try {
            return Listing{printers.enumPrinters(), printers.enumPorts()};
        } catch (...) {
            return std::nullopt; // nobody to tell; the next check looks again
        }
    }));
}

void PrinterList::BackgroundListed() {
    listing_ = false;
    std::optional<Listing> fresh = listingWatcher_.result();
    if (fresh && listingBegunAt_ == checks_) {
        if (InUse()) {
            due_ = true;
        } else {
            due_ = false;
            ++checks_;
            Take(std::move(*fresh), false);
        }
    }
    emit Checked();
}

void PrinterList::Release(bool keepPrinter) {
    if (holds_ > 0) --holds_;
    if (!due_ || InUse()) return;
    due_ = false;
    ++checks_;
    Take({printers_.enumPrinters(), std::nullopt}, keepPrinter);
}

// ------------------------------------------------------------------ PrintDialog

bool PrintDialog::Execute(QWidget* parent) {
    PrinterList& zu = printers_;
    zu.MainWindowHook();
    zu.Hold();
    bool confirmed = false;
    try {
        confirmed = dialogs_.printDialog(parent, zu.Printer().printer());
    } catch (...) {
        zu.Release(false);
        throw;
    }
    zu.Release(confirmed);
    if (confirmed) zu.Refresh();
    return confirmed;
}
