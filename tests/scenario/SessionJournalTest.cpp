#include <gtest/gtest.h>

#include <filesystem>

#include "kestrel/common/SessionJournal.h"
#include "shared/Cp1251.h"
#include "sim/DialOutModemSim.h"
#include "support/ServerRun.h"

using kestrel::SessionEnd;
using testing_support::ModemServerRun;
using testing_support::ServerRun;
using testing_support::SettingsFile;

namespace {

const std::string kHeader =
    "Start;Identified at;Manufacturer code;Manufacturer;Type code;Device type;Serial number;"
    "Phone number;Request timeout;Dialled number;RING modem result;"
    "Bytes polling software -> device;Bytes device -> polling software;End;Duration;Cause;"
    "Detail\r\n";

// The journal file of a month as text, line ends kept.
std::string JournalText(const testing_support::TempFolder& folder,
                        const std::string& month = "202403") {
    return shared::Cp1251ToUtf8(folder.readBytes(month + "Sessions.csv"));
}

// A server run in English with the GSM modem simulator (no power control): the device connects
// over GPRS 3 s after the server socket opened ("REMOTE IP:" at 20520 ms, its record at
// 20720 ms, on a wall clock that starts at 01.03.2024 09:00:00), and the polling software dials
// as soon as its port opened (800 ms).
struct JournalRun : ModemServerRun {
    explicit JournalRun(sim::DeviceIdentity identity = {.requestTimeout = 30,
                                                        .serial = 123456,
                                                        .manufacturer = 2,
                                                        .type = 3})
        : ModemServerRun(Settings()), device(k.loop, identity) {
        values().program.LanguageIndex = 3;
        transcript().watch("lLastSession");
        modem.connectDeviceOnceListening(device, 3000);
        polling.dial(0, "0501234567");
    }

    static SettingsFile Settings() {
        SettingsFile settings;
        settings.sorrel = false;
        return settings;
    }

    kestrel::SessionJournal& journal() { return *k.app.journal; }
    // The fault line and the last connection's line once the modem is up.
    std::string lines() {
        return transcript().between(20000, 100000, {"lLastSession", "lErr_Power"});
    }

    sim::DeviceSim device;
};

constexpr const char* kDevice =
    "01.03.2024 09:00:20;09:00:20;2;Gas Flow Instruments;3;GFI-103 flow computer;123456;"
    "0501234567;30;0501234567;;";

}  // namespace

TEST(SessionJournal, AWholePollingCycleGivesOneRecord) {
    JournalRun r;
    r.device.send(1500, "reply-data");  // 22220
    r.polling.send(21000, "request");   // 21801
    r.polling.hangUp(1000, 1000);       // "+++" 22801, "ATH\r" 23801
    // The connection status control opens a second after the hang-up: the connection ends then,
    // and its record is written once the control has finished.
    r.run(32000);
    EXPECT_EQ(r.transcript().between(21000, 24000, {"COM3", "COM4"}),
              "21801 COM4 -> \"request\"\n"
              "21801 COM3 <- \"request\"\n"
              "22220 COM3 -> \"reply-data\"\n"
              "22220 COM4 <- \"reply-data\"\n"
              "22801 COM4 -> \"+++\"\n"
              "22801 COM3 <- \"+++\"\n"
              // the modem leaves transparent mode: its OK is relayed as the device's
              "23801 COM4 -> \"ATH\\r\"\n"
              "23801 COM3 -> \"\\r\\nOK\\r\\n\"\n"
              "23801 COM4 <- \"\\r\\nOK\\r\\n\"\n");
    EXPECT_EQ(
        JournalText(r.folder),
        kHeader + kDevice + "10;16;01.03.2024 09:00:24;00:00:04;the polling software hung up;\r\n");
    EXPECT_EQ(r.transcript().between(24000, 32000, {"lLastSession", "window"}),
              "24801 window fContrStatus opened\n"
              "29101 window fContrStatus closed\n"
              "29101 lLastSession \"Last connection: 123456, 00:00:04, 10 / 16 bytes (to / from "
              "the device), the polling software hung up\"\n");
    EXPECT_EQ(r.journal().RecordsEnded(), 1u);
    EXPECT_FALSE(r.journal().SessionOpen());
}

