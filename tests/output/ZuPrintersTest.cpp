/*
 * Tests the printer snapshot comparison, the print dialog confirmation that reads the chosen
 * printer's capabilities, the refusal when every printer is hidden, and the main window hook that
 * follows printer and port changes. Each test works on a fake printer system and a scripted print
 * dialog. The expected indices and port lists below are traced from the fake's default list,
 * Office then the PDF printer.
 */
#include "output/ZuPrinters.h"

#include "FakePlatform.h"
#include "TestFiles.h"

#include <QPrinter>

#include <gtest/gtest.h>

namespace {

using P = Printers::Printer;

class ZuPrinterTest : public testing::Test {
protected:
    // The user picks the PDF printer (writing into the test's folder) and confirms.
    void expectPdfChosen(bool confirm = true) {
        // Queues exactly one print dialog step; the returned `confirm` decides whether the dialog
        // counts as accepted.
        platform.dialogs.expectPrint([this, confirm](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString((dir / "out.pdf").string()));
            return confirm;
        });
    }

    // Declared before `platform`, because members initialize in declaration order and `platform`
    // is built from `dir.path()`.
    TempDir dir;
    FakePlatform platform{dir.path()};
    FakePrinters printers;
};

} // namespace

// The test expects SameAs to compare in order, with letter case, by names and attributes, and to
// agree both ways. Example: {A,B} against {B,A} is different.
TEST_F(ZuPrinterTest, SnapshotsCompareNamesAndAttributes) {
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
    // The test expects snapshot `a` to keep what the fake listed when it was built, even after
    // `printers.printers` is replaced.
    for (const Case& c : cases) {
        printers.printers = c.a;
        const TZuAllPrintersInfo a(printers);
        printers.printers = c.b;
        const TZuAllPrintersInfo b(printers);
        EXPECT_EQ(a.SameAs(b), c.same);
        EXPECT_EQ(b.SameAs(a), c.same);
    }
}

TEST_F(ZuPrinterTest, ConfirmingReadsTheChosenPrinter) {
    // The fake answers these same capabilities for any printer it is asked about.
    printers.caps.papers = {{9, "A4"}, {1, "Letter"}};
    printers.caps.resolutions = {{600, 600}};
    TZuPrinter zu(printers);
    EXPECT_EQ(ZuPrinter, &zu);
    TZuPrintDialog dialog(platform.dialogs);

    // A cancelled dialog leaves the index at -1 and asks for no capabilities.
    expectPdfChosen(false); // cancelled: nothing read
    EXPECT_FALSE(dialog.Execute(nullptr));
    EXPECT_EQ(zu.printerIndex(), -1);
    EXPECT_TRUE(printers.asked.empty());

    expectPdfChosen();
    EXPECT_TRUE(dialog.Execute(nullptr));
    // Index 1 is the PDF printer's position in the default list {"Office", PdfPrinter}.
    EXPECT_EQ(zu.printerIndex(), 1);
    EXPECT_EQ(printers.asked, std::vector<std::string>{Printers::PdfPrinter});
    EXPECT_EQ(zu.validity(), unsigned(TZuPrinter::PapersRead | TZuPrinter::ResolutionsRead));
    EXPECT_TRUE(zu.devMode().has_value());
    EXPECT_EQ(zu.portName(), Printers::PdfPrinter);

    // The same printer again: read again at every confirmation.
    expectPdfChosen();
    EXPECT_TRUE(dialog.Execute(nullptr));
    // A second query shows that the capabilities are not reused from the first confirmation.
    EXPECT_EQ(printers.asked.size(), 2u);
}

TEST_F(ZuPrinterTest, OnlyHiddenPrintersMeanNoPrinter) {
    printers.printers = {{"Office", Printers::AttributeHidden},
                         {Printers::PdfPrinter, Printers::AttributeHidden}};
    TZuPrinter zu(printers);
    TZuPrintDialog dialog(platform.dialogs);
    expectPdfChosen();
    try {
        // Execute is expected to throw, so ADD_FAILURE runs only if it returns.
        dialog.Execute(nullptr);
        ADD_FAILURE() << "printed without a printer";
    } catch (const EZuPrinterNoPrinter& e) {
        EXPECT_STREQ(e.what(), "TZuPrinter.CheckNoPrinter: No Printer");
    }
    EXPECT_EQ(zu.printerIndex(), -1);
}

TEST_F(ZuPrinterTest, TheHookFollowsPrintersAndPorts) {
    printers.ports = {"LPT1:", "usb://x"};
    TZuPrinter zu(printers);
    // Reads the ports before the hook runs, so that the first hook call below sees no change.
    zu.GetPorts();
    int changes = 0;
    zu.OnChange = [&](TZuPrinter& sender) {
        EXPECT_EQ(&sender, &zu);
        ++changes;
    };
    TAppPrinter* before = &zu.Printer();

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

    // Adding a printer is expected to drop the printer object, the index and the dev mode, and to
    // retake the snapshot with 3 entries.
    printers.printers.push_back({"New", 0}); // a printer added
    zu.MainWindowHook();
    EXPECT_EQ(changes, 3);
    EXPECT_FALSE(zu.hasPrinterObject()); // the next print builds a new one
    EXPECT_EQ(zu.snapshot().Count(), 3);
    EXPECT_EQ(zu.printerIndex(), -1);
    EXPECT_FALSE(zu.devMode().has_value());
}
