/*
 * Gives the windows a shared look: fonts with a chain of fallback families at 12 pixels, style
 * sheets for tab-shaped labels, dialog setup and asterisk-masked fields. makeTab stacks a caption
 * label over an image label in one rectangle, and both react to a click. EnterMovesFocus turns
 * Return and Enter in watched fields into Tab presses.
 */
#include "core/FormStyle.h"

#include "core/ClickLabel.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>

namespace FormStyle {
namespace {

QFont fontOf(const QString& first) {
    QFont font;
    // Qt uses the first family in this list that is installed, so the later families stand in when
    // the first is missing.
    font.setFamilies({first, QStringLiteral("IPAGothic"), QStringLiteral("IPAPGothic"),
                      QStringLiteral("Noto Sans CJK JP"), QStringLiteral("VL Gothic"),
                      QStringLiteral("TakaoGothic")});
    // A pixel size rather than a point size, so the text height does not change with the screen's
    // DPI setting.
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
    // Only these hints are shown: a title, a system menu and a close button, with no minimize or
    // maximize buttons.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->setFont(font);
}

void maskWithAsterisks(QLineEdit* box) {
    box->setEchoMode(QLineEdit::Password);
    // Character code 42 is '*', so typed text shows as asterisks instead of the style's default
    // mask character.
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42;"));
}

QLabel* fieldLabel(QWidget* parent, const char* caption, QRect place) {
    // Captions are given as UTF-8 text.
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setFont(uiFont());
    label->setStyleSheet(greyTab);
    label->setGeometry(place);
    return label;
}

std::pair<ClickLabel*, ClickLabel*> makeTab(QWidget* parent, const char* imageName,
                                            const char* labelName, const char* caption,
                                            const char* hint, QRect place) {
    // `make` passes only the parent, so the image label starts empty; its picture comes from the
    // black tab style and whatever is set on it later.
    auto* image = make<ClickLabel>(parent, imageName);
    image->setStyleSheet(blackTab);
    image->setGeometry(place);
    auto* label = make<ClickLabel>(parent, labelName, QString::fromUtf8(caption));
    label->setStyleSheet(whiteText);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The caption covers the same rectangle but starts 2 pixels lower. Because it is created after
    // the image, it is stacked above it.
    label->setGeometry(place.adjusted(0, 2, 0, 0));
    for (ClickLabel* part : {image, label}) {
        part->setCursor(Qt::PointingHandCursor);
        // Both parts get the hand cursor and the hint, so the whole tab acts as one target.
        part->setToolTip(QString::fromUtf8(hint));
    }
    return {image, label};
}

} // namespace FormStyle

void EnterMovesFocus::watch(QWidget* field) {
    field->installEventFilter(this);
    // An editable combo box takes keys in its inner line edit, so that edit is watched as well.
    if (auto* combo = qobject_cast<QComboBox*>(field); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
}

bool EnterMovesFocus::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets every other event go on to the watched widget.
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
    // As if Tab was pressed: the usual focus chain decides where the focus goes.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // The Tab press is delivered at once to the same widget. Returning true then swallows the
    // Enter key, so the widget never sees it.
    QCoreApplication::sendEvent(watched, &tab);
    return true;
}
