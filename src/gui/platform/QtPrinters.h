#pragma once

#include "gui/platform/Printers.h"

// The printers CUPS knows, through Qt's printer information, and the PDF printer. CUPS
// queues are not tied to ports an application can see, so the port list is empty; Qt names
// no paper bins and no copy limit, so those capabilities are not reported. Listing works on
// any thread (CUPS keeps its connection per thread) once a first listing on the window's
// thread has loaded Qt's print support, as PrinterList's first snapshot does.
class QtPrinters : public Printers {
public:
    std::vector<Printer> enumPrinters() override;
    std::vector<std::string> enumPorts() override;
    Capabilities capabilities(const std::string& printer) override;
};
