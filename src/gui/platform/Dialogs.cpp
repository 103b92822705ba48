/*
 * Maps message-box kinds to window titles and buttons to captions; a Notice takes the
 * application's display name as its title.
 */
#include "gui/platform/Dialogs.h"

#include <QGuiApplication>

QString Dialogs::title(Box kind) {
    switch (kind) {
    case Box::Notice:
        return QGuiApplication::applicationDisplayName();
    case Box::Warning:
        return QStringLiteral("警告");
    case Box::Error:
        return QStringLiteral("エラー");
    case Box::Information:
        return QStringLiteral("情報");
    case Box::Confirmation:
        return QStringLiteral("確認");
    }
    // Reached only for a value outside the enumeration, which gets an empty title.
    return {};
}

QString Dialogs::caption(Button button) {
    switch (button) {
    case Yes:
        return QStringLiteral("はい(&Y)");
    case No:
        return QStringLiteral("いいえ(&N)");
    case Ok:
        return QStringLiteral("OK");
    case Cancel:
        return QStringLiteral("キャンセル");
    // NoButton gets an empty caption.
    case NoButton:
        break;
    }
    return {};
}
