#include "gui/about/AboutDialog.h"

#include "core/entries/SplitDigit.h"
#include "core/process/MemoryStatus.h"
#include "gui/widgets/FormStyle.h"
#include "gui/main/Help.h"
#include "gui/platform/Shell.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using FormStyle::make;

const QString TAbout::IconProjectAddress = QStringLiteral("https://www.freedesktop.org/");

namespace {

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: silver;"));
    return line;
}

} // namespace

TAbout::TAbout(Host& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("TAbout"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFont(FormStyle::uiFont());
    setFixedSize(300, 262);

    // The background and frame, under everything else.
    Shape1 = make<QFrame>(this, "Shape1");
    Shape1->setGeometry(rect());
    Shape1->setStyleSheet(
        QStringLiteral("QFrame#Shape1 { background: white; border: 1px solid black; }"));

    const auto label = [this](const char* name, const QString& text, const char* colour) {
        auto* l = make<QLabel>(Shape1, name, text);
        l->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
        return l;
    };
    Image2 = make<QLabel>(Shape1, "Image2");
    Image2->setPixmap(QIcon(QStringLiteral(":/icons/locked.png")).pixmap(32, 32));
    Image2->setFixedSize(32, 32);
    lbltitle = label("lbltitle", QStringLiteral("Vaultrix"), "navy");
    QFont titleFont = font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    lbltitle->setFont(titleFont);
    Label3 = label("Label3", QStringLiteral("Special Thanks :"), "black");
    Label8 = label("Label8", QStringLiteral("* Help Designer :"), "grey");
    // The help document was written for Vaultrix: it has no web address, so its link opens it.
    lblURL3 = label("lblURL3", QStringLiteral("vrix.html (Vaultrix ヘルプ文書)"), "blue");
    Label12 = label("Label12", QStringLiteral("* Software Icons & Materials :"), "grey");
    // The icons come from the desktop's freedesktop.org icon theme (with fallbacks drawn by
    // the program itself).
    lblURL5 = label("lblURL5", IconProjectAddress, "blue");
    Label2 = label("Label2", QStringLiteral("Memory Available :"), "black");
    lblMemory = label("lblMemory", QString(), "black");
    lblMemory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label1 = label("Label1", QStringLiteral("Copyright (C) 2026 Vaultrix の開発者"), "black");
    lblURL6 = label("lblURL6", QStringLiteral("Vaultrix の開発者"), "blue");
    lblURL7 = label("lblURL7", QStringLiteral("連絡先はヘルプ文書をご覧下さい"), "blue");
    for (QLabel* link : {lblURL3, lblURL5, lblURL6, lblURL7})
        link->setCursor(Qt::PointingHandCursor);

    auto* layout = new QVBoxLayout(Shape1);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(Image2);
    top->addWidget(lbltitle, 1);
    layout->addLayout(top);
    layout->addWidget(rule(Shape1));
    for (QLabel* l : {Label3, Label8, lblURL3, Label12, lblURL5})
        layout->addWidget(l);
    layout->addWidget(rule(Shape1));
    layout->addWidget(Label2);
    layout->addWidget(lblMemory);
    layout->addWidget(rule(Shape1));
    for (QLabel* l : {Label1, lblURL6, lblURL7})
        layout->addWidget(l);

    // Every control reports the mouse moving over it; the listed ones close on a release.
    Shape1->setMouseTracking(true);
    Shape1->installEventFilter(this);
    for (QLabel* l : Shape1->findChildren<QLabel*>()) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }

    tmrMemory = new QTimer(this);
    tmrMemory->setObjectName(QStringLiteral("tmrMemory"));
    tmrMemory->setInterval(500);
    connect(tmrMemory, &QTimer::timeout, this, &TAbout::tmrMemoryTimer);
    tmrMemory->start();
    // No explicit place: shown with a parent, QDialog centres the box on it.
}

void TAbout::tmrMemoryTimer() {
    lblMemory->setText(QString::fromStdString(SplitDigit(std::to_string(host_.memory.availablePhysical()))) +
                       QStringLiteral(" Byte Free"));
}

void TAbout::lblURL3MouseMove(QObject* sender) {
    for (QLabel* l : Shape1->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("lblURL")))
            l->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                                 .arg(QLatin1String(l == sender ? "red" : "blue")));
}

void TAbout::lblURL3Click(QLabel* link) {
    const QString caption = link->text();
    if (caption.startsWith(QLatin1String("https://")) ||
        caption.startsWith(QLatin1String("http://")))
        host_.shell.openWebAddress(caption);
    else
        showHelp(host_, this, HelpTopic::MainWindow); // the program's own help document
}

void TAbout::lblURL6Click() {
    // The makers keep no web site: their word is the help document.
    showHelp(host_, this, HelpTopic::MainWindow);
}

bool TAbout::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        if (watched == lblMemory) break;
        lblURL3MouseMove(watched);
        return true; // handled here: the background under the label must not undo it
    case QEvent::MouseButtonRelease:
        if (watched == lblURL3 || watched == lblURL5) {
            lblURL3Click(static_cast<QLabel*>(watched));
            return true;
        }
        if (watched == lblURL6) {
            lblURL6Click();
            return true;
        }
        if (watched == lblURL7 || watched == lblMemory) return true; // nothing, and no close
        accept();                                                    // Shape1MouseUp
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void TAbout::keyPressEvent(QKeyEvent* event) {
    // Not in the box's design, which a keyboard user could never close.
    switch (event->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
