/*
 * Implements Clock with Qt: milliseconds into today's UTC day, and the local date as yyyy/MM/dd.
 */
#include "platform/QtClock.h"

#include <QDateTime>

std::uint32_t QtClock::millisecondsSinceMidnightUtc() const {
    return static_cast<std::uint32_t>(
        QDateTime::currentDateTimeUtc().time().msecsSinceStartOfDay());
}

std::string QtClock::today() const {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
}
