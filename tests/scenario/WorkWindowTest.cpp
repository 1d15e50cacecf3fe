/*
 * Drives the server's work window on virtual time through a scripted ServerRun: each test
 * schedules operator or code actions with r.at(time, ...), runs the loop to a set time with r.run,
 * then compares indicator texts, transcript lines, port opens and message boxes against exact
 * expected values. Checks made inside an r.at callback see the window while it is open; checks
 * after r.run see what the run left behind. The transcript keeps only watched fields, and
 * between(from, to, filters) selects the lines of one span, so expected strings carry five-digit
 * millisecond stamps.
 */
#include <gtest/gtest.h>

#include "kestrel/winlink/ModemEmulator.h"
#include "support/ServerRun.h"

using platform::DesktopRecord;
using testing_support::ServerRun;

// At 300 ms every indicator reads NO in red, the GPRS port and APN come from the settings, and the
// control and call buttons stay disabled until SetServerStarted(true) turns the start indicator
// green and enables both.
TEST(WorkWindow, OpensWithAllIndicatorsNoAndShowsTheGprsSettings) {
    ServerRun r;
    r.at(300, [&] {
        kestrel::TfWinServ& w = r.work();
        for (auto* indicator : {&w.sStartServ, &w.sConn_SERV, &w.sConn_CSD_GPRS, &w.sConnWin}) {
            EXPECT_EQ(indicator->text(), "NO");
            EXPECT_EQ(indicator->colour(), platform::colours::Red);
        }
        EXPECT_EQ(w.lPortS.text(), "5001");
        EXPECT_EQ(w.lAPN_Serv.text(), "internet");
        EXPECT_EQ(w.lConnWin.text(), "ПЗ WIN\rз’єднання");
        EXPECT_EQ(w.bounds(), (platform::Rect{0, 0, 650, 480}));
        EXPECT_FALSE(w.pLogDeb.visible());  // no monitor
        EXPECT_FALSE(w.TB_ContrSost.enabled());
        EXPECT_FALSE(w.TB_Phone.enabled());
        w.SetServerStarted(true);
        EXPECT_EQ(w.sStartServ.text(), "YES");
        EXPECT_EQ(w.sStartServ.colour(), platform::colours::Green);
        EXPECT_TRUE(w.TB_ContrSost.enabled());
        EXPECT_TRUE(w.TB_Phone.enabled());
        w.close();  // refused: only the exit button ends the run
        EXPECT_TRUE(w.isShown());
    });
    r.run(1000, false);
}

// Each case sets the three flags in order and asks ShowServerState for the line; the state line
// and the fault label are reset first so that each case shows its own effect.
TEST(WorkWindow, StateLineFollowsTheFlags) {
    struct Case {
        bool s, c, p;
        const char* line;  // empty: unchanged
    };
    const Case cases[] = {
        {true, true, true, "СЕРВЕР ВКЛЮЧЕНИЙ - ТАК З’ЄДНАННЯ З ПРИСТРОЕМ, ТАК ПЗ ОПИТУВАННЯ"},
        {true, true, false, "СЕРВЕР ВКЛЮЧЕНИЙ - ТАК З’ЄДНАННЯ З ПРИСТРОЕМ, НІ ПЗ ОПИТУВАННЯ"},
        {true, false, false, "СЕРВЕР ВКЛЮЧЕНИЙ - ОЧІКУВАННЯ З’ЄДНАННЯ З ПРИСТРОЕМ"},
        {false, false, false, "СЕРВЕР ВИМКНЕНО"},
        {true, false, true, ""},
        {false, true, false, ""},
    };
    ServerRun r;
    r.at(300, [&] {
        kestrel::TfWinServ& w = r.work();
        for (const Case& c : cases) {
            w.lSostServ.setText("previous");
            w.lErr_Power.setText("fault");
            w.lErr_Power.setVisible(true);
            w.SetServerStarted(c.s);
            w.SetClientConnected(c.c);
            w.SetPollingLinkUp(c.p);
            w.ShowServerState();
            // An empty line in a case means ShowServerState leaves the text it found, here
            // "previous".
            const std::string expected = *c.line ? c.line : "previous";
            EXPECT_EQ(w.lSostServ.text(), expected) << c.s << c.c << c.p;
            // The fault label is hidden only when the server is started and a known line was
            // written; for {true, false, true} it stays visible.
            const bool running = c.s && *c.line;
            EXPECT_EQ(w.lErr_Power.visible(), !running) << c.s << c.c << c.p;
        }
        // With the control flag set, the line reads the control text even though the last case's
        // flags are still in place.
        r.values().links.StatusControlActive = true;
        w.ShowServerState();
        EXPECT_EQ(w.lSostServ.text(), "КОНТРОЛЬ СТАНУ СЕРВЕРУ");
        // Both are put back before the run goes on.
        r.values().links.StatusControlActive = false;
        w.SetClientConnected(false);
    });
    r.run(1000, false);
}

