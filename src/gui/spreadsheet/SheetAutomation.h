#pragma once

#include "gui/platform/Automation.h"

#include <QString>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class Clipboard;

// The spreadsheet that answers "Excel.Application": an in-program object model of exactly the
// members the grid's spreadsheet copy sends (workbooks, the active sheet, cells and ranges,
// pasting the clipboard's tab-separated text, borders, fills, the sheet font, page setup,
// fitted columns, the selection). Anything else fails with an automation error, and so does
// what a sheet cannot hold (a cell beyond row 1,048,576 or column XFD, a text of more than
// 32,767 characters, a sheet name a spreadsheet program refuses), before anything changes.
//
// Making the application visible writes the active workbook as a real .xlsx file (readable
// by the user only, in a private folder) and opens it in the desktop's spreadsheet program.
// Every showing writes a file of its own: a name already taken in the folder (by an earlier
// showing or another running copy of the program) gets " (2)", " (3)", ... A failed write
// leaves no file. When no program opens the file, setting Visible fails with
// AutomationShowError, and the file stays where it names. The files go when this object
// does (when the program ends), or earlier by removeWorkbooks. Without a folder (the user has
// no private one), the spreadsheet does not start (AutomationPlaceError, with the reason).
//
// While a workbook is written, its parts are staged in temporary files beside it, in the
// same private folder, never in the system's temporary folder.
class SheetAutomation : public Automation {
public:
    // Opens a written workbook; false when no program took it.
    using Opener = std::function<bool(const std::filesystem::path&)>;

    // `folder` empty: there is no private folder, and `noFolder` says why.
    SheetAutomation(Clipboard& clipboard, std::filesystem::path folder, Opener open,
                    std::string noFolder = {});
    ~SheetAutomation() override;

    // Removes the workbooks written so far (also those open in the spreadsheet program).
    void removeWorkbooks();

    AutoRef GetActiveOleObject(const QString& progId) override;
    AutoRef CreateOleObject(const QString& progId) override;

    // One cell range, 1-based and inclusive.
    struct Area {
        int row1 = 1, col1 = 1, row2 = 1, col2 = 1;
        bool contains(int row, int col) const {
            return row >= row1 && row <= row2 && col >= col1 && col <= col2;
        }
        bool operator==(const Area&) const = default;
    };
    struct Workbook {
        QString name, sheetName = QStringLiteral("Sheet1");
        std::map<std::pair<int, int>, QString> cells; // (row, column) from 1
        std::vector<std::pair<Area, int>> fills;      // colour, red lowest
        struct Border {
            Area area;
            int weight = 0, colour = 0;
        };
        std::vector<Border> borders;
        struct Font {
            int size = 11, colour = 0;
            QString name = QStringLiteral("Calibri");
            bool bold = false, italic = false, underline = false, strikethrough = false;
        } font;
        int orientation = 1; // 1 portrait, 2 landscape
        QString centerHeader;
        bool autoFit = false;
        int selectedRow = 1, selectedCol = 1;
    };
    // The state of the running spreadsheet.
    struct State {
        std::vector<Workbook> workbooks;
        int active = -1;
        bool visible = false, displayAlerts = true;
        int windowState = 0, booksMade = 0;
    };

    // Writes a workbook as an .xlsx file, staging its parts in the file's folder; an
    // automation error, and no file written, when the workbook holds what a sheet cannot.
    static void writeXlsx(const Workbook& book, const std::filesystem::path& file);

    // For the application object: Visible set to True writes and opens the active workbook;
    // Quit ends the instance; pasting reads the clipboard.
    void show();
    void quit();
    Clipboard& clipboard() { return clipboard_; }

private:
    Clipboard& clipboard_;
    std::filesystem::path folder_;
    Opener open_;
    std::string noFolder_;
    std::shared_ptr<State> state_;
    std::vector<std::filesystem::path> written_;
};
