#pragma once

#include <string>
#include <utility>
#include <vector>

// The printers of this machine as the print support asks for them: the installed printers
// with their attributes, the ports, and each printer's capabilities. The program uses
// QtPrinters (Qt's printer information, which comes from CUPS); tests use a scripted fake.
// enumPrinters and enumPorts are also called on a worker thread (the check when the program
// becomes active), possibly while the window's thread calls them too; capabilities is called
// on the window's thread only.
class Printers {
public:
    // A printer the user is not meant to see.
    static constexpr unsigned AttributeHidden = 0x20;
    // The printer that writes a PDF file, offered also where no printer is installed.
    static constexpr const char* PdfPrinter = "PDF";

    struct Printer {
        std::string name; // UTF-8
        unsigned attributes = 0;
        bool operator==(const Printer&) const = default;
    };
    struct Capabilities {
        std::vector<std::pair<int, std::string>> papers; // paper code, name
        std::vector<std::pair<int, std::string>> bins;   // bin code, name
        std::vector<std::pair<int, int>> resolutions;    // dots per inch, across and down
        int copies = 0;                                  // 0: not reported
    };

    virtual ~Printers() = default;
    virtual std::vector<Printer> enumPrinters() = 0;
    virtual std::vector<std::string> enumPorts() = 0;
    virtual Capabilities capabilities(const std::string& printer) = 0;
};
