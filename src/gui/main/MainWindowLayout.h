#pragma once

// The main window's client area and the places of its parts, shared by the files of MainWindow
// (private to them).

// Client area and the places of the list parts. The genre tab and the list change height
// when the genre selector is shown or hidden.
constexpr int kClientWidth = 542;
constexpr int kClientHeight = 468;
constexpr int kTopBarHeight = 41;
constexpr int kBottomBarTop = 446;
constexpr int kFrameTop = 70, kListTop = 78;
struct ListGeometry {
    int frameHeight, listHeight, imageTop, labelTop;
};
constexpr ListGeometry kSelectorShown{346, 330, 418, 420};
constexpr ListGeometry kSelectorHidden{321, 305, 393, 395};
