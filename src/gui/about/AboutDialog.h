#pragma once

#include "gui/platform/Host.h"

#include <QDialog>

class QFrame;
class QLabel;
class QTimer;

// The About box: the program's name, what it is made with, the free memory (live) and the
// copyright line. A frameless white box that closes when a mouse button is released over it
// (not over a link) and, for the keyboard, on Esc or Enter.
class AboutDialog : public QDialog {
    Q_OBJECT
public:
    AboutDialog(Host& host, QWidget* parent = nullptr);

    void tmrMemoryTimer();
    // Colours every link: red the one under the mouse (`sender`), blue the others.
    void highlightLink(QObject* sender);
    void linkClick(QLabel* link);
    void developerLinkClick();

    QFrame* frame;
    QLabel *imgIcon, *lblTitle, *lblThanks, *lblHelpDesigner, *lblHelpLink, *lblMaterials,
        *lblIconsLink, *lblMemoryCaption, *lblMemory, *lblCopyright, *lblDeveloperLink,
        *lblContactLink;
    QTimer* tmrMemory;

    // The project whose icon themes the program's icons come from (freedesktop.org).
    static const QString IconProjectAddress;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Host& host_;
};
