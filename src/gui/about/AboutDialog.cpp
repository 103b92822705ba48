/*
 * Builds and runs the About box. The constructor lays out labels on a white framed background,
 * filters the mouse events of the frame and of every label, and starts a 500 ms timer that
 * rewrites the free memory figure. eventFilter dispatches everything. A mouse move recolours the
 * links through highlightLink. A button release either follows a link through linkClick or
 * developerLinkClick, or closes the box. keyPressEvent adds Esc and Enter as ways to close.
 */
#include "gui/about/AboutDialog.h"

#include "core/entries/SplitDigit.h"
#include "core/process/MemoryStatus.h"
#include "gui/main/Help.h"
#include "gui/platform/Shell.h"
#include "gui/widgets/FormStyle.h"

#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

using FormStyle::make;

const QString AboutDialog::IconProjectAddress = QStringLiteral("https://www.freedesktop.org/");

namespace {

QFrame* rule(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: silver;"));
    return line;
}

} // namespace

AboutDialog::AboutDialog(Host& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("AboutDialog"));
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setFont(FormStyle::uiFont());
    // The fixed size comes first, because the frame below takes its geometry from rect().
    setFixedSize(300, 262);

    // The background and frame, under everything else.
    frame = make<QFrame>(this, "frame");
    frame->setGeometry(rect());
    frame->setStyleSheet(
        QStringLiteral("QFrame#frame { background: white; border: 1px solid black; }"));

    // Each label is a child of the frame and gets its own colour; the transparent background lets
    // the frame's white show through.
    const auto label = [this](const char* name, const QString& text, const char* colour) {
        auto* l = make<QLabel>(frame, name, text);
        l->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(QLatin1String(colour)));
        return l;
    };
    imgIcon = make<QLabel>(frame, "imgIcon");
    imgIcon->setPixmap(QIcon(QStringLiteral(":/icons/locked.png")).pixmap(32, 32));
    imgIcon->setFixedSize(32, 32);
    lblTitle = label("lblTitle", QStringLiteral("Vaultrix"), "navy");
    QFont titleFont = font();
    titleFont.setPixelSize(20);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    lblThanks = label("lblThanks", QStringLiteral("Special Thanks :"), "black");
    lblHelpDesigner = label("lblHelpDesigner", QStringLiteral("* Help Designer :"), "grey");
    // The help document was written for Vaultrix: it has no web address, so its link opens it.
    lblHelpLink = label("lblHelpLink", QStringLiteral("vrix.html (Vaultrix ヘルプ文書)"), "blue");
    lblMaterials = label("lblMaterials", QStringLiteral("* Software Icons & Materials :"), "grey");
    // The icons come from the desktop's freedesktop.org icon theme (with fallbacks drawn by
    // the program itself).
    lblIconsLink = label("lblIconsLink", IconProjectAddress, "blue");
    lblMemoryCaption = label("lblMemoryCaption", QStringLiteral("Memory Available :"), "black");
    lblMemory = label("lblMemory", QString(), "black");
    lblMemory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblCopyright =
        label("lblCopyright", QStringLiteral("Copyright (C) 2026 Vaultrix の開発者"), "black");
    lblDeveloperLink = label("lblDeveloperLink", QStringLiteral("Vaultrix の開発者"), "blue");
    lblContactLink =
        label("lblContactLink", QStringLiteral("連絡先はヘルプ文書をご覧下さい"), "blue");
    // Links get the hand cursor; their colour is set afterwards by highlightLink as the mouse
    // moves.
    for (QLabel* link : {lblHelpLink, lblIconsLink, lblDeveloperLink, lblContactLink})
        link->setCursor(Qt::PointingHandCursor);

    // The layout belongs to the frame, which covers the whole box, so the labels sit inside the
    // border.
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 10, 12, 10);
    layout->setSpacing(2);
    auto* top = new QHBoxLayout;
    top->addWidget(imgIcon);
    top->addWidget(lblTitle, 1);
    layout->addLayout(top);
    layout->addWidget(rule(frame));
    for (QLabel* l : {lblThanks, lblHelpDesigner, lblHelpLink, lblMaterials, lblIconsLink})
        layout->addWidget(l);
    layout->addWidget(rule(frame));
    layout->addWidget(lblMemoryCaption);
    layout->addWidget(lblMemory);
    layout->addWidget(rule(frame));
    for (QLabel* l : {lblCopyright, lblDeveloperLink, lblContactLink})
        layout->addWidget(l);

    // Every control reports the mouse moving over it; the listed ones close on a release.
    frame->setMouseTracking(true);
    frame->installEventFilter(this);
    // Only the labels that exist at this point are filtered; a label added later would neither
    // highlight links nor close the box.
    for (QLabel* l : frame->findChildren<QLabel*>()) {
        l->setMouseTracking(true);
        l->installEventFilter(this);
    }

    // lblMemory is created empty and stays empty until the first timeout, 500 ms after
    // construction.
    tmrMemory = new QTimer(this);
    tmrMemory->setObjectName(QStringLiteral("tmrMemory"));
    tmrMemory->setInterval(500);
    connect(tmrMemory, &QTimer::timeout, this, &AboutDialog::tmrMemoryTimer);
    tmrMemory->start();
    // No explicit place: shown with a parent, QDialog centres the box on it.
}

void AboutDialog::tmrMemoryTimer() {
    // The decimal figure from the host's memory status passes through SplitDigit, and " Byte Free"
    // is then appended.
    lblMemory->setText(
        QString::fromStdString(SplitDigit(std::to_string(host_.memory.availablePhysical()))) +
        QStringLiteral(" Byte Free"));
}

void AboutDialog::highlightLink(QObject* sender) {
    // All four links are restyled on every call, so a link the mouse has left goes back to blue; a
    // sender that is not a link leaves all four blue.
    for (QLabel* l : {lblHelpLink, lblIconsLink, lblDeveloperLink, lblContactLink})
        l->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                             .arg(QLatin1String(l == sender ? "red" : "blue")));
}

void AboutDialog::linkClick(QLabel* link) {
    const QString caption = link->text();
    // A caption that is a web address opens through the shell; any other caption, which here is
    // the help link's, opens the help document.
    if (caption.startsWith(QLatin1String("https://")) ||
        caption.startsWith(QLatin1String("http://")))
        host_.shell.openWebAddress(caption);
    else
        showHelp(host_, this, HelpTopic::MainWindow); // the program's own help document
}

void AboutDialog::developerLinkClick() {
    // The makers keep no web site: their word is the help document.
    showHelp(host_, this, HelpTopic::MainWindow);
}

bool AboutDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseMove:
        // Over lblMemory the move falls through to QDialog, so the link colours stay as they were.
        if (watched == lblMemory) break;
        highlightLink(watched);
        return true; // handled here: the background under the label must not undo it
    // Links are checked first. lblContactLink and lblMemory swallow the release, and any other
    // watched object (the frame, the title, the captions) closes the box with accept.
    case QEvent::MouseButtonRelease:
        if (watched == lblHelpLink || watched == lblIconsLink) {
            linkClick(static_cast<QLabel*>(watched));
            return true;
        }
        if (watched == lblDeveloperLink) {
            developerLinkClick();
            return true;
        }
        if (watched == lblContactLink || watched == lblMemory) return true; // nothing, and no close
        accept();
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void AboutDialog::keyPressEvent(QKeyEvent* event) {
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
