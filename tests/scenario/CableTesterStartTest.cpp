/*
 * For three languages with the tester missing, and once with it present, writes the language file
 * and optionally creates the Plover executable. It then scripts the virtual desktop to open
 * settings and click the null-modem cable item. The transcript's "program" and "box" lines are
 * compared: the program line comes in every case, and the message box only when the file is
 * absent.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "kestrel/settings/In_RS232.h"
#include "shared/PathText.h"
#include "support/VirtualKestrel.h"

using testing_support::Escaped;
using testing_support::TempFolder;
using testing_support::VirtualKestrel;

// The settings window's null-modem cable item starts the tester beside the program; a missing
// tester is reported with its full path, and the settings window stays open.
TEST(CableTesterStart, StartsThePloverBesideTheProgramOrReportsItMissing) {
    // Each case has the language code, whether the tester exists, and the text put before and
    // after the path in the not-found box.
    const struct {
        const char* language;
        bool present;
        const char* prefix;
        const char* suffix;
    } cases[] = {
        {"RU", false, "Файл - ", " не найден!!!"},
        {"UA", false, "Файл -", " не знайдений!!!"},
        {"EN", false, "File - ", " not found!!!"},
        {"RU", true, "", ""},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        folder.writeBytes("Type_Leng.000", std::string(c.language) + "\r\n");
#ifdef _WIN32
        // The tester carries the .exe suffix only on Windows.
        const std::filesystem::path tester = folder.path() / "Plover" / "Plover.exe";
#else
        const std::filesystem::path tester = folder.path() / "Plover" / "Plover";
#endif
        if (c.present) {
            std::filesystem::create_directory(folder.path() / "Plover");
            // Only the file's existence matters; its contents are arbitrary.
            std::ofstream(tester) << "tester";
        }
        platform::VirtualSystem system;
        VirtualKestrel k(system, folder);
        k.app.start();
        k.operatorScript.after(100, [&] { k.app.fKestrel->mSetPar.click(); });
        k.operatorScript.after(200, [&] { k.app.InRS232->mNullMod.click(); });
        // At 1500 ms the settings window must still be shown after the start attempt, and it is
        // then closed.
        k.operatorScript.after(1500, [&] {
            EXPECT_TRUE(k.app.InRS232->isShown());
            k.app.InRS232->mExit.click();
        });
        k.loop.runFor(2000);
        // Both lines are stamped 200 ms, when the null-modem item is clicked.
        std::string expected = "00200 program \"" + Escaped(shared::PathText(tester)) + "\"\n";
        if (!c.present) {
            expected += "00200 box information \"" +
                        Escaped(c.prefix + shared::PathText(tester) + c.suffix) + "\"\n";
        }
        EXPECT_EQ(k.transcript.of({"program", "box"}), expected) << c.language << c.present;
    }
}
