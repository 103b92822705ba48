#include "gui/platform/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

void QtClipboard::setText(const QString& text, bool secret) {
    auto* data = new QMimeData;
    data->setText(text);
    // Understood by KDE's and other clipboard managers: do not keep this in the history.
    if (secret)
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
    QGuiApplication::clipboard()->setMimeData(data);
}

QString QtClipboard::text() const {
    return QGuiApplication::clipboard()->text();
}
