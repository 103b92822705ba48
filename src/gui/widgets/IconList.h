#pragma once

#include <QIcon>

// The image list `icon` of the main window: images by number, as the menus and tool bars
// use them. Each comes from the desktop's icon theme when it has one of that name, else
// from the program's own set, so no button is ever blank.
namespace IconList {

enum Image : int {
    Add = 0,
    Change = 1,
    Delete = 2,
    Up = 3,
    Down = 4,
    List = 5,
    Default = 6,
    Option = 7,
    Help = 8,
    Copy = 9,
    Jump = 10,
    ReadCsv = 11,
    WriteCsv = 12,
    Revert = 13,
    Exit = 14,
    Find = 15,
    FindPrev = 16,
    FindNext = 17,
    Buffer = 18,
    Kill = 19,
    OnTop = 20,
    Print = 21,
    ViewPassword = 22,
    About = 23,
    Import = 24,   // from other programs
    Export = 25,   // for other programs
    Locked = 41,   // the lock button while locked
    Unlocked = 42, // the lock button while unlocked
};

QIcon icon(int image);

} // namespace IconList
