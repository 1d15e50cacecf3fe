/*
 * Runs the shared timer scheduler and the posted-event queue on top of Qt. runUntil delivers
 * posted events and fires due timers itself. Only then does it block in Qt, with a single-shot
 * precise QTimer set for the next due time to end the wait.
 */
#include "QtEventLoop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <algorithm>

namespace platform {

QtEventLoop::QtEventLoop() {
    clock_.start();
    wakeUp_.setSingleShot(true);
    wakeUp_.setTimerType(Qt::PreciseTimer);
    // The wake-up only ends the wait in processEvents; the due timers fire from runUntil.
    connect(&wakeUp_, &QTimer::timeout, this, [] {});
}

DateTime QtEventLoop::wallNow() const {
    const QDateTime now = QDateTime::currentDateTime();
    const QDate d = now.date();
    const QTime t = now.time();
    // Local wall-clock time from Qt, copied field by field into the platform's DateTime.
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec()};
}

void QtEventLoop::sleep(int ms) {
    // A negative time is clamped to 0 before the unsigned cast, so it cannot turn into a huge
    // sleep.
    QThread::msleep(unsigned(std::max(0, ms)));
}

void QtEventLoop::beforeBlocking() {
    if (hasPosted() || quitRequested()) {
        QAbstractEventDispatcher::instance()->wakeUp();
    }
}

void QtEventLoop::armWakeUp() {
    const auto next = timers().nextDue();
    if (!next) {
        wakeUp_.stop();
        return;
    }
    if (wakeUp_.isActive() && wakeUpDue_ == *next) {
        return;  // restarting a Qt timer costs more than the check
    }
    wakeUpDue_ = *next;
    // The delay is kept between 0 and one day. A timer already overdue gives 0, so Qt returns at
    // once. A timer due in two days makes the loop wake after one day and arm again.
    wakeUp_.start(int(std::clamp<std::int64_t>(*next - now(), 0, 24 * 3600 * 1000)));
}

void QtEventLoop::processEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    deliverPosted();
    timers().fireDue(now());
}

void QtEventLoop::runUntil(const std::function<bool()>& done) {
    // Connected only once, so nested or repeated runUntil calls do not stack duplicate handlers.
    if (!watchingBlocks_) {
        watchingBlocks_ = true;
        connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, this,
                [this] { beforeBlocking(); });
    }
    while (!done() && !quitRequested()) {
        deliverPosted();
        timers().fireDue(now());
        if (done() || quitRequested()) {
            break;
        }
        if (hasPosted()) {
            // When posts are pending, Qt is run without waiting, so the posts are delivered on the
            // next turn instead of after a block.
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            continue;
        }
        // From the current state: a tick may have moved the next due time.
        armWakeUp();
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

}  // namespace platform
