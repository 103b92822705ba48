/*
 * Gives today's local date as yyyy/MM/dd and the Unix time in seconds.
 */
#include "gui/platform/QtClock.h"

#include <QDateTime>

std::string QtClock::today() const {
    return QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")).toStdString();
}

std::int64_t QtClock::now() const {
    return QDateTime::currentSecsSinceEpoch();
}
