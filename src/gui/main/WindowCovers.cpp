#include "gui/main/WindowCovers.h"

#include "gui/platform/ShownWhileLocked.h"
#include "gui/widgets/IconList.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The panel over one window. It keeps the window's whole area, in front of everything in it,
// swallows every key and shortcut meant for the window (Esc would otherwise reject a dialog,
// Alt+Y answer a message box) and refuses the user's closing of the window.
class Cover : public QFrame {
public:
    Cover(QWidget* window, const std::function<void()>& unlock) : QFrame(window) {
        setObjectName(QStringLiteral("lockCover"));
        setFrameShape(QFrame::Panel);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("ﾛｯｸ中"), this);
        label->setAlignment(Qt::AlignCenter);
        button_ =
            new QPushButton(IconList::icon(IconList::Locked), QStringLiteral("ﾛｯｸ解除(&U)"), this);
        button_->setObjectName(QStringLiteral("btnUnlock"));
        // Not a default button: the dialog's own default button stays what it was.
        button_->setAutoDefault(false);
        connect(button_, &QPushButton::clicked, this, [unlock] { unlock(); });
        layout->addStretch();
        layout->addWidget(label);
        layout->addWidget(button_, 0, Qt::AlignCenter);
        layout->addStretch();
        setGeometry(window->rect());
        window->installEventFilter(this);
        // Installed last, so called first.
        QCoreApplication::instance()->installEventFilter(this);
        show();
        raise();
    }

    QPushButton* button() const { return button_; }

    // Lets the window go: no more filtering, and gone once the event loop is back (its
    // button may be the one whose click is unlocking).
    void release() {
        parentWidget()->removeEventFilter(this);
        QCoreApplication::instance()->removeEventFilter(this);
        hide();
        deleteLater();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent()) return keyFilter(watched, event);
        switch (event->type()) {
        case QEvent::Resize:
            setGeometry(parentWidget()->rect());
            break;
        case QEvent::ChildAdded:
            // Whatever the window adds later is stacked on top: the cover goes back in front.
            QTimer::singleShot(0, this, [this] { raise(); });
            break;
        case QEvent::Close:
            // The user's close (the window's close button, Alt+F4) comes from the window
            // system; the program's own (a dialog that ends, the program ending) goes through.
            if (!event->spontaneous()) break;
            event->ignore();
            return true;
        default:
            break;
        }
        return false;
    }

private:
    // Every key meant for the covered window, seen by the application before any other filter
    // of the window's (the forms' key preview moves on with Enter and adds with Insert). Only
    // the button's keys reach it: Space, and Enter, which clicks it here.
    bool keyFilter(QObject* watched, QEvent* event) {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return false;
        if (!watched->isWidgetType() || static_cast<QWidget*>(watched)->window() != parent())
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (type == QEvent::ShortcutOverride) {
            // Taken here, the key comes as a plain key press and no shortcut of the window
            // fires.
            event->accept();
            return true;
        }
        if (watched == button_ && key == Qt::Key_Space) return false;
        if (type == QEvent::KeyPress && (key == Qt::Key_Return || key == Qt::Key_Enter))
            button_->click();
        return true;
    }

    QPushButton* button_;
};

bool coverable(const QWidget* window, const QWidget* main) {
    if (window == main || !window->isVisible() || shownWhileLocked(window)) return false;
    const Qt::WindowType type = window->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

} // namespace

WindowCovers::WindowCovers(QWidget* main, std::function<void()> unlock)
    : main_(main), unlock_(std::move(unlock)) {
    while (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    QToolTip::hideText();
    const QWidget* active = QApplication::activeModalWidget();
    if (!active) active = QApplication::activeWindow();
    QPushButton* focusButton = nullptr;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!cover(window)) continue;
        if (window == active)
            focusButton = static_cast<Cover*>(covered_.back().cover.data())->button();
    }
    if (focusButton) focusButton->setFocus();
    QCoreApplication::instance()->installEventFilter(this);
}

bool WindowCovers::cover(QWidget* window) {
    if (!coverable(window, main_)) return false;
    for (const Covered& c : covered_)
        if (c.window == window && c.cover) return false;
    Covered c;
    c.window = window;
    for (QWidget* w = window->focusWidget(); w && w != window; w = w->parentWidget())
        c.focus.emplace_back(w);
    auto* cover = new Cover(window, unlock_);
    c.cover = cover;
    for (QWidget* part : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (part == cover || part->isWindow() || part->testAttribute(Qt::WA_ForceDisabled))
            continue;
        part->setEnabled(false);
        c.disabled.emplace_back(part);
    }
    cover->button()->setFocus();
    covered_.push_back(std::move(c));
    return true;
}

bool WindowCovers::eventFilter(QObject* watched, QEvent* event) {
    // A window that shows while locked (one a command opened before the lock, the close's
    // question) is covered before the user can see it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* window = static_cast<QWidget*>(watched);
        if (window->isWindow()) cover(window);
    }
    return false;
}

WindowCovers::~WindowCovers() {
    QCoreApplication::instance()->removeEventFilter(this);
    for (Covered& c : covered_) {
        if (!c.window) continue;
        if (c.cover) static_cast<Cover*>(c.cover.data())->release();
        for (const QPointer<QWidget>& part : c.disabled)
            if (part) part->setEnabled(true);
        const auto focus = std::find_if(c.focus.begin(), c.focus.end(), [](const auto& w) {
            return w && w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus;
        });
        if (focus != c.focus.end()) {
            (*focus)->setFocus();
            continue;
        }
        for (QWidget* w = c.window->nextInFocusChain(); w != c.window; w = w->nextInFocusChain()) {
            if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) {
                w->setFocus(Qt::TabFocusReason);
                break;
            }
        }
    }
}
