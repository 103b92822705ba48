#include "gui/printing/PrinterList.h"

#include "core/files/Files.h"

#include "gui/platform/QtPrinters.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPrinter>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <future>
#include <regex>
#include <thread>

namespace {

using P = Printers::Printer;

class PrinterListTest : public testing::Test {
protected:
    // The user picks the PDF printer (writing into the test's folder) and confirms.
    void expectPdfChosen(bool confirm = true) {
        platform.dialogs.expectPrint([this, confirm](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString((dir / "out.pdf").string()));
            return confirm;
        });
    }

    TempDir dir;
    FakePlatform platform{dir.path()};
    FakePrinters printers;
};

} // namespace

TEST_F(PrinterListTest, SnapshotsCompareNamesAndAttributes) {
    struct Case {
        std::vector<P> a, b;
        bool same;
    } cases[] = {
        {{}, {}, true},
        {{{"A", 0}}, {{"A", 0}}, true},
        {{{"A", 0}}, {{"a", 0}}, false}, // letter case counts
        {{{"A", 0}}, {{"A", 0x20}}, false},
        {{{"A", 0}}, {{"A", 0}, {"B", 0}}, false},
        {{{"A", 0}, {"B", 0}}, {{"B", 0}, {"A", 0}}, false},
    };
    for (const Case& c : cases) {
        printers.printers = c.a;
        const PrinterSnapshot a(printers);
        printers.printers = c.b;
        const PrinterSnapshot b(printers);
        EXPECT_EQ(a.SameAs(b), c.same);
        EXPECT_EQ(b.SameAs(a), c.same);
    }
}

TEST_F(PrinterListTest, ConfirmingReadsTheChosenPrinter) {
    printers.caps.papers = {{9, "A4"}, {1, "Letter"}};
    printers.caps.resolutions = {{600, 600}};
    PrinterList zu(printers);
    PrintDialog dialog(platform.dialogs, zu);

    expectPdfChosen(false); // cancelled: nothing read
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(zu.printerIndex(), -1);
    EXPECT_TRUE(printers.asked.empty());

    expectPdfChosen();
    EXPECT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(zu.printerIndex(), 1);
    EXPECT_EQ(printers.asked, std::vector<std::string>{Printers::PdfPrinter});
    EXPECT_EQ(zu.validity(), unsigned(PrinterList::PapersRead | PrinterList::ResolutionsRead));
    EXPECT_TRUE(zu.devMode().has_value());
    EXPECT_EQ(zu.portName(), Printers::PdfPrinter);

    // The same printer again: read again at every confirmation.
    expectPdfChosen();
    EXPECT_TRUE(dialog.Execute(nullptr));
    EXPECT_EQ(printers.asked.size(), 2u);
}

TEST_F(PrinterListTest, OnlyHiddenPrintersMeanNoPrinter) {
    printers.printers = {{"Office", Printers::AttributeHidden},
                         {Printers::PdfPrinter, Printers::AttributeHidden}};
    PrinterList zu(printers);
    PrintDialog dialog(platform.dialogs, zu);
    expectPdfChosen();
    try {
        dialog.Execute(nullptr);
        ADD_FAILURE() << "printed without a printer";
    } catch (const NoPrinterError& e) {
        EXPECT_STREQ(e.what(), "TZuPrinter.CheckNoPrinter: No Printer");
    }
    EXPECT_EQ(zu.printerIndex(), -1);
}

TEST_F(PrinterListTest, TheHookFollowsPrintersAndPorts) {
    printers.ports = {"LPT1:", "usb://x"};
    PrinterList zu(printers);
    zu.GetPorts();
    int changes = 0;
    zu.OnChange = [&](PrinterList& sender) {
        EXPECT_EQ(&sender, &zu);
        ++changes;
    };
    AppPrinter* before = &zu.Printer();

    zu.MainWindowHook(); // nothing changed
    EXPECT_EQ(changes, 0);
    EXPECT_TRUE(zu.hasPrinterObject());

    printers.ports = {"LPT1:", "usb://y"}; // ports only: told, the printer object stays
    zu.MainWindowHook();
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(zu.hasPrinterObject());
    EXPECT_EQ(&zu.Printer(), before);

    printers.ports = {"lpt1:", "LPT1:", "usb://y"}; // the same names in another case
    zu.MainWindowHook();
    EXPECT_EQ(changes, 2); // "lpt1:" now comes first: another list
    EXPECT_EQ(zu.GetPorts(), (std::vector<std::string>{"lpt1:", "usb://y"}));

    printers.printers.push_back({"New", 0}); // a printer added
    zu.MainWindowHook();
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(zu.hasPrinterObject()); // the next print builds a new one
    EXPECT_EQ(zu.snapshot().Count(), 3);
    EXPECT_EQ(zu.printerIndex(), -1);
    EXPECT_FALSE(zu.devMode().has_value());
}

