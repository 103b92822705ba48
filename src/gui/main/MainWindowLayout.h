#pragma once

// The main window's client area and the places of its parts, shared by the files of MainWindow
// (private to them).

// Client area and the places of the list parts. The genre tab and the list change height
// when the genre selector is shown or hidden.
// The detail panel's part below the entry's fields (a sealed vault's note and one-time code,
// or the line that says where they are kept) makes the window that much taller; the list grows
// with it.
constexpr int kExtrasHeight = 130;
constexpr int kClientWidth = 542;
constexpr int kClientHeight = 468 + kExtrasHeight;
constexpr int kTopBarHeight = 41;
constexpr int kBottomBarTop = 446 + kExtrasHeight;
constexpr int kFrameTop = 70, kListTop = 78;
struct ListGeometry {
    int frameHeight, listHeight, imageTop, labelTop;
};
constexpr ListGeometry kSelectorShown{346 + kExtrasHeight, 330 + kExtrasHeight, 418 + kExtrasHeight,
                                      420 + kExtrasHeight};
constexpr ListGeometry kSelectorHidden{321 + kExtrasHeight, 305 + kExtrasHeight,
                                       393 + kExtrasHeight, 395 + kExtrasHeight};
