/*
 * Renders the work window through the Qt desktop twice, without and then with the debug monitor.
 * Each pass feeds a RING log line, a WIN log line and a last-session summary, then checks sizes,
 * field placement, visibility and texts, and saves a picture for review. Each pass tears down in a
 * fixed order: the app's window pointer is cleared, then the window is destroyed, then the main
 * window is closed.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QToolButton>

#include "gui/GuiSupport.h"
#include "kestrel/common/ExchangeLogs.h"
#include "kestrel/common/SessionRecord.h"
#include "kestrel/work/pWinServ.h"
#include "shared/Helpers.h"

TEST(WorkWindow, RendersWithAndWithoutTheDebugArea) {
    for (bool monitor : {false, true}) {
        // A fresh folder and app per pass keep the first pass's settings and window out of the
        // second.
        testing_support::TempFolder folder;
        testing_support::QtKestrel k(folder);
        k.app.start();
        // Set after start but before the window is built, so the window picks the monitor setting
        // up when it is created.
        k.app.values.debug.DebugMonitor = monitor;
        k.app.values.settings.GprsApn = "internet";
        k.app.values.settings.GprsPort = "5001";
        auto work = std::make_unique<kestrel::TfWinServ>(k.app);
        k.app.fWinServ = work.get();
        k.desktop.show(*work);
        shared::WaitWithEvents(k.loop, 300);  // the window's start runs on its first tick
        k.app.logs->LogRing(kestrel::LogKind::SentRing, "->:ATD0501234567; // hex: 41 54 44 ",
                            true);
        k.app.logs->LogWin(kestrel::LogKind::Step, "0D 0A 4F 4B 0D 0A ", true);
        // A long line of the last connection: the largest serial number, a long cause.
        kestrel::SessionRecord last;
        last.device = true;
        // 4294967295 is 2^32−1, the widest serial number the summary has to fit.
        last.serialNumber = "4294967295";
        // 5025000 ms is 1 h 23 min 45 s.
        last.durationMs = 5025000;
        last.bytesToDevice = 123456;
        last.bytesFromDevice = 7654321;
        last.cause = kestrel::SessionEnd::PollingHangUp;
        const std::string lastSession = kestrel::SessionSummary(last, 1);
        work->ShowLastSession(lastSession, true);
        shared::WaitWithEvents(k.loop, 50);

        QWidget* window = k.desktop.rendererFor(*work)->window();
        // The debug area below the work area, which keeps its size.
        EXPECT_EQ(window->size(), QSize(650, monitor ? 480 + 154 : 480));
        const QRect area = k.widget(*work, work->pWrk)->geometry();
        // The work area is 42 px shorter than the 480 px window in both passes.
        EXPECT_EQ(area.height(), 480 - 42);
        // Every field of the work area above the RING pane, the last connection's line included.
        const int ringTop = k.widget(*work, work->reLogDeb_Phone)->geometry().top();
        for (const platform::Control* field :
             {&work->lLastSession, &work->leTm_out, &work->lAPN_Serv}) {
            // A field whose bottom runs past the RING pane's top would overlap it; the field's
            // name is printed on failure.
            EXPECT_LE(k.widget(*work, *field)->geometry().bottom(), ringTop) << field->name();
        }
        EXPECT_EQ(k.widget(*work, work->pLogDeb)->isVisible(), monitor);
        EXPECT_EQ(qobject_cast<QLabel*>(k.widget(*work, work->sStartServ))->text(), "NO");
        EXPECT_EQ(k.widget(*work, work->TB_Retry)->toolTip().toStdString(),
                  "Старт / рестарт сервера");
        EXPECT_EQ(qobject_cast<QLabel*>(k.widget(*work, work->lLastSession))->text().toStdString(),
                  lastSession);
        auto* ring = qobject_cast<QPlainTextEdit*>(k.widget(*work, work->reLogDeb_Phone));
        EXPECT_TRUE(ring->toPlainText().contains("->:ATD0501234567;"));
        EXPECT_TRUE(testing_support::SaveReviewPicture(
            window, monitor ? "work-window-debug" : "work-window"));
        // Cleared before reset so that the app holds no dangling pointer while the window is
        // destroyed.
        k.app.fWinServ = nullptr;
        work.reset();
        k.app.fKestrel->close();
    }
}