// The program becomes active again, which starts a check of the printers.
void activate() {
    emit qApp->applicationStateChanged(Qt::ApplicationActive);
}

// A printer is added while the print dialog is open and the program becomes active again
// (or the check runs some other way): the dialog keeps working on the printer object it was
// given, nothing is listed while it is open, and the change is taken up once it closes. A
// confirmed choice stands; after a cancel the next print gets a new printer object.
TEST_F(PrinterListTest, APrinterAddedWhileTheDialogIsOpen) {
    struct Case {
        const char* name;
        std::function<void(PrinterList&)> trigger;
        bool confirm;
    };
    const Case cases[] = {
        {"activation", [](PrinterList&) { activate(); }, true},
        {"hook", [](PrinterList& zu) { zu.MainWindowHook(); }, true},
        {"activation, cancelled", [](PrinterList&) { activate(); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        printers.printers = {{"Office", 0}, {Printers::PdfPrinter, 0}};
        PrinterList zu(printers);
        int changes = 0;
        zu.OnChange = [&](PrinterList&) { ++changes; };
        PrintDialog dialog(platform.dialogs, zu);
        const auto pdf = dir / (std::string(c.name) + ".pdf");
        platform.dialogs.expectPrint([&](QPrinter& printer) {
            printers.printers.insert(printers.printers.begin(), {"New", 0});
            const int listed = printers.enumerations.load();
            c.trigger(zu);
            EXPECT_EQ(printers.enumerations.load(), listed);
            EXPECT_TRUE(zu.checkDue());
            // The user goes on choosing in the open dialog.
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return c.confirm;
        });
        EXPECT_EQ(dialog.Execute(nullptr), c.confirm);
        EXPECT_FALSE(zu.checkDue());
        EXPECT_EQ(changes, 1);
        EXPECT_EQ(zu.snapshot().Count(), 3);
        if (!c.confirm) {
            EXPECT_FALSE(zu.hasPrinterObject());
            continue;
        }
        EXPECT_EQ(zu.printerIndex(), 2); // the PDF printer, found in the new list
        EXPECT_EQ(zu.Printer().printer().outputFileName().toStdString(), pdf.string());
        ASSERT_TRUE(zu.Printer().BeginDoc());
        zu.Printer().EndDoc();
        EXPECT_TRUE(std::filesystem::exists(pdf));
    }
}

// While a print job runs on the printer object, a check leaves it alone; the next check
// after the job replaces it.
TEST_F(PrinterListTest, ChecksWaitForThePrintJob) {
    PrinterList zu(printers);
    QPrinter& printer = zu.Printer().printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((dir / "job.pdf").string()));
    ASSERT_TRUE(zu.Printer().BeginDoc());
    AppPrinter* job = &zu.Printer();
    printers.printers.push_back({"New", 0});
    const int listed = printers.enumerations.load();
    zu.MainWindowHook();
    activate();
    EXPECT_EQ(printers.enumerations.load(), listed);
    EXPECT_TRUE(zu.checkDue());
    EXPECT_EQ(&zu.Printer(), job);
    ASSERT_TRUE(zu.Printer().NewPage());
    zu.Printer().EndDoc();

    zu.MainWindowHook();
    EXPECT_FALSE(zu.checkDue());
    EXPECT_FALSE(zu.hasPrinterObject());
    EXPECT_EQ(zu.snapshot().Count(), 3);
}

namespace {

// Printers whose listing, once `hold` is set, answers with the printers as they were when
// asked only after `release`, as a slow CUPS server does.
class SlowPrinters : public FakePrinters {
public:
    std::vector<Printer> enumPrinters() override {
        std::vector<Printer> answer = FakePrinters::enumPrinters();
        thread = std::this_thread::get_id();
        if (hold.exchange(false)) {
            asked.set_value();
            // Long enough for any machine; a failing test ends instead of hanging.
            released.wait_for(std::chrono::seconds(30));
        }
        return answer;
    }
    void release() { gate.set_value(); }

    std::atomic<bool> hold = false;
    std::promise<void> asked;
    std::thread::id thread;

private:
    std::promise<void> gate;
    std::shared_future<void> released = gate.get_future().share();
};

} // namespace

// Becoming active lists the printers on a worker thread: the window goes on meanwhile, a
// second activation starts no second listing, and the result is taken up on the window's
// thread. A listing overtaken by a check made meanwhile is dropped.
TEST_F(PrinterListTest, ActivationListsPrintersOnAWorkerThread) {
    SlowPrinters slow;
    PrinterList zu(slow);
    int changes = 0;
    zu.OnChange = [&](PrinterList&) { ++changes; };
    zu.Printer();
    QSignalSpy checked(&zu, &PrinterList::Checked);

    slow.printers.push_back({"New", 0});
    slow.hold = true;
    std::future<void> asked = slow.asked.get_future();
    activate();
    ASSERT_EQ(asked.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    activate();
    EXPECT_EQ(zu.snapshot().Count(), 2); // nothing taken up yet
    EXPECT_TRUE(zu.hasPrinterObject());
    slow.release();
    ASSERT_TRUE(checked.wait(30000));
    EXPECT_NE(slow.thread, std::this_thread::get_id());
    EXPECT_EQ(slow.enumerations.load(), 2); // at the start, and one listing
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(zu.snapshot().Count(), 3);
    EXPECT_FALSE(zu.hasPrinterObject());
}

TEST_F(PrinterListTest, AnOvertakenListingIsDropped) {
    SlowPrinters slow;
    PrinterList zu(slow);
    QSignalSpy checked(&zu, &PrinterList::Checked);
    slow.hold = true;
    std::future<void> asked = slow.asked.get_future();
    activate(); // lists {Office, PDF}, and answers late
    ASSERT_EQ(asked.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    slow.printers.push_back({"New", 0});
    zu.MainWindowHook(); // the print dialog is about to open
    EXPECT_EQ(zu.snapshot().Count(), 3);
    slow.release();
    ASSERT_TRUE(checked.wait(30000));
    EXPECT_EQ(zu.snapshot().Count(), 3); // the older answer does not bring the old list back
}

// The real printer list (CUPS through Qt) from a worker thread, with the PDF printer in it.
TEST_F(PrinterListTest, RealPrintersListedOnAWorkerThread) {
    QtPrinters real;
    PrinterList zu(real);
    QSignalSpy checked(&zu, &PrinterList::Checked);
    activate();
    ASSERT_TRUE(checked.wait(30000));
    EXPECT_EQ(zu.snapshot().PrinterName(zu.snapshot().Count() - 1), Printers::PdfPrinter);
}

namespace {

// The /MediaBox of every page of a PDF, and the /Title.
std::vector<std::string> mediaBoxes(const std::string& pdf) {
    static const std::regex box("/MediaBox\\s*\\[[^\\]]*\\]");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), box); it != std::sregex_iterator();
         ++it)
        out.push_back(it->str());
    return out;
}

// A print job of two pages with a line of text on each, into the PDF `file`.
void printTwoPages(AppPrinter& job) {
    ASSERT_TRUE(job.BeginDoc());
    job.Canvas().drawText(100, 100, QStringLiteral("secret one"));
    ASSERT_TRUE(job.NewPage());
    job.Canvas().drawText(100, 100, QStringLiteral("secret two"));
    job.EndDoc();
}

void choosePdf(QPrinter& printer, const std::filesystem::path& file) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(file.string()));
    printer.setResolution(600);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(QStringLiteral("table"));
}

} // namespace

