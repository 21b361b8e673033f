/*
 * Gives the current date-time from an installed source when one is set, otherwise from the local
 * system clock.
 */
#include "platform/Clock.h"

#include "platform/DateTime.h"

#include <QDateTime>

#include <mutex>

namespace plat {

namespace {
std::mutex g_clockMutex;
ClockSource g_source;
} // namespace

double SystemClockNow() {
    QDateTime now = QDateTime::currentDateTime();
    TDateTime date = 0, time = 0;
    TryEncodeDate(now.date().year(), now.date().month(), now.date().day(), date);
    TryEncodeTime(now.time().hour(), now.time().minute(), now.time().second(), now.time().msec(), time);
    return date + time;
}

double ClockNow() {
    ClockSource source;
    {
        std::lock_guard lock(g_clockMutex);
        // Copied under the lock and called outside it, so the source may itself call
        // SetClockSource without deadlock.
        source = g_source;
    }
    return source ? source() : SystemClockNow();
}

void SetClockSource(ClockSource source) {
    std::lock_guard lock(g_clockMutex);
    g_source = std::move(source);
}

} // namespace plat
