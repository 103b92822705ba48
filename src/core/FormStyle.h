#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <utility>

class ClickLabel;
class QLabel;

// The look shared by the program's windows: fonts with Japanese fallbacks, and the tab-shaped
// labels (white text on black for commands, on grey for field captions).
namespace FormStyle {

// "MS UI Gothic", 12 pixels: the main window and the field labels.
QFont uiFont();
// "ＭＳ Ｐゴシック", 12 pixels: the dialogs.
QFont dialogFont();

extern const QString blackTab;
extern const QString greyTab;
extern const QString whiteText;

// A widget of class W made with `args` and `parent`, whose objectName is `name`.
template <class W, class... Args> W* make(QWidget* parent, const char* name, Args&&... args) {
    W* w = new W(std::forward<Args>(args)..., parent);
    w->setObjectName(QLatin1String(name));
    return w;
}

// A field caption: white text on a grey tab.
QLabel* fieldLabel(QWidget* parent, const char* caption, QRect place);

// A tab-shaped image with a white caption laid over it; both react to a click.
std::pair<ClickLabel*, ClickLabel*> makeTab(QWidget* parent, const char* imageName,
                                            const char* labelName, const char* caption,
                                            const char* hint, QRect place);

} // namespace FormStyle