// The PDF is written through the file that was checked, never opened again by name: a link
// put in its place after the check is not followed (the file it names stays as it was),
// and the job writes into the checked file. The PDF is the one the printer's settings
// describe: its pages are those Qt's own PDF printer makes for them, and it is the owner's
// alone.
TEST_F(PrinterListTest, APdfIsWrittenThroughTheCheckedFile) {
    const auto pdf = dir / "out.pdf";
    const auto reference = dir / "reference.pdf";
    {
        QPrinter printer(QPrinter::HighResolution);
        choosePdf(printer, reference);
        QPainter painter;
        ASSERT_TRUE(painter.begin(&printer));
        painter.drawText(100, 100, QStringLiteral("secret one"));
        printer.newPage();
        painter.drawText(100, 100, QStringLiteral("secret two"));
        painter.end();
    }
    AppPrinter job;
    choosePdf(job.printer(), pdf);
    printTwoPages(job);
    const std::string written = readBytes(pdf);
    EXPECT_EQ(written.rfind("%PDF-", 0), 0u);
    EXPECT_EQ(mediaBoxes(written), mediaBoxes(readBytes(reference)));
    EXPECT_EQ(mediaBoxes(written).size(), 2u);
    // The document's title, as Qt writes it (UTF-16).
    EXPECT_NE(written.find(std::string("/Title (\xFE\xFF\0t\0a\0b\0l\0e)", 20)), std::string::npos);
    EXPECT_EQ(modeOf(pdf), 0600u);

    // A longer file there before is cut to the new PDF.
    writeBytes(pdf, written + std::string(100000, 'x'));
    printTwoPages(job);
    EXPECT_EQ(mediaBoxes(readBytes(pdf)).size(), 2u);
    EXPECT_LT(readBytes(pdf).size(), written.size() + 1000);

    // A link planted between the check and the job.
    writeBytes(dir / "elsewhere", "someone else's file");
    job.OnFileChecked = [&](const std::filesystem::path& file) {
        std::filesystem::remove(file);
        std::filesystem::create_symlink(dir / "elsewhere", file);
    };
    std::filesystem::remove(pdf);
    printTwoPages(job);
    EXPECT_TRUE(readBytes(dir / "elsewhere") == "someone else's file");
}

