// Draws the program's own toolbar and menu icons (used when the desktop icon theme has no icon
// of the wanted name) as 32x32 PNGs with a transparent background.
//
// Not part of the CMake build. Build and run from the project folder:
// g++ -std=c++20 -fPIC tools/make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_icons
// QT_QPA_PLATFORM=offscreen /tmp/make_icons resources/icons
//
// An optional second argument names a PNG file that receives an overview of all icons at 32 and
// 16 pixels, for checking them by eye:
// QT_QPA_PLATFORM=offscreen /tmp/make_icons resources/icons /tmp/icons_sheet.png
//
// The output folder must exist. resources/icons.qrc lists the files; keep it in step when an
// icon is added here.

#include <QColor>
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

namespace {

// Side length in pixels of every icon; render uses it for the image size, and "findprev" uses it
// as the mirror offset so that x maps to 32 - x.
constexpr int kSize = 32;

// A small palette: each hue has a fill and a darker shade for its outline.
const QColor kInk(0x33, 0x3d, 0x47);
const QColor kGreen(0x3c, 0xb0, 0x4a), kGreenDark(0x1f, 0x73, 0x2b);
const QColor kRed(0xe0, 0x3c, 0x31), kRedDark(0x9a, 0x1f, 0x18);
const QColor kBlue(0x2f, 0x7b, 0xd6), kBlueDark(0x1a, 0x4c, 0x8f);
const QColor kLightBlue(0xcf, 0xe6, 0xfa);
const QColor kYellow(0xf6, 0xc3, 0x3b), kYellowDark(0xa8, 0x78, 0x10);
const QColor kFolderBack(0xe0, 0xa4, 0x22);
const QColor kGrey(0x9c, 0xa7, 0xb2), kGreyDark(0x4a, 0x55, 0x60);
const QColor kLightGrey(0xdc, 0xe1, 0xe6);
const QColor kLineGrey(0x8a, 0x95, 0xa0);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kBrown(0xb5, 0x7d, 0x47), kBrownDark(0x6e, 0x45, 0x1f);
const QColor kPink(0xf0, 0x8c, 0x9a), kWood(0xf3, 0xd9, 0xa8);

// Icons that pass no width to shape get this outline; some drawings also reuse it when they redraw
// an outline over inner lines.
constexpr qreal kLine = 1.5; // outline width used throughout

// Fills and outlines a path in one call with round caps and joins. The pen and brush stay set on
// the painter afterwards, so any direct draw call that follows must set its own. A width of 0
// gives Qt's cosmetic one-pixel pen, which "list" relies on before redrawing its border.
void shape(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& line,
           qreal width = kLine) {
    p.setPen(QPen(line, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// Only sets the pen, so the current brush is left as it was; drawLine ignores it anyway.
void line(QPainter& p, QPointF a, QPointF b, const QColor& color, qreal width,
          Qt::PenCapStyle cap = Qt::RoundCap) {
    p.setPen(QPen(color, width, Qt::SolidLine, cap, Qt::RoundJoin));
    p.drawLine(a, b);
}

// Any radius of zero or below gives square corners.
QPainterPath rectPath(const QRectF& r, qreal radius = 0) {
    QPainterPath path;
    if (radius > 0)
        path.addRoundedRect(r, radius, radius);
    else
        path.addRect(r);
    return path;
}

QPainterPath circlePath(QPointF c, qreal r) {
    QPainterPath path;
    path.addEllipse(c, r, r);
    return path;
}

// closeSubpath makes the outline run from the last point back to the first, so callers list each
// corner once.
QPainterPath polygonPath(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(QList<QPointF>(points)));
    path.closeSubpath();
    return path;
}

// The area covered by a thick stroke, so that it can be filled and outlined like any shape.
QPainterPath thick(const QPainterPath& path, qreal width, Qt::PenCapStyle cap = Qt::FlatCap) {
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(cap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path).simplified();
}

QPainterPath segment(QPointF a, QPointF b) {
    QPainterPath path(a);
    path.lineTo(b);
    return path;
}

// A glyph of DejaVu Sans Bold as a path, centred on `center`.
QPainterPath glyph(const QString& text, qreal pixelSize, QPointF center) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(int(pixelSize));
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QPointF shift = center - path.boundingRect().center();
    return path.translated(shift);
}

// A straight arrow with a triangular head, pointing from `from` to `to`.
QPainterPath arrow(QPointF from, QPointF to, qreal shaft, qreal headWidth, qreal headLength) {
    const QPointF d = to - from;
    const qreal len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    const QPointF base = to - u * headLength;
    return polygonPath({from + n * (shaft / 2), base + n * (shaft / 2), base + n * (headWidth / 2),
                        to, base - n * (headWidth / 2), base - n * (shaft / 2),
                        from - n * (shaft / 2)});
}

// A sheet of paper with a folded top-right corner.
void sheet(QPainter& p, const QRectF& r, qreal fold) {
    const QPainterPath page =
        polygonPath({r.topLeft(), QPointF(r.right() - fold, r.top()),
                     QPointF(r.right(), r.top() + fold), r.bottomRight(), r.bottomLeft()});
    shape(p, page, kPaper, kInk);
    const QPainterPath corner =
        polygonPath({QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold),
                     QPointF(r.right(), r.top() + fold)});
    shape(p, corner, kLightGrey, kInk);
}

// Ten vertices alternate between the outer and inner radius, 36 degrees apart. The first is at -90
// degrees, which points straight up because screen y grows downwards.
QPainterPath star(QPointF c, qreal outer, qreal inner) {
    QPolygonF poly;
    for (int i = 0; i < 10; ++i) {
        const qreal a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        const qreal r = i % 2 ? inner : outer;
        poly << c + QPointF(std::cos(a), std::sin(a)) * r;
    }
    QPainterPath path;
    path.addPolygon(poly);
    path.closeSubpath();
    return path;
}

// Magnifying glass; the handle leaves the lens towards `handleAngle` (degrees, 0 = right,
// measured clockwise on screen).
void magnifier(QPainter& p, QPointF c, qreal r, qreal handleAngle, qreal handleLength) {
    const qreal a = handleAngle * std::numbers::pi / 180;
    const QPointF dir(std::cos(a), std::sin(a));
    const QPainterPath handle =
        thick(segment(c + dir * (r + 1), c + dir * (r + handleLength)), 5.0, Qt::RoundCap);
    shape(p, handle, kBrown, kBrownDark);
    shape(p, circlePath(c, r), kLightBlue, kGreyDark, 3.0);
    // a small glint on the glass
    p.setPen(QPen(kPaper, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(c.x() - r * 0.6, c.y() - r * 0.6, r * 1.2, r * 1.2), 100 * 16, 60 * 16);
}

// Padlock; `open` lifts the shackle so that its left leg is free.
void padlock(QPainter& p, bool open) {
    const qreal lift = open ? 5.0 : 0.0;
    QPainterPath shackle;
    shackle.moveTo(22, 16);
    shackle.lineTo(22, 11 - lift);
    shackle.arcTo(QRectF(10, 5 - lift, 12, 12), 0, 180);
    shackle.lineTo(10, open ? 10 - lift : 16);
    shape(p, thick(shackle, 3.5, open ? Qt::RoundCap : Qt::FlatCap), kGrey, kGreyDark);
    shape(p, rectPath(QRectF(6, 14, 20, 16), 2.5), kYellow, kYellowDark);
    QPainterPath hole = circlePath(QPointF(16, 20.5), 2.5);
    hole.addRect(QRectF(15, 21, 2, 5));
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(hole.simplified());
}

// A right-pointing arrow with a magnifier above it, for "find next"; "find previous" is its
// mirror image.
void findArrow(QPainter& p) {
    magnifier(p, QPointF(12.5, 11), 7.5, 135, 8);
    shape(p, arrow(QPointF(13, 25), QPointF(31, 25), 5, 13, 8), kBlue, kBlueDark);
}

using Painter = std::function<void(QPainter&)>;

// Each name becomes the file name "<name>.png", and the list order is the order of tiles in the
// sheet. Every painter draws in 32x32 pixel coordinates on a fresh painter from render, so
// transforms set inside a lambda do not leak to the next icon.
std::vector<std::pair<const char*, Painter>> icons() {
    return {
        {"add",
         [](QPainter& p) {
             // Two overlapping rounded bars are united and simplified so the outline goes round
             // the plus sign only, not through its middle.
             QPainterPath plus = rectPath(QRectF(12, 3, 8, 26), 1.5);
             plus = plus.united(rectPath(QRectF(3, 12, 26, 8), 1.5));
             shape(p, plus.simplified(), kGreen, kGreenDark);
         }},
        {"change",
         [](QPainter& p) {
             // laid out along the x axis, then turned so that the point is at the lower left
             p.save();
             // After translating to the centre and rotating by -45 degrees, +x points to the upper
             // right on screen. The wooden tip drawn at negative x therefore lands at the lower
             // left, and save/restore undoes the transform.
             p.translate(16, 16);
             p.rotate(-45);
             const qreal h = 5;
             shape(p, rectPath(QRectF(-9, -h, 17, 2 * h)), kYellow, kYellowDark);
             line(p, QPointF(-8, 0), QPointF(7, 0), kYellowDark, 1.0, Qt::FlatCap);
             shape(p, rectPath(QRectF(8, -h, 3.5, 2 * h)), kGrey, kGreyDark);
             shape(p, rectPath(QRectF(11.5, -h, 5.5, 2 * h), 1.5), kPink, kGreyDark);
             shape(p, polygonPath({QPointF(-9, -h), QPointF(-9, h), QPointF(-18, 0)}), kWood,
                   kYellowDark);
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawPath(polygonPath({QPointF(-14.5, -2), QPointF(-14.5, 2), QPointF(-18.5, 0)}));
             p.restore();
         }},
        {"delete",
         [](QPainter& p) {
             // Each diagonal is a 6.5 px round-capped stroke turned into an area, so the union can
             // be outlined as one cross.
             QPainterPath cross = thick(segment({7, 7}, {25, 25}), 6.5, Qt::RoundCap);
             cross = cross.united(thick(segment({25, 7}, {7, 25}), 6.5, Qt::RoundCap));
             shape(p, cross.simplified(), kRed, kRedDark);
         }},
        {"up",
         [](QPainter& p) {
             // A 9 px shaft with a 26 px wide, 13 px long head running the full height of the
             // icon; "down" swaps the end points.
             shape(p, arrow(QPointF(16, 30), QPointF(16, 2), 9, 26, 13), kBlue, kBlueDark);
         }},
        {"down",
         [](QPainter& p) {
             shape(p, arrow(QPointF(16, 2), QPointF(16, 30), 9, 26, 13), kBlue, kBlueDark);
         }},
        {"list",
         [](QPainter& p) {
             // The table is filled with a cosmetic outline first. The blue header, grid lines and
             // header dividers go on top, and the border is redrawn last at kLine so that no grid
             // line ends up over it.
             const QRectF table(3, 5, 26, 22);
             shape(p, rectPath(table), kPaper, kInk, 0);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawRect(QRectF(3, 5, 26, 6.5));
             for (qreal y : {16.5, 22.0})
                 line(p, QPointF(3, y), QPointF(29, y), kLineGrey, 1.5, Qt::FlatCap);
             for (qreal x : {12.0, 20.5})
                 line(p, QPointF(x, 11.5), QPointF(x, 27), kLineGrey, 1.5, Qt::FlatCap);
             line(p, QPointF(12, 5), QPointF(12, 11.5), kBlueDark, 1.5, Qt::FlatCap);
             line(p, QPointF(20.5, 5), QPointF(20.5, 11.5), kBlueDark, 1.5, Qt::FlatCap);
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, kLine));
             p.drawRect(table);
         }},
        {"default",
         [](QPainter& p) {
             // The page takes most of the icon, with three text lines of differing length; the
             // star drawn last overlaps its lower-right part.
             sheet(p, QRectF(4, 2, 21, 27), 6);
             line(p, QPointF(8, 10), QPointF(17, 10), kLineGrey, 2);
             line(p, QPointF(8, 15), QPointF(21, 15), kLineGrey, 2);
             line(p, QPointF(8, 20), QPointF(14, 20), kLineGrey, 2);
             shape(p, star(QPointF(22.5, 22.5), 9, 3.8), kYellow, kYellowDark);
         }},
        {"option",
         [](QPainter& p) {
             // The gear has eight teeth 45 degrees apart, offset by 22.5. Each tooth adds four
             // points: inner radius at ±14 degrees from its centre and outer radius at ±8, which
             // makes tapered teeth. The polygon joins each tooth's last point to the next tooth's
             // first along the inner radius. The centre hole is subtracted so that it shows as
             // transparent.
             const QPointF c(16, 16);
             const qreal outer = 14.5, inner = 10.5;
             QPolygonF poly;
             auto at = [&](qreal deg, qreal r) {
                 const qreal a = deg * std::numbers::pi / 180;
                 return c + QPointF(std::cos(a), std::sin(a)) * r;
             };
             for (int i = 0; i < 8; ++i) {
                 const qreal a = i * 45.0 + 22.5;
                 poly << at(a - 14, inner) << at(a - 8, outer) << at(a + 8, outer)
                      << at(a + 14, inner);
             }
             QPainterPath gear;
             gear.addPolygon(poly);
             gear.closeSubpath();
             gear = gear.subtracted(circlePath(c, 4.5));
             shape(p, gear, kGrey, kGreyDark);
         }},
        {"help",
         [](QPainter& p) {
             // The question mark is centred half a pixel right of the circle, at 16.5.
             shape(p, circlePath(QPointF(16, 16), 14), kBlue, kBlueDark);
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             p.drawPath(glyph(QStringLiteral("?"), 23, QPointF(16.5, 16)));
         }},
        {"copy",
         [](QPainter& p) {
             // The back sheet is drawn first, so the front sheet covers its lower-right part.
             shape(p, rectPath(QRectF(3, 2, 16, 20)), kLightGrey, kInk);
             shape(p, rectPath(QRectF(12, 10, 17, 20)), kPaper, kInk);
             for (qreal y : {15.0, 19.0, 23.0})
                 line(p, QPointF(15.5, y), QPointF(25.5, y), kLineGrey, 1.5);
         }},
        {"jump",
         [](QPainter& p) {
             // The outline is an open path from the top edge round to the right edge, leaving the
             // top-right corner open. The white square is filled first with no pen, then the open
             // path is stroked with no brush, and the arrow leaves through the gap.
             QPainterPath box(QPointF(15, 7));
             box.lineTo(5, 7);
             box.lineTo(5, 27);
             box.lineTo(25, 27);
             box.lineTo(25, 17);
             p.setPen(Qt::NoPen);
             p.setBrush(kPaper);
             p.drawRect(QRectF(5, 7, 20, 20));
             p.setBrush(Qt::NoBrush);
             p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
             p.drawPath(box);
             shape(p, arrow(QPointF(12, 20), QPointF(30, 2), 5, 14, 9), kBlue, kBlueDark);
         }},
        {"readcsv",
         [](QPainter& p) {
             // The drawing is layered: the folder back, then the green arrow dropping in, then the
             // front flap drawn last so it hides the arrow's lower part.
             const QPainterPath back =
                 polygonPath({{3, 27}, {3, 9}, {4, 8}, {11, 8}, {13, 10}, {26, 10}, {26, 27}});
             shape(p, back, kFolderBack, kYellowDark);
             shape(p, arrow(QPointF(19, 1), QPointF(19, 18), 5, 13, 7), kGreen, kGreenDark);
             const QPainterPath front = polygonPath({{3, 27}, {7, 16}, {30, 16}, {26, 27}});
             shape(p, front, kYellow, kYellowDark);
         }},
        {"writecsv",
         [](QPainter& p) {
             // floppy disk
             const QPainterPath body = polygonPath({{2, 4}, {19, 4}, {24, 9}, {24, 29}, {2, 29}});
             // Disk body with its notched corner, then the shutter and its dark slot, then the
             // label; the green arrow drawn last crosses the label to the right edge.
             shape(p, body, kBlue, kBlueDark);
             shape(p, rectPath(QRectF(7, 4, 11, 7)), kLightGrey, kBlueDark);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlueDark);
             p.drawRect(QRectF(13, 5.5, 3, 4));
             shape(p, rectPath(QRectF(6, 17, 14, 12)), kPaper, kBlueDark);
             shape(p, arrow(QPointF(13, 22), QPointF(31, 22), 5, 13, 8), kGreen, kGreenDark);
         }},
        {"revert",
         [](QPainter& p) {
             // counter-clockwise arc ending in an arrow head near the top
             const QPointF c(16, 17);
             // Qt arc angles run counter-clockwise from three o'clock. The arc runs from 200 to
             // 450 degrees, so it ends at 90 degrees, straight above the centre.
             const qreal r = 10.5;
             const qreal start = 200, span = 250; // degrees, counter-clockwise
             QPainterPath arc;
             const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
             arc.arcMoveTo(box, start);
             arc.arcTo(box, start, span);
             QPainterPath a = thick(arc, 4.5, Qt::RoundCap);
             // At the end angle of 90 degrees, tip0 = (16, 6.5). ahead = (-1, 0) is the leftward
             // direction of counter-clockwise travel there, and radial = (0, -1) points outwards.
             // The head's base spans 6.5 px either side of the arc across its width, with its
             // point 8 px ahead.
             const qreal end = (start + span) * std::numbers::pi / 180;
             const QPointF tip0 = c + QPointF(std::cos(end), -std::sin(end)) * r;
             const QPointF ahead(-std::sin(end), -std::cos(end)); // direction of travel
             const QPointF radial(std::cos(end), -std::sin(end));
             const QPainterPath head =
                 polygonPath({tip0 + radial * 6.5, tip0 + ahead * 8, tip0 - radial * 6.5});
             shape(p, a.united(head).simplified(), kBlue, kBlueDark);
         }},
        {"exit",
         [](QPainter& p) {
             // power switch symbol
             const QPointF c(16, 17.5);
             // The ring runs from 125 degrees through 290 to 415, that is 55 degrees, leaving a 70
             // degree gap centred on the top. The vertical bar is drawn through that gap.
             const qreal r = 10.5;
             QPainterPath arc;
             const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
             arc.arcMoveTo(box, 125);
             arc.arcTo(box, 125, 290);
             QPainterPath sym = thick(arc, 4.5, Qt::RoundCap);
             sym = sym.united(thick(segment({16, 3}, {16, 15}), 4.5, Qt::RoundCap));
             shape(p, sym.simplified(), kRed, kRedDark);
         }},
        {"find", [](QPainter& p) { magnifier(p, QPointF(13, 13), 9, 45, 11); }},
        {"findprev",
         [](QPainter& p) {
             // Translating by kSize and then scaling x by -1 maps each x to 32 - x. The find-next
             // drawing thus comes out mirrored while staying inside the image.
             p.translate(kSize, 0);
             p.scale(-1, 1);
             findArrow(p);
         }},
        {"findnext", [](QPainter& p) { findArrow(p); }},
        {"buffer",
         [](QPainter& p) {
             // The board is drawn first, then the paper and its lines. Lines above y = 20 run to x
             // = 21 and the last to 17. The clip drawn last overlaps the board's top edge.
             shape(p, rectPath(QRectF(4, 4, 24, 26), 2.5), kBrown, kBrownDark);
             shape(p, rectPath(QRectF(8, 8, 16, 18)), kPaper, kBrownDark, 1.0);
             for (qreal y : {14.0, 18.0, 22.0})
                 line(p, QPointF(11, y), QPointF(y < 20 ? 21 : 17, y), kLineGrey, 1.5);
             shape(p, rectPath(QRectF(10.5, 1.5, 11, 6), 2), kGrey, kGreyDark);
         }},
        {"kill",
         [](QPainter& p) {
             // The lid handle is drawn, then the tapered bin, then three ribs that fan out
             // slightly: x + (x - 16) * 0.1 turns 12 into 11.6 at the bottom and 20 into 20.4. The
             // lid, drawn last, covers the top of the bin.
             shape(p, rectPath(QRectF(12, 2.5, 8, 4), 1.5), kGrey, kGreyDark);
             shape(p, polygonPath({{6.5, 10}, {25.5, 10}, {23.5, 30}, {8.5, 30}}), kGrey,
                   kGreyDark);
             for (qreal x : {12.0, 16.0, 20.0})
                 line(p, QPointF(x, 14), QPointF(x + (x - 16) * 0.1, 26), kGreyDark, 1.5);
             shape(p, rectPath(QRectF(4, 6, 24, 4), 1.5), kLightGrey, kGreyDark);
         }},
        {"ontop",
         [](QPainter& p) {
             // Each window is filled and outlined, then its title band is painted. The band is
             // inset by 0.75, half of kLine, so that it stays inside the outline. The outline is
             // then redrawn so the band does not blur its top edge.
             auto window = [&](const QRectF& r, const QColor& title, const QColor& body) {
                 shape(p, rectPath(r, 1.5), body, kInk);
                 p.setPen(Qt::NoPen);
                 p.setBrush(title);
                 p.drawRect(QRectF(r.left() + 0.75, r.top() + 0.75, r.width() - 1.5, 4.5));
                 p.setBrush(Qt::NoBrush);
                 p.setPen(QPen(kInk, kLine));
                 p.drawRoundedRect(r, 1.5, 1.5);
             };
             // The grey back window is drawn before the blue front one so the front covers it.
             window(QRectF(2, 13, 18, 16), kGrey, kLightGrey);
             window(QRectF(11, 5, 19, 16), kBlue, kPaper);
             // pin holding the front window up
             shape(p, thick(segment({24, 4}, {24, 11}), 2.0, Qt::RoundCap), kGreyDark, kGreyDark,
                   0.5);
             shape(p, circlePath(QPointF(24, 4), 3.5), kRed, kRedDark);
         }},
        {"print",
         [](QPainter& p) {
             // The paper feeding in at the top is drawn first and partly hidden by the body. The
             // output sheet drawn after the body overlaps its lower edge.
             shape(p, rectPath(QRectF(9, 2, 14, 10)), kPaper, kInk);
             shape(p, rectPath(QRectF(3, 10, 26, 13), 2.5), kGrey, kGreyDark);
             shape(p, rectPath(QRectF(8, 18, 16, 12)), kPaper, kInk);
             line(p, QPointF(11, 23), QPointF(21, 23), kLineGrey, 1.5);
             line(p, QPointF(11, 26.5), QPointF(18, 26.5), kLineGrey, 1.5);
             p.setPen(Qt::NoPen);
             p.setBrush(kGreen);
             p.drawEllipse(QPointF(24.5, 14), 1.7, 1.7);
         }},
        {"viewpw",
         [](QPainter& p) {
             // The eye shape is two quadratic curves meeting at the corners (2,16) and (30,16).
             // The iris is clipped to it so the blue circle stays inside the lids, and the clip is
             // removed again before the pupil and its highlight.
             QPainterPath eye(QPointF(2, 16));
             eye.quadTo(16, 1, 30, 16);
             eye.quadTo(16, 31, 2, 16);
             shape(p, eye, kPaper, kInk, 2.0);
             p.save();
             p.setClipPath(eye);
             shape(p, circlePath(QPointF(16, 16), 6.5), kBlue, kBlueDark);
             p.restore();
             p.setPen(Qt::NoPen);
             p.setBrush(kInk);
             p.drawEllipse(QPointF(16, 16), 3, 3);
             p.setBrush(kPaper);
             p.drawEllipse(QPointF(14, 14), 1.3, 1.3);
         }},
        {"about",
         [](QPainter& p) {
             // A white disc with a 3 px blue ring and the letter i centred in it.
             shape(p, circlePath(QPointF(16, 16), 13.5), kPaper, kBlue, 3.0);
             p.setPen(Qt::NoPen);
             p.setBrush(kBlue);
             p.drawPath(glyph(QStringLiteral("i"), 22, QPointF(16, 16)));
         }},
        {"locked", [](QPainter& p) { padlock(p, false); }},
        {"unlocked", [](QPainter& p) { padlock(p, true); }},
    };
}

