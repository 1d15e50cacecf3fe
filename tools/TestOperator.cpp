/*
 * Reads KESTREL_TEST_OPERATOR once, at construction, and when it names "server" arms a timer whose
 * first tick sets the two debug switches and triggers SERVER in the main window's menu.
 */
#include "TestOperator.h"

#include <QAction>
#include <QByteArray>
#include <QList>

#include "kestrel/app/prKestrel.h"

namespace tools {

namespace {
// Long enough for the main window to be shown.
constexpr int kActAfterMs = 300;
}  // namespace

TestOperator::TestOperator(platform::QtPlatform& qt, kestrel::KestrelApp& app)
    : qt_(qt), app_(app), act_(qt.loop, kActAfterMs, false) {
    const QList<QByteArray> words = qgetenv("KESTREL_TEST_OPERATOR").split(',');
    if (!words.contains("server")) {
        return;
    }
    act_.onTick([this, words] {
        act_.setEnabled(false);
        app_.values.debug.DebugMonitor = words.contains("monitor");
        app_.values.debug.DebugFile = words.contains("file");
        const platform::FormRenderer* renderer = qt_.desktop.rendererFor(*app_.fKestrel);
        // If the main window has no renderer or SERVER has no action by then, nothing is pressed,
        // and with the timer already disabled there is no second try.
        if (QAction* item = renderer ? renderer->actionFor(app_.fKestrel->mSERVER) : nullptr) {
            item->trigger();
        }
    });
    act_.setEnabled(true);
}

}  // namespace tools
