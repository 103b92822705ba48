#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <utility>

class ClickLabel;
class QDialog;
class QFormLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;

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

// A fixed-size dialog with only the close box, named `name` (its objectName), titled `title`.
void setUpDialog(QDialog* dialog, const char* name, const QString& title, const QFont& font);

// Adds a row to a form layout: `caption` (with its "&" key) as a label whose buddy is `field`.
void addFormRow(QFormLayout* form, QWidget* parent, const char* caption, QWidget* field);

// Masks a password box with "*".
void maskWithAsterisks(QLineEdit* box);

// A field caption: white text on a grey tab.
QLabel* fieldLabel(QWidget* parent, const char* caption, QRect place);

// The line a window shows, with a vault that is not sealed, where a sealed vault's note and
// one-time code would be: it says where they are kept.
QLabel* notSealedLine(QWidget* parent, QRect place);

// A tab-shaped image with a white caption laid over it; both react to a click.
std::pair<ClickLabel*, ClickLabel*> makeTab(QWidget* parent, const char* imageName,
                                            const char* labelName, const char* caption,
                                            const char* hint, QRect place);

} // namespace FormStyle

// A form with key preview: it sees the key presses of all its controls, buttons included,
// before they do. With `enterMovesFocus` Enter moves the focus to the next control in tab
// order (and never presses a button); `more` may take other keys, returning true for a key it
// handled. Pop-ups, such as the list of a combo box, are windows of their own and keep their
// keys.
class FormKeyPreview : public QObject {
    Q_OBJECT
public:
    using KeyHandler = std::function<bool(const QKeyEvent&)>;
    explicit FormKeyPreview(QWidget* form, KeyHandler more = {}, bool enterMovesFocus = true);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* form_;
    KeyHandler more_;
    bool enterMovesFocus_;
};

// Enter in any of the watched fields moves the focus to the next control in tab order; on the
// other controls Enter keeps its usual meaning.
class EnterMovesFocus : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Watches `field` (and the edit of a combo box).
    void watch(QWidget* field);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