namespace {

// The transcript lines of the countdown showing `first`, `first` - 1, ... down to `last`, one a
// second from `time`.
std::string Countdown(std::int64_t time, int first, int last) {
    // The time steps by 1000 with each number, so Countdown(2010, 59, 56) gives four lines, 02010
    // "059" to 05010 "056".
    std::string lines;
    for (int n = first; n >= last; --n, time += 1000) {
        char line[64];
        std::snprintf(line, sizeof line, "%05lld sStepStopOK \"%03d\"\n", (long long)time, n);
        lines += line;
    }
    return lines;
}

}  // namespace

// The state line's tick runs every 500 ms from the window's opening at 10 ms, so a client
// connected at 1000 ms starts the countdown at 1010 ms.
TEST(WorkWindow, SilenceCountdownRunsFrom059To000AndEndsOnTheNextTick) {
    // Connected at 1000 ms, the countdown's first tick is at 1010: pTimeOK shows, "059" follows at
    // 2010, and "000" falls at 61010, 59 seconds later.
    ServerRun r;
    r.transcript().watch("pTimeOK");
    r.transcript().watch("sStepStopOK");
    r.at(1000, [&] { r.work().SetClientConnected(true); });
    std::uint8_t idleAfterTheEnd = 255;
    // 255 is a value IdleSeconds should not hold after the clear, so a read that never ran also
    // fails the check against 0.
    r.at(62'100, [&] { idleAfterTheEnd = r.values().links.IdleSeconds; });
    r.run(64'000, false);
    // The status control opens on the next tick and clears the link; the countdown hides then.
    EXPECT_EQ(r.transcript().between(1000, 64000, {"pTimeOK", "sStepStopOK", "window"}),
              "01010 pTimeOK shown\n" + Countdown(2010, 59, 0) +
                  "62010 window fContrStatus opened\n"
                  "63510 pTimeOK hidden\n");
    EXPECT_EQ(idleAfterTheEnd, 0);
}

// From a start at 2010 with "059", 9010 shows "052" and 10010 "051"; the reception at 10500 makes
// the 11010 tick show "059" again.
TEST(WorkWindow, AReceptionOnEitherPortStartsTheCountdownAgain) {
    struct Case {
        const char* port;
        std::string reception;  // its transcript lines
    };
    const Case cases[] = {
        {"WIN", "10500 COM4 -> \"data\"\n10500 COM3 <- \"data\"\n"},
        {"SERVER", "10500 COM3 -> \"data\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.port);
        ServerRun r;
        r.transcript().watch("sStepStopOK");
        r.at(1000, [&] { r.work().SetClientConnected(true); });
        r.at(10'500,
             [&] { (std::string(c.port) == "WIN" ? r.pollingLine : r.modemLine).send("data"); });
        r.run(13'000);
        EXPECT_EQ(r.transcript().between(9000, 13'000),
                  Countdown(9010, 52, 51) + c.reception + Countdown(11'010, 59, 58));
    }
}

// The connection status control stops the countdown and clears the link; the next client gets
// the whole limit again.
TEST(WorkWindow, ACountdownStoppedMidwayStartsFromTheFullLimitForTheNextClient) {
    // The countdown shows 059 to 056 from 2010 to 5010; disabling tStopOK and dropping the client
    // at 5500 stops it, and the reconnect at 8000 starts again at "059" on the 9010 tick.
    ServerRun r;
    r.transcript().watch("sStepStopOK");
    r.at(1000, [&] { r.work().SetClientConnected(true); });
    r.at(5500, [&] {
        r.work().tStopOK.setEnabled(false);
        r.work().SetClientConnected(false);
    });
    r.at(8000, [&] { r.work().SetClientConnected(true); });
    r.run(10'500, false);
    EXPECT_EQ(r.transcript().of({"sStepStopOK"}),
              Countdown(2010, 59, 56) + Countdown(9010, 59, 58));
}

// With autoDial on, the call and number-edit buttons are hidden; each user toggle of the switch
// writes settings.AutoDial and shows or hides the buttons to match.
TEST(WorkWindow, AutoDialSwitchShowsAndHidesTheCallButtons) {
    ServerRun r({.autoDial = true});
    r.at(300, [&] {
        kestrel::TfWinServ& w = r.work();
        EXPECT_TRUE(w.rxAuto_Phone.checked());
        EXPECT_FALSE(w.TB_Phone.visible());
        EXPECT_FALSE(w.TB_EditPhone.visible());
        w.rxAuto_Phone.userSetChecked(false);
        EXPECT_FALSE(r.values().settings.AutoDial);
        EXPECT_TRUE(w.TB_Phone.visible());
        EXPECT_TRUE(w.TB_EditPhone.visible());
        w.rxAuto_Phone.userSetChecked(true);
        EXPECT_TRUE(r.values().settings.AutoDial);
        EXPECT_FALSE(w.TB_Phone.visible());
    });
    r.run(1000, false);
}

TEST(WorkWindow, AutoStartStartsTheServerWithoutAClick) {
    ServerRun r({.autoStart = true});
    r.run(2000, false);
    // Asserted first so that the index below is never taken on an empty list.
    ASSERT_FALSE(r.serverPort.openChanges().empty());
    // SERVER at 10 ms, the window's start 100 ms later, then the 300 ms pause before the open.
    EXPECT_EQ(r.serverPort.openChanges()[0].time, ServerRun::kServerClick + 100 + 300);
}

// A port that does not open is reported with the port layer's own report, which names the port
// and the reason.
TEST(WorkWindow, StartRefusedOrFailingSaysWhyAndLeavesTheIndicatorsNo) {
    // Each case spoils one thing at 100 ms, presses Retry at 3000 and expects the start indicator
    // to still read NO at 5000.
    struct Case {
        const char* what;
        std::function<void(ServerRun&)> arrange;
        std::vector<std::string> boxes;  // the program's own texts
        // Null means no port's error text is appended to the expected boxes.
        const char* failedPort = nullptr;
        bool winOpened = false;
    };
    const Case cases[] = {
        {"SERVER port switched off",
         [](ServerRun& r) { r.values().settings.ServerPortOff = true; },
         {"Старт сервер"}},
        {"APN and port missing",
         [](ServerRun& r) {
             r.values().settings.GprsApn.clear();
             r.values().settings.GprsPort.clear();
         },
         {"Помилка! У вікні \"УСТАНОВКИ ПЗ\" не визначено \"APN\"",
          "Помилка! У вікні \"УСТАНОВКИ ПЗ\" не визначено \"Порт\""}},
        {"SERVER port does not open",
         [](ServerRun& r) { r.serverPort.refuseOpen(true); },
         {},
         "COM3"},
        {"WIN port does not open", [](ServerRun& r) { r.winPort.refuseOpen(true); }, {}, "COM4"},
        {"WIN port held by another program",
         [](ServerRun& r) { r.winPort.setPresence(platform::PortPresence::Busy); },
         {},
         "COM4"},
        {"both open", [](ServerRun&) {}, {}, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ServerRun r;
        r.at(100, [&] { c.arrange(r); });
        r.at(3000, [&] { r.work().TB_Retry.click(); });
        r.at(5000, [&] { EXPECT_EQ(r.work().sStartServ.text(), "NO"); });
        r.run(6000, false);
        std::vector<std::string> expected = c.boxes;
        // The failing port's lastError must start with its own name, and it is then expected as
        // the box after any of the program's own texts.
        if (c.failedPort != nullptr) {
            const auto& port = std::string(c.failedPort) == "COM3" ? r.k.app.InRS232->XComm_Serv
                                                                   : r.k.app.InRS232->XComm_WIN;
            EXPECT_EQ(port->lastError().find(c.failedPort), 0u);
            expected.push_back(port->lastError());
        }
        std::vector<std::string> boxes;
        for (const auto& b : r.k.desktop.boxes()) {
            // Every box the run raised must carry the error icon, whatever case produced it.
            EXPECT_EQ(b.icon, platform::BoxIcon::Error);
            boxes.push_back(b.text);
        }
        EXPECT_EQ(boxes, expected);
        // Only the case where both ports open shows a WIN open and the "U" reaching the polling
        // side.
        EXPECT_EQ(!r.winPort.openChanges().empty(), c.winOpened);
        EXPECT_EQ(!r.polling.received().chunks().empty(), c.winOpened);  // its "U"
    }
}

TEST(WorkWindow, RestartClearsTheIndicatorsAndTheWriteFailures) {
    ServerRun r;
    // Writes to the server port are cut from 1500 ms, so the forwarding of the data sent at 1000
    // fails and sets the relay's failure flag checked at 2000.
    r.at(1500, [&] { r.serverPort.cutWritesTo(0); });
    r.polling.send(1000, "data");  // forwarded, and the write fails
    r.at(2000, [&] {
        kestrel::TfWinServ& w = r.work();
        w.SetClientConnected(true);
        w.SetClientIdentified(true);
        w.SetPollingLinkUp(true);
        ASSERT_TRUE(r.k.app.relay->ServerWriteFailed());
        // Writes are restored before Retry, so the restart can write again.
        r.serverPort.cutWritesTo(-1);
        w.TB_Retry.click();
        EXPECT_FALSE(r.k.app.relay->ServerWriteFailed());
        EXPECT_FALSE(r.k.app.relay->WinWriteFailed());
        // Retry sets every connection indicator back to NO even though all three flags were set
        // just before.
        EXPECT_EQ(w.sConn_SERV.text(), "NO");
        EXPECT_EQ(w.sConn_CSD_GPRS.text(), "NO");
        EXPECT_EQ(w.sConnWin.text(), "NO");
    });
    r.run(3000);
    // One "U" is written by the first start and one by the restart.
    EXPECT_EQ(r.winPort.written(), "UU");
}

// With the debug file on, leaving raises DTR on COM3 at 2000 and closes the port 100 ms later,
// then closes the log file, hides the main window and asks the loop to quit.
TEST(WorkWindow, LeavingRaisesDtrClosesTheFileAndEndsTheProgram) {
    ServerRun r;
    r.values().debug.DebugFile = true;
    r.run(2000);
    EXPECT_EQ(r.transcript().between(2000, 3000), R"(02000 COM3 DTR on
02100 COM3 close
)");
    EXPECT_FALSE(r.k.app.logs->ExchangeLogFile.isOpen());
    EXPECT_TRUE(r.k.loop.quitRequested());
    EXPECT_FALSE(r.k.app.fKestrel->isShown());
}

TEST(WorkWindow, ExchangeLogFileIsCreatedForARunWithTheFileFlag) {
    ServerRun r;
    r.values().debug.DebugFile = true;
    r.k.loop.setWallClock({2024, 3, 1, 9, 5, 3, 0});
    r.run(1000, false);
    // The file name is built from the wall clock set just above, so a fixed clock gives a fixed
    // name.
    const auto expected = r.folder.work("0905030010FlLog.000");  // the SERVER click's time
    EXPECT_TRUE(std::filesystem::exists(expected));
}

// A directory of the log file's name makes the creation fail; the failure raises one information
// box naming the file, and the work window is still open at 2000.
TEST(WorkWindow, ExchangeLogFileThatCannotBeCreatedIsANoticeAndTheRunGoesOn) {
    ServerRun r;
    r.values().debug.DebugFile = true;
    r.k.loop.setWallClock({2024, 3, 1, 9, 5, 3, 0});
    std::filesystem::create_directory(r.folder.work("0905030010FlLog.000"));  // in the way
    bool open = false;
    r.at(2000, [&] { open = r.k.app.fWinServ != nullptr; });
    r.run(2500, false);
    const auto boxes = r.k.desktop.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].icon, platform::BoxIcon::Information);
    EXPECT_NE(boxes[0].text.find("FlLog.000"), std::string::npos);
    EXPECT_TRUE(open);
}

// Each intent writes its field to the transcript while the window is open; ClearDeviceFields sets
// every device field to the "-\"\"-" placeholder, including leTypeCorr, which ShowDevice left
// unset.
TEST(WorkWindow, IntentsOfUnitsShowWhileTheWindowIsOpenAndAreDroppedOnceItIsClosed) {
    ServerRun r;
    for (const char* field : {"leManuf", "leTypeCorr", "leSerNumCl", "leNumPh", "leTm_out"}) {
        r.transcript().watch(field);
    }
    kestrel::WorkWindowIntents& work = *r.k.app.workWindow;
    r.at(300, [&] {
        work.ShowDialledNumber("0501234567");
        work.ShowCallBusy();
        EXPECT_EQ(r.work().stPhoneRing.colour(), platform::colours::Green);
        work.ShowModemFault("ERROR // 01.03.2024 09:00:00.300");
        work.ShowDevice({"maker", std::nullopt, "123", "0501234567", "30"});
        work.ClearDeviceFields();
        work.StartAutoDial();
        EXPECT_TRUE(r.work().tStartPhone.enabled());
    });
    // Hiding the fault both hides the label and empties its text, as the two 00400 lines show.
    r.at(400, [&] { work.HideModemFault(); });
    r.run(2000, false);
    // The window closed with the run: intents change nothing and log nowhere.
    work.ShowDialledNumber("1");
    work.SetPollingLinkUp(true);
    // After the close, SetPollingLinkUp(true) leaves the link value down and no log pane is
    // returned.
    EXPECT_FALSE(r.values().links.PollingLinkUp());
    EXPECT_EQ(work.LogPane(kestrel::LogPaneId::Ring), nullptr);
    EXPECT_EQ(r.transcript().between(300, 2000), R"(00300 stPhoneRing "0501234567"
00300 lErr_Power "ERROR // 01.03.2024 09:00:00.300"
00300 lErr_Power shown
00300 leManuf "maker"
00300 leSerNumCl "123"
00300 leNumPh "0501234567"
00300 leTm_out "30"
00300 leManuf "-\"\"-"
00300 leTypeCorr "-\"\"-"
00300 leSerNumCl "-\"\"-"
00300 leNumPh "-\"\"-"
00300 leTm_out "-\"\"-"
00400 lErr_Power hidden
00400 lErr_Power ""
00550 window ModC opened
)");
}
