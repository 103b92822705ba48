/*
 * Holds the shared look of the windows and two key filters. The FormStyle helpers create and style
 * widgets: fonts come from fontOf, and captions and tabs come from the style-sheet strings.
 * FormKeyPreview and EnterMovesFocus both turn Enter into a Tab sent through tabFrom, so the
 * widget's own focus chain picks the next control. FormKeyPreview watches every key of one window
 * from the application, while EnterMovesFocus watches only the fields given to watch.
 */
#include "gui/widgets/FormStyle.h"

#include "gui/widgets/ClickLabel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace FormStyle {
namespace {

// The caller's family is tried first, then the Japanese fallbacks in this order, so text still
// shows when the first is not installed. The size is set in pixels, not points.
QFont fontOf(const QString& first) {
    QFont font;
    font.setFamilies({first, QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic"),
                      QStringLiteral("TakaoGothic")});
    font.setPixelSize(12);
    return font;
}

} // namespace

const QString blackTab = QStringLiteral(
    "background-color: black; border-top-left-radius: 6px; border-top-right-radius: 6px;");
const QString greyTab =
    QStringLiteral("background-color: grey; color: white; padding-left: 4px;"
                   " border-top-left-radius: 5px; border-top-right-radius: 5px;");
const QString whiteText = QStringLiteral("color: white; background: transparent;");

QFont uiFont() {
    return fontOf(QStringLiteral("MS UI Gothic"));
}

QFont dialogFont() {
    return fontOf(QStringLiteral("ＭＳ Ｐゴシック"));
}

void setUpDialog(QDialog* dialog, const char* name, const QString& title, const QFont& font) {
    dialog->setObjectName(QLatin1String(name));
    dialog->setWindowTitle(title);
    // CustomizeWindowHint with only the title, system menu and close hints leaves out the minimize
    // and maximize buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFont(font);
}

void addFormRow(QFormLayout* form, QWidget* parent, const char* caption, QWidget* field) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    // The buddy lets the caption's "&" key move the focus to the field.
    label->setBuddy(field);
    form->addRow(label, field);
}

void maskWithAsterisks(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QLabel* fieldLabel(QWidget* parent, const char* caption, QRect place) {
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setFont(uiFont());
    label->setStyleSheet(greyTab);
    label->setGeometry(place);
    return label;
}

QLabel* notSealedLine(QWidget* parent, QRect place) {
    QLabel* line = fieldLabel(
        parent, "メモとワンタイムパスワードは、暗号化したデータファイルに保存されます", place);
    line->setObjectName(QStringLiteral("lblNoExtras"));
    // Word wrap lets the long sentence break within the width of `place`.
    line->setWordWrap(true);
    return line;
}

std::pair<ClickLabel*, ClickLabel*> makeTab(QWidget* parent, const char* imageName,
                                            const char* labelName, const char* caption,
                                            const char* hint, QRect place) {
    auto* image = make<ClickLabel>(parent, imageName);
    image->setStyleSheet(blackTab);
    image->setGeometry(place);
    // Made after the image, the label lies above it among the siblings. Its rectangle starts 2
    // pixels lower and keeps the same bottom, so a place 20 pixels high gives the text 18.
    auto* label = make<ClickLabel>(parent, labelName, QString::fromUtf8(caption));
    label->setStyleSheet(whiteText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setGeometry(place.adjusted(0, 2, 0, 0));
    // Both parts get the hand cursor and the hint, because the label covers the image and either
    // may be under the mouse.
    for (ClickLabel* part : {image, label}) {
        part->setCursor(Qt::PointingHandCursor);
        part->setToolTip(QString::fromUtf8(hint));
    }
    return {image, label};
}

} // namespace FormStyle

namespace {

bool isEnter(const QKeyEvent& key) {
    return key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
}

// As if Tab was pressed on `widget`: the usual focus chain decides where the focus goes.
void tabFrom(QObject* widget) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
}

} // namespace

FormKeyPreview::FormKeyPreview(QWidget* form, KeyHandler more, bool enterMovesFocus)
    : QObject(form), form_(form), more_(std::move(more)), enterMovesFocus_(enterMovesFocus) {
    // Only the application sees a key before the control that has the focus.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FormKeyPreview::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses to widgets of this one window pass. All other events, including those of
    // pop-up windows, go on untouched.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType() ||
        static_cast<QWidget*>(watched)->window() != form_)
        return false;
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // A box of several lines takes Enter for a new line.
    if (enterMovesFocus_ && isEnter(key) && !qobject_cast<QPlainTextEdit*>(watched)) {
        tabFrom(watched);
        return true;
    }
    // `more` sees Enter only when Enter does not move the focus: either enterMovesFocus is false
    // or the key came from a box of several lines.
    return more_ && more_(key);
}

void EnterMovesFocus::watch(QWidget* field) {
    field->installEventFilter(this);
    // An editable combo box's keys reach its line edit, so the edit is watched too.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    // Any Enter on a watched object is swallowed and replaced by a Tab to that same object; other
    // keys pass on.
    if (event->type() != QEvent::KeyPress || !isEnter(*static_cast<QKeyEvent*>(event)))
        return false;
    tabFrom(watched);
    return true;
}