// A device connects while the status control still closes the last connection: that
// connection's record is written then, with its own cause, and the new link opens the next
// (which the exit ends here).
TEST(SessionJournal, ALinkDuringTheStatusControlWritesTheEndedConnectionFirst) {
    JournalRun r;
    sim::DeviceSim next{r.k.loop, {.serial = 42}};
    r.polling.send(21000, "request");  // 21801
    r.polling.hangUp(1000, 1000);      // "ATH\r" 23801, the control opens at 24801
    r.at(28000, [&] { r.modem.connectDevice(next, 0); });
    r.run(40000);
    EXPECT_EQ(JournalText(r.folder),
              kHeader + kDevice +
                  "10;6;01.03.2024 09:00:24;00:00:04;the polling software hung up;\r\n"
                  "01.03.2024 09:00:28;09:00:28;1;Volume Corrector Plant;1;VCP-101 volume "
                  "corrector;42;0501234567;60;;;0;0;01.03.2024 09:00:40;00:00:11;program end;\r\n");
    EXPECT_EQ(r.transcript().between(23000, 40000, {"window", "lLastSession"}),
              "24801 window fContrStatus opened\n"
              "28001 lLastSession \"Last connection: 123456, 00:00:04, 10 / 6 bytes (to / from "
              "the device), the polling software hung up\"\n"
              "32101 window fContrStatus closed\n");
}

TEST(SessionJournal, EachEndCauseByItsPath) {
    struct Case {
        const char* name;
        std::function<void(JournalRun&)> script;
        const char* tail;  // the record after the device's fields and dialled number
    };
    const Case cases[] = {
        {"restart", [](JournalRun& r) { r.at(23000, [&] { r.work().TB_Retry.click(); }); },
         "0;0;01.03.2024 09:00:23;00:00:02;server restart;"},
        {"exit button", [](JournalRun& r) { r.at(23000, [&] { r.work().TB_Exit.click(); }); },
         "0;0;01.03.2024 09:00:23;00:00:02;program end;"},
        {"termination request", [](JournalRun& r) { r.at(23000, [&] { r.k.app.Exit(); }); },
         "0;0;01.03.2024 09:00:23;00:00:02;program end;"},
        // The device's bytes stop at the polling software's port; the countdown or a hang-up
        // ends the link later, here the restart.
        {"short write",
         [](JournalRun& r) {
             r.device.send(800, "one");
             r.device.send(500, "two");  // "t" goes out
             r.at(21500, [&] { r.winPort.cutWritesTo(1); });
             r.at(23000, [&] { r.work().TB_Retry.click(); });
         },
         "0;1;01.03.2024 09:00:23;00:00:02;a relay short write;"
         "device -> polling software - ended by: server restart"},
        {"short write to the device",
         [](JournalRun& r) {
             r.polling.send(21000, "request");
             r.at(21500, [&] { r.serverPort.cutWritesTo(2); });
             r.at(23000, [&] { r.work().TB_Exit.click(); });
         },
         "2;0;01.03.2024 09:00:23;00:00:02;a relay short write;"
         "polling software -> device - ended by: program end"},
        // The status control's three ways of opening.
        {"hang-up", [](JournalRun& r) { r.polling.hangUp(21200, 1000); },  // "ATH\r" at 23001
         "3;6;01.03.2024 09:00:24;00:00:03;the polling software hung up;"},
        // A termination request while the control still runs: the connection had ended.
        {"termination during the status control",
         [](JournalRun& r) {
             r.polling.hangUp(21200, 1000);
             r.at(26000, [&] { r.k.app.Exit(); });
         },
         "3;6;01.03.2024 09:00:24;00:00:03;the polling software hung up;"},
        {"operator", [](JournalRun& r) { r.at(23000, [&] { r.work().TB_ContrSost.click(); }); },
         "0;0;01.03.2024 09:00:23;00:00:02;the operator's control button;"},
        {"countdown", [](JournalRun&) {},  // the device's 30 s of silence
         "0;0;01.03.2024 09:00:52;00:00:31;the silence countdown ran out;"},
        // A modem that never listens again after the hang-up: the control has the server
        // restarted after three closes, and that restart is the cause.
        {"restart by the status control",
         [](JournalRun& r) {
             r.at(21000, [&] {
                 r.modem.reply("+CIPSTATUS", "\r\nOK\r\n\r\nSTATE: IP PROCESSING\r\n");
                 r.modem.reply("+CIPCLOSE", "\r\nCLOSE OK\r\n");
             });
             r.polling.hangUp(21200, 1000);
         },
         "3;6;01.03.2024 09:00:24;00:00:03;server restart;ended by: the polling software hung up"},
        // The modem restarts mid-call: its boot lines reach the polling software as the
        // device's data; after the hang-up the control finds no listening server, the modem
        // refuses to close a socket it no longer has, and that fault is the cause (the control
        // has the server restarted).
        {"modem reboot",
         [](JournalRun& r) {
             r.modem.reboot(21000, {.answersAfterMs = 3000, .notices = {{100, "RDY"}}});
             r.polling.hangUp(22500, 1000);  // "ATH\r" at 24301
         },
         "3;7;01.03.2024 09:00:25;00:00:04;modem fault;MODEM COMMAND ERROR: // 01.03.2024 "
         "09:00:28.721 +CIPCLOSE - ended by: the polling software hung up"},
    };
    for (const Case& c : cases) {
        JournalRun r;
        c.script(r);
        r.run(60000);
        EXPECT_EQ(JournalText(r.folder), kHeader + kDevice + c.tail + "\r\n") << c.name;
        EXPECT_EQ(r.journal().RecordsEnded(), 1u) << c.name;
    }
}