// The image starts fully transparent in ARGB32, so that only painted pixels show. Ending the
// painter before returning finishes all drawing on the image.
QImage render(const Painter& draw) {
    QImage img(kSize, kSize, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    draw(p);
    p.end();
    return img;
}

// One tile per icon: its name, the icon at 32 px, scaled to 16 px, and the 16 px version on a
// dark background.
bool writeSheet(const std::vector<std::pair<QString, QImage>>& images, const QString& file) {
    // The row count rounds up, so a partly filled last row still gets space. With the 26 icons
    // listed, (26 + 5) / 6 gives 5 rows in a 720 x 360 sheet.
    const int columns = 6, cellW = 120, cellH = 72;
    const int rows = int(images.size() + columns - 1) / columns;
    QImage sheetImg(columns * cellW, rows * cellH, QImage::Format_ARGB32);
    sheetImg.fill(QColor(0xf4, 0xf4, 0xf4));
    QPainter p(&sheetImg);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    for (size_t i = 0; i < images.size(); ++i) {
        // Tiles are filled row by row, so icon 7 sits in column 1 of row 1, at (120, 72). Within a
        // tile, the 32 px icon goes at the left, the smoothly scaled 16 px copy in the middle, and
        // the same copy on a dark square at the right, with the name below.
        const int x = int(i % columns) * cellW, y = int(i / columns) * cellH;
        const QImage& icon = images[i].second;
        const QImage small = icon.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        p.fillRect(QRect(x + 2, y + 2, cellW - 4, cellH - 4), Qt::white);
        p.drawImage(x + 10, y + 8, icon);
        p.drawImage(x + 52, y + 16, small);
        p.fillRect(QRect(x + 78, y + 8, 32, 32), QColor(0x30, 0x30, 0x30));
        p.drawImage(x + 86, y + 16, small);
        p.setPen(Qt::black);
        p.drawText(QRect(x, y + 46, cellW, 20), Qt::AlignCenter, images[i].first);
    }
    p.end();
    // The returned value is the save result, so main can report a sheet that could not be written.
    return sheetImg.save(file, "PNG");
}

} // namespace

int main(int argc, char** argv) {
    // A QGuiApplication has to exist before fonts and painters are used. The offscreen platform
    // named in the header lets it run without a display.
    QGuiApplication app(argc, argv);
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [SHEET.png]\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.exists()) {
        std::fprintf(stderr, "%s: folder %s does not exist\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<std::pair<QString, QImage>> images;
    // Icons are rendered and saved in list order, and the first failed save ends the run with exit
    // code 1, leaving the files already written in place. Each image is kept for the optional
    // sheet.
    for (const auto& [name, draw] : icons()) {
        const QString n = QString::fromLatin1(name);
        QImage img = render(draw);
        const QString file = out.filePath(n + QStringLiteral(".png"));
        if (!img.save(file, "PNG")) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], qPrintable(file));
            return 1;
        }
        images.emplace_back(n, std::move(img));
    }
    // The sheet is written only when a second argument was given, and only after every icon file
    // was saved.
    if (argc == 3 && !writeSheet(images, QString::fromLocal8Bit(argv[2]))) {
        std::fprintf(stderr, "%s: cannot write %s\n", argv[0], argv[2]);
        return 1;
    }
    std::printf("%zu icons written to %s\n", images.size(), argv[1]);
    return 0;
}
