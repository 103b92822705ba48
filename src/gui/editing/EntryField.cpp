#include "gui/editing/EntryField.h"

#include "core/entries/DistinctList.h"
#include "gui/options/OptionsDialog.h"
#include "gui/platform/AnsiText.h"
#include "gui/widgets/FormStyle.h"
#include "gui/widgets/SecretField.h"

#include <QAbstractListModel>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOptionComboBox>

#include <limits>

QValidator::State EntryFieldValidator::validate(QString& input, int& pos) const {
    for (qsizetype i = input.size() - 1; i >= 0; --i) {
        if (input.at(i) == QLatin1Char(',')) {
            input.remove(i, 1);
            if (pos > i) --pos;
        }
    }
    return LineValidator::validate(input, pos);
}

void makeEntryField(QLineEdit* edit) {
    // Entry fields have no length limit (a line edit cuts at 32,767 characters by default).
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new EntryFieldValidator(edit));
}

void makeEntryField(QComboBox* combo) {
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    makeEntryField(combo->lineEdit());
    combo->setCompleter(nullptr);
    // A long choice does not widen the box (nor its dialog).
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(12);
}

namespace {

// The look of a combo box without choices: a plain text field with no drop-down button, its
// edit taking the whole box.
class SimpleComboStyle : public QProxyStyle {
public:
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        if (control == CC_ComboBox && part == SC_ComboBoxArrow) return {};
        if (control == CC_ComboBox && part == SC_ComboBoxEditField) {
            const int frame = pixelMetric(PM_DefaultFrameWidth, option, widget);
            return option->rect.adjusted(frame, frame, -frame, -frame);
        }
        return QProxyStyle::subControlRect(control, option, part, widget);
    }
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override {
        if (control == CC_ComboBox) {
            if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
                QStyleOptionComboBox plain = *combo;
                plain.subControls &= ~SC_ComboBoxArrow;
                QProxyStyle::drawComplexControl(control, &plain, painter, widget);
                return;
            }
        }
        QProxyStyle::drawComplexControl(control, option, painter, widget);
    }
};

QStyle* simpleComboStyle() {
    static QPointer<SimpleComboStyle> style;
    if (!style) {
        style = new SimpleComboStyle;
        style->setParent(QCoreApplication::instance()); // lives as long as the application
    }
    return style;
}

} // namespace

namespace {

// Keeps input methods away from the password box. A line edit tells an input method that it
// takes input whatever its WA_InputMethodEnabled says, and the combo box, which holds the focus
// for its edit, repeats the edit's answer; so the question is answered here for both.
class NoInputMethod : public QObject {
public:
    using QObject::QObject;
    void watch(QWidget* widget) {
        widget->setAttribute(Qt::WA_InputMethodEnabled, false);
        widget->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::InputMethodQuery) return false;
        auto* query = static_cast<QInputMethodQueryEvent*>(event);
        const int queries = query->queries().toInt();
        if (!(queries & Qt::ImEnabled)) return false;
        const auto* widget = static_cast<const QWidget*>(watched);
        for (int bit = 0; bit < 32; ++bit) {
            const auto q = static_cast<Qt::InputMethodQuery>(queries & (1 << bit));
            if (q)
                query->setValue(q,
                                q == Qt::ImEnabled ? QVariant(false) : widget->inputMethodQuery(q));
        }
        query->accept();
        return true;
    }
};

} // namespace

void makePasswordBox(QComboBox* box, Clipboard& clipboard, bool shown) {
    auto* password = new SecretField(clipboard, box);
    box->setLineEdit(password);
    makeEntryField(password);
    box->setCompleter(nullptr); // a completion would list the passwords
    if (!shown) FormStyle::maskWithAsterisks(password);
    // After the echo mode, which sets the input method attribute itself.
    auto* noInputMethod = new NoInputMethod(box);
    noInputMethod->watch(password);
    noInputMethod->watch(box);
}

namespace {

// The choices of a box: the values of a distinct-value list as they were when the box was
// filled (the list only grows), decoded when the drop-down list shows them. A vault of a
// hundred thousand logins opens its dialog without making a hundred thousand items.
class ChoiceModel : public QAbstractListModel {
public:
    ChoiceModel(const DistinctList& list, int rows, QObject* parent)
        : QAbstractListModel(parent), list_(list), rows_(rows) {}

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : rows_; }
    QVariant data(const QModelIndex& index, int role) const override {
        const auto row = static_cast<std::size_t>(index.row());
        if ((role != Qt::DisplayRole && role != Qt::EditRole) || row >= list_.size()) return {};
        return toQString(list_[row]);
    }

private:
    const DistinctList& list_;
    int rows_;
};

} // namespace

void fillChoices(QComboBox* box, const DistinctList& list) {
    const QString typed = box->currentText();
    const bool shown = box->lineEdit()->echoMode() == QLineEdit::Normal;
    box->setModel(new ChoiceModel(list, shown ? static_cast<int>(list.size()) : 0, box));
    box->setEditText(typed);
    box->setStyle(box->count() == 0 ? simpleComboStyle() : nullptr);
}