TEST(SessionJournal, AModemFaultDuringTheConnectionIsTheCause) {
    // The device is slow with its record; meanwhile the modem reports a message arrival.
    JournalRun r({.requestTimeout = 30, .serial = 77, .manufacturer = 70, .type = 5});
    r.device.clearScript();
    r.device.send(1000, sim::DeviceIdRecord(r.device.identity()));  // 21520
    r.at(20700, [&] { r.modem.notice("+CMTI: \"SM\",1"); });
    r.at(23000, [&] { r.work().TB_Exit.click(); });
    r.run(24000);
    // A manufacturer without names: the codes only.
    EXPECT_EQ(JournalText(r.folder),
              kHeader +
                  "01.03.2024 09:00:20;09:00:21;70;;5;;77;0501234567;30;0501234567;;0;0;"
                  "01.03.2024 09:00:23;00:00:02;modem fault;THE PROCESS OF TURNING ON THE MODEM "
                  "IS UNCOMPLETE // 01.03.2024 09:00:20.701 - ended by: program end\r\n");
    EXPECT_EQ(r.lines(),
              "20701 lErr_Power \"THE PROCESS OF TURNING ON THE MODEM IS UNCOMPLETE // "
              "01.03.2024 09:00:20.701 \"\n"
              "21010 lErr_Power hidden\n"
              "21010 lErr_Power \"\"\n"
              "23000 lLastSession \"Last connection: 77, 00:00:02, 0 / 0 bytes (to / from the "
              "device), modem fault\"\n");
}

namespace {

// A run in English with the quiet modem, auto-dial on and a dial-out modem on COM5 that answers
// the dial BUSY.
struct AttemptRun : ServerRun {
    AttemptRun() : ServerRun(SettingsFile{.ring = "COM5", .ringSpeed = "9600", .autoDial = true}) {
        values().program.LanguageIndex = 3;
        transcript().watch("lLastSession");
    }

    platform::VirtualPortDevice& ringPort = k.ports.device("COM5");
    testing_support::VirtualEndpoint ringLine{ringPort};
    sim::DialOutModemSim ringModem{k.loop, ringLine};
};

}  // namespace

TEST(SessionJournal, AnAttemptWithoutADevice) {
    AttemptRun r;
    r.polling.dial(200, "0501234567");  // 1000; the call's BUSY at 5200
    r.polling.hangUp(7000, 1000);       // "+++" 8000 goes to the modem; "ATH\r" at 9000
    r.run(20000);
    EXPECT_EQ(JournalText(r.folder),
              kHeader +
                  "01.03.2024 09:00:01;;;;;;;;;0501234567;BUSY;3;0;01.03.2024 09:00:10;00:00:09;"
                  "the polling software hung up;\r\n");
    // The quiet modem leaves the status control asking when the run ends: the exit writes the
    // record of the connection that ended as the control opened (10000).
    EXPECT_EQ(r.transcript().of({"lLastSession"}),
              "20000 lLastSession \"Last connection: no device, 00:00:09, 3 / 0 bytes (to / from "
              "the device), the polling software hung up\"\n");
}