// The print system's temporary files of a job (CUPS makes them where TMPDIR says, in /tmp
// without it) go into the spool folder: TMPDIR names it while the job runs and is as it was
// afterwards, set or unset, also when the job cannot begin. Without a spool folder TMPDIR is
// left alone.
TEST_F(PrinterListTest, AJobSpoolsIntoTheSpoolFolder) {
    const auto spool = dir / "spool";
    std::filesystem::create_directories(spool);
    const char* saved = std::getenv("TMPDIR");
    const std::optional<std::string> before =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    const auto tmpDir = []() -> std::optional<std::string> {
        const char* value = std::getenv("TMPDIR");
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
    PrinterList zu(printers);
    zu.SpoolFolder = spool;
    for (const std::optional<std::string>& outside :
         {std::optional<std::string>("/var/tmp"), std::optional<std::string>()}) {
        if (outside)
            ::setenv("TMPDIR", outside->c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        AppPrinter& job = zu.Printer();
        choosePdf(job.printer(), dir / "out.pdf");
        ASSERT_TRUE(job.BeginDoc());
        EXPECT_EQ(tmpDir(), spool.string());
        job.EndDoc();
        EXPECT_EQ(tmpDir(), outside);

        std::filesystem::create_directories(dir / "folder.pdf"); // no file: refused
        choosePdf(job.printer(), dir / "folder.pdf");
        EXPECT_THROW(job.BeginDoc(), FileError);
        EXPECT_EQ(tmpDir(), outside);
    }
    ::setenv("TMPDIR", "/var/tmp", 1);
    AppPrinter plain;
    choosePdf(plain.printer(), dir / "plain.pdf");
    ASSERT_TRUE(plain.BeginDoc());
    EXPECT_EQ(tmpDir(), std::optional<std::string>("/var/tmp"));
    plain.EndDoc();
    if (before)
        ::setenv("TMPDIR", before->c_str(), 1);
    else
        ::unsetenv("TMPDIR");
}
