/*
 * Maps each image number to an icon-theme name and a file among the program's own resources. The
 * icon is built on the first request for a number and kept in a static cache, so later calls for
 * that number return the stored QIcon. The resources are registered once, on the first call of
 * icon, before any icon is built.
 */
#include "gui/widgets/IconList.h"

#include <QHash>

// The icons are compiled into this static library; its resources must be registered by hand.
static void registerOwnIcons() {
    // Q_INIT_RESOURCE cannot be used inside a namespace, so this function stands outside IconList.
    Q_INIT_RESOURCE(icons);
}

namespace IconList {
namespace {

struct Source {
    const char* theme;
    const char* own;
};

// A number without a case, such as 26 to 40, gives two null names.
Source sourceOf(int image) {
    switch (image) {
    case Add:
        return {"list-add", "add"};
    case Change:
        return {"document-edit", "change"};
    case Delete:
        return {"edit-delete", "delete"};
    case Up:
        return {"go-up", "up"};
    case Down:
        return {"go-down", "down"};
    case List:
        return {"x-office-spreadsheet", "list"};
    case Default:
        return {"document-properties", "default"};
    case Option:
        return {"preferences-system", "option"};
    case Help:
        return {"help-contents", "help"};
    case Copy:
        return {"edit-copy", "copy"};
    case Jump:
        return {"go-jump", "jump"};
    case ReadCsv:
        return {"document-open", "readcsv"};
    case WriteCsv:
        return {"document-save-as", "writecsv"};
    case Revert:
        return {"document-revert", "revert"};
    case Exit:
        return {"application-exit", "exit"};
    case Find:
        return {"edit-find", "find"};
    case FindPrev:
        return {"go-previous", "findprev"};
    case FindNext:
        return {"go-next", "findnext"};
    case Buffer:
        return {"edit-paste", "buffer"};
    case Kill:
        return {"user-trash", "kill"};
    case OnTop:
        return {"go-top", "ontop"};
    case Print:
        return {"document-print", "print"};
    case ViewPassword:
        return {"dialog-password", "viewpw"};
    case About:
        return {"help-about", "about"};
    case Import: // the theme's own image, else that of the program's own CSV import
        return {"document-import", "readcsv"};
    case Export:
        return {"document-export", "writecsv"};
    case Locked:
        return {"changes-prevent", "locked"};
    case Unlocked:
        return {"changes-allow", "unlocked"};
    default:
        return {nullptr, nullptr};
    }
}

} // namespace

QIcon icon(int image) {
    static QHash<int, QIcon> cache;
    // The comma expression runs the registration once, when this static is initialized at the
    // first call.
    static const bool registered = (registerOwnIcons(), true);
    Q_UNUSED(registered);
    if (const auto it = cache.constFind(image); it != cache.constEnd()) return *it;
    const Source source = sourceOf(image);
    QIcon result;
    // A number without names yields an empty QIcon, which is cached like any other.
    if (source.own) {
        // For Copy the path is ":/icons/copy.png". fromTheme then returns the theme's "edit-copy"
        // when the theme has that icon, else the icon from this file.
        const QIcon own(QStringLiteral(":/icons/%1.png").arg(QLatin1String(source.own)));
        result = QIcon::fromTheme(QLatin1String(source.theme), own);
    }
    cache.insert(image, result);
    return result;
}

} // namespace IconList
