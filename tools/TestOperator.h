#pragma once

#include "kestrel/app/KestrelApp.h"
#include "platform/core/Timer.h"
#include "platform/qt/QtPlatform.h"

namespace tools {

// Compiled only into the test build of Kestrel (never into the staged program): a driver process
// without a display has the operator press SERVER by setting KESTREL_TEST_OPERATOR to "server",
// optionally followed by ",monitor" and ",file" for the debug switches chosen beforehand. The
// menu item is triggered through its rendered action, as a click would.
class TestOperator {
  public:
    TestOperator(platform::QtPlatform& qt, kestrel::KestrelApp& app);

  private:
    platform::QtPlatform& qt_;
    kestrel::KestrelApp& app_;
    platform::Timer act_;
};

}  // namespace tools
