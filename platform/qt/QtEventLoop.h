#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <deque>

#include "platform/core/EventLoop.h"

namespace platform {

// The event loop on Qt. Qt only wakes the loop; every program callback (timer ticks, posted
// receptions and widget actions) runs from runUntil's own code, never inside a Qt handler, so
// nested loops keep delivering every timer as the program expects. The loop looks at its posted
// events before each wait, so a post needs no wake-up of its own; only a post made inside Qt's
// event processing, just before Qt would block, wakes Qt.
class QtEventLoop : public QObject, public EventLoop {
  public:
    QtEventLoop();

    std::int64_t now() const override { return clock_.elapsed(); }
    DateTime wallNow() const override;
    void sleep(int ms) override;
    void processEvents() override;
    void runUntil(const std::function<bool()>& done) override;

  private:
    // Sets the wake-up for the earliest timer, unless it is already set for that moment.
    void armWakeUp();
    // Before Qt blocks: events posted since the loop last looked must not wait.
    void beforeBlocking();

    QElapsedTimer clock_;
    QTimer wakeUp_;
    std::int64_t wakeUpDue_ = 0;
    bool watchingBlocks_ = false;
};

}  // namespace platform