TEST(SessionJournal, AMonthBoundaryOpensANewFile) {
    JournalRun r;
    // Just before midnight the device goes (the modem's "CLOSED" reaches the polling software as
    // the device's 10 bytes) and the restart ends its connection; the polling
    // software dials again after the restart and the program ends in the new month.
    r.at(22000, [&] { r.k.loop.setWallClock({2024, 3, 31, 23, 59, 59, 0}); });
    r.at(22200, [&] { r.modem.disconnectDevice(0); });
    r.at(22500, [&] { r.work().TB_Retry.click(); });
    r.polling.dial(23000, "0509876543");  // 23800
    r.at(26000, [&] { r.work().TB_Exit.click(); });
    r.run(27000);
    EXPECT_EQ(JournalText(r.folder),
              kHeader +
                  "01.03.2024 09:00:20;09:00:20;2;Gas Flow Instruments;3;GFI-103 flow "
                  "computer;123456;0501234567;30;0501234567;;0;10;31.03.2024 23:59:59;"
                  "00:00:01;server restart;\r\n");
    EXPECT_EQ(JournalText(r.folder, "202404"),
              kHeader +
                  "01.04.2024 00:00:00;;;;;;;;;0509876543;;0;0;01.04.2024 00:00:03;"
                  "00:00:02;program end;\r\n");
}

TEST(SessionJournal, AnUnwritableFileShowsTheFaultLineAndTheRunGoesOn) {
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        std::function<void(const fs::path& work)> spoil;
    };
    const Case cases[] = {
        {"missing Work folder", [](const fs::path& work) { fs::remove_all(work); }},
        {"the file's name taken by a folder",
         [](const fs::path& work) { fs::create_directory(work / "202403Sessions.csv"); }},
        {"read-only Work folder",
         [](const fs::path& work) {
             fs::permissions(work, fs::perms::owner_read | fs::perms::owner_exec |
                                       fs::perms::group_read | fs::perms::others_read);
         }},
    };
    for (const Case& c : cases) {
        JournalRun r;
        const fs::path work = r.folder.path() / "Work";
        r.at(21000, [&] { c.spoil(work); });
        r.at(23000, [&] { r.work().TB_Retry.click(); });
        r.run(24000);
        if (std::string(c.name) == "read-only Work folder" && r.journal().WriteFailures() == 0) {
            // An administrator writes into a read-only folder all the same.
            fs::permissions(work, fs::perms::owner_all, fs::perm_options::add);
            continue;
        }
        EXPECT_EQ(r.journal().WriteFailures(), 1u) << c.name;
        EXPECT_EQ(r.lines(),
                  "21010 lErr_Power hidden\n"
                  "23000 lErr_Power \"SESSION JOURNAL WRITE ERROR: // 01.03.2024 09:00:23.000 "
                  "202403Sessions.csv\"\n"
                  "23000 lErr_Power shown\n"
                  "23000 lLastSession \"Not in the journal: 123456, 00:00:02, 0 / 0 bytes (to "
                  "/ from the device), server restart\"\n")
            << c.name;
        // The restart went on: the server start ran again.
        EXPECT_NE(r.transcript().between(23000, 24000).find("window fStartMod opened"),
                  std::string::npos)
            << c.name;
        std::error_code ec;
        fs::permissions(work, fs::perms::owner_all, fs::perm_options::add, ec);
    }
}

TEST(SessionJournal, AnExistingFileIsAppendedAndATornLastRecordKeptApart) {
    // The month's file from an earlier run, its last record cut short by a power cut.
    const std::string earlier = kHeader + "01.03.2024 08:00:00;08:00:01;2;Gas";
    JournalRun r;
    r.folder.writeBytes("202403Sessions.csv", earlier);
    r.at(23000, [&] { r.work().TB_Exit.click(); });
    r.run(24000);
    EXPECT_EQ(JournalText(r.folder),
              earlier + "\r\n" + kDevice + "0;0;01.03.2024 09:00:23;00:00:02;program end;\r\n");
}
