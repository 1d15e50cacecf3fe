/*
 * Scenario tests for the phone directory file FlInPh.000, as the modem window reads it and as the
 * editor loads, edits, deletes and saves its rows. Each test builds a ClientCallRig, writes the
 * file through Stored, and schedules operator actions at fixed milliseconds on the rig's
 * operatorScript. It then runs the loop and checks window fields, the rig's transcript text and
 * the bytes left on disk. WithModemWindow and WithEditor open a window at 10 ms, act on it at 500
 * ms, then leave it, so the file checks after them see the state once the window is gone.
 */
#include <gtest/gtest.h>

#include "kestrel/ringcall/EditAM.h"
#include "kestrel/ringcall/PhoneDirectory.h"
#include "shared/Cp1251.h"
#include "shared/PathText.h"
#include "support/ClientCallRig.h"

using testing_support::ClientCallRig;

namespace {

// The directory file as stored: Windows-1251, CR LF after every line.
std::string Stored(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        // CR LF is appended after the conversion, so the last line ends with it too; an empty
        // vector gives an empty file.
        bytes += shared::Utf8ToCp1251(line) + "\r\n";
    }
    return bytes;
}

// A header, an empty line, an entry with a comment and an entry without one; used whole by the
// dialling test and as a prefix in the first modem test.
const std::string kFourLines =
    Stored({"//справочник телефонов", "", "012345 // office", "067 000 11 22"});

// The modem window (manual mode) at 10 ms; `look` runs at 500 ms, then the window is left.
void WithModemWindow(ClientCallRig& r, const std::function<void(kestrel::TModC&)>& look) {
    r.openModemWindowAt(10);
    r.operatorScript.after(500, [&] {
        // look dereferences the window without a null check, so the window must still be open at
        // 500 ms; only the exit click below is guarded.
        look(*r.modemWindow());
        if (r.modemWindow() != nullptr) {
            r.modemWindow()->N1.click();
        }
    });
    // The loop runs 3000 ms, well past the 500 ms step, so callers read the file after the window
    // has closed.
    r.loop.runFor(3000);
}

// The editor at 10 ms; `act` runs at 500 ms with the loaded editor; Cancel closes it if open.
void WithEditor(ClientCallRig& r, const std::function<void(kestrel::TEditorAdrM&)>& act) {
    r.operatorScript.after(10, [&] { r.call.ShowPhoneEditor(); });
    r.operatorScript.after(500, [&] {
        // The editor pointer is dereferenced unguarded, so ShowPhoneEditor must have opened it by
        // 500 ms; tests where it does not open do not use this helper.
        act(*r.call.windows.EditorAdrM);
        if (r.call.windows.EditorAdrM != nullptr) {
            // BitBtn2 is the cancel button, so any edit act made but did not save is dropped,
            // which the cancel test relies on.
            r.call.windows.EditorAdrM->BitBtn2.click();
        }
    });
    r.loop.runFor(5000);
}

// The operator types into a field of the editor: the text, then the key release.
void Type(platform::Control& field, const std::string& text) {
    field.userSetText(text);
    // Both steps together count as typing: the delete test sets a field's text without them and
    // the row stays unchanged.
    field.keyUp('7');
}

}  // namespace

TEST(ModemWindow, OffersTheEntriesOfTheDirectoryUnchangedAndInTheCurrentLanguage) {
    ClientCallRig r;
    // Added lines: a comment-only row, a row of spaces and a row whose number is a single 0; only
    // the last is offered.
    r.folder.writeBytes("FlInPh.000", kFourLines + Stored({" // words only", "   ", "0 // x"}));
    WithModemWindow(r, [](kestrel::TModC& m) {
        // Only rows with a number are offered, and they keep their comments and spacing exactly as
        // stored.
        EXPECT_EQ(m.ComboBox1.items(),
                  (std::vector<std::string>{"012345 // office", "067 000 11 22", "0 // x"}));
        EXPECT_EQ(m.ComboBox1.text(), "");
        EXPECT_EQ(m.text(), "МОДЕМ");
        EXPECT_EQ(m.CONNECT1.text(), "ВЫЗОВ");
        EXPECT_EQ(m.N1.text(), "ВЫХОД");
        EXPECT_EQ(m.Label1.text(), "Телефон:");
        EXPECT_FALSE(m.Panel2.visible());
    });
    // Opening the window must leave the file byte for byte as it was.
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"),
              kFourLines + Stored({" // words only", "   ", "0 // x"}));
}

TEST(ModemWindow, AMissingDirectoryIsCreatedWithItsHeaderWhateverTheLanguage) {
    ClientCallRig r;
    // LanguageIndex 3 switches the captions to English, yet the created file below still gets the
    // Russian header.
    r.values.program.LanguageIndex = 3;
    WithModemWindow(r, [](kestrel::TModC& m) {
        EXPECT_TRUE(m.ComboBox1.items().empty());
        EXPECT_EQ(m.CONNECT1.text(), "CONNECTION");
        EXPECT_EQ(m.text(), "MODEM");
    });
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"), Stored({"//справочник телефонов"}));
}

TEST(ModemWindow, WithoutAWorkFolderTheErrorNamesThePathAndTheWindowStaysUsable) {
    ClientCallRig r;
    // Without Work the directory file cannot be created, which is logged at 110 ms.
    std::filesystem::remove_all(r.folder.path() / "Work");
    WithModemWindow(r, [](kestrel::TModC& m) { EXPECT_TRUE(m.isShown()); });
    const std::string text = r.text();
    EXPECT_NE(text.find("00110 error \"Cannot create file \\\"" +
                        testing_support::Escaped(
                            shared::PathText(r.folder.path() / "Work" / "FlInPh.000"))),
              std::string::npos)
        << text;
    // The window is still shown at 500 ms, and the exit click closes it then.
    EXPECT_NE(text.find("00500 window ModC closed"), std::string::npos) << text;
}

TEST(ModemWindow, InAutoDialModeTheDirectoryIsNotReadAndTheFormCaptionsStay) {
    ClientCallRig r;
    // With AutoDial the call button reads "СОЕДИНЕНИЕ" rather than "ВЫЗОВ", and no file is read or
    // created.
    r.values.settings.AutoDial = true;
    WithModemWindow(r, [](kestrel::TModC& m) {
        EXPECT_EQ(m.CONNECT1.text(), "СОЕДИНЕНИЕ");
        EXPECT_TRUE(m.ComboBox1.items().empty());
    });
    EXPECT_FALSE(std::filesystem::exists(r.folder.work("FlInPh.000")));
}

TEST(ModemWindow, TheChosenRowIsShownWholeInTheCallBannerAndItsNumberIsDialled) {
    ClientCallRig r;
    r.folder.writeBytes("FlInPh.000", kFourLines);
    r.transcript.watch("lBaner");
    r.openModemWindowAt(10);
    r.operatorScript.after(500, [&] {
        // Index 1 is "067 000 11 22": the header and the empty line are not offered, so "012345 //
        // office" is index 0.
        r.modemWindow()->ComboBox1.userSetItemIndex(1);
        r.modemWindow()->CONNECT1.click();
    });
    r.loop.runFor(8000);
    const std::string text = r.text();
    // The banner shows the chosen row with its spaces, while the ring state and the ATD command on
    // COM5 carry only the digits, "0670001122".
    EXPECT_NE(text.find("00550 lBaner \"Запрос \\\"ОК\\\" сер.N -  / SIM N - 067 000 11 22\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("02100 stPhoneRing \"0670001122\""), std::string::npos) << text;
    EXPECT_NE(text.find("02100 COM5 <- \"ATD0670001122;\\r\""), std::string::npos) << text;
}

// Every non-empty line is loaded, an empty row is appended, row 0 is selected and its fields are
// filled.
TEST(PhoneEditor, LoadsEveryNonEmptyLineWithAnEmptyRowAndSplitsTheFirst) {
    ClientCallRig r;
    r.folder.writeBytes("FlInPh.000", Stored({"//справочник телефонов", "", "012345 // office"}));
    WithEditor(r, [](kestrel::TEditorAdrM& e) {
        EXPECT_EQ(e.ListBox1.items(),
                  (std::vector<std::string>{"//справочник телефонов", "012345 // office", ""}));
        EXPECT_EQ(e.ListBox1.itemIndex(), 0);
        EXPECT_EQ(e.LabeledEdit1.text(), "");
        // The header "//справочник телефонов" splits into an empty number and the text after "//".
        EXPECT_EQ(e.LabeledEdit2.text(), "справочник телефонов");
        EXPECT_EQ(e.text(), "РЕДАКТОР - \"НОМЕР ТЕЛЕФОНА\"");
        EXPECT_EQ(e.LabeledEdit1.label(), "РЕДАКТОР - \"НОМЕР ТЕЛЕФОНА\"");
        EXPECT_EQ(e.LabeledEdit2.label(), "  КОММЕНТАРИЙ");
        EXPECT_EQ(e.BitBtn1.text(), "Сохранить");
        e.ListBox1.userSetItemIndex(1);
        EXPECT_EQ(e.LabeledEdit1.text(), "012345");
        EXPECT_EQ(e.LabeledEdit2.text(), "office");
    });
}

// The number is the trimmed text before the first "//"; the comment is everything after it with
// only its leading spaces dropped, so "  0 12  //   two  // slashes " gives "0 12" and "two  //
// slashes ".
TEST(PhoneEditor, SplitsRowsIntoNumberAndComment) {
    struct Case {
        const char* row;
        const char* number;
        const char* comment;
    };
    const Case cases[] = {
        {"012345 // office", "012345", "office"},
        {"  0 12  //   two  // slashes ", "0 12", "two  // slashes "},
        {"//header", "", "header"},
        {"067 000 11 22", "067 000 11 22", ""},  // no comment: all number
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const kestrel::DirectoryRow row = kestrel::SplitDirectoryRow(c.row);
        EXPECT_EQ(row.number, c.number) << c.row;
        EXPECT_EQ(row.comment, c.comment) << c.row;
    }
    // Joining keeps the number as given, leading space included, drops the comment's leading
    // spaces but keeps its trailing one; two empty parts still give " // ".
    EXPECT_EQ(kestrel::JoinDirectoryRow(" 067", "   office "), " 067 // office ");
    EXPECT_EQ(kestrel::JoinDirectoryRow("", ""), " // ");
}

TEST(PhoneEditor, TypingIntoTheLastRowMakesAnEntryAndANewEmptyRowAndSaveWritesIt) {
    ClientCallRig r;
    r.folder.writeBytes("FlInPh.000", Stored({"//справочник телефонов", "", "012345 // office"}));
    r.operatorScript.after(10, [&] { r.call.ShowPhoneEditor(); });
    r.operatorScript.after(500, [&] {
        kestrel::TEditorAdrM& e = *r.call.windows.EditorAdrM;
        e.ListBox1.userSetItemIndex(2);
        Type(e.LabeledEdit1, "067");
        // Typing a number into the trailing empty row makes it "067 // " and adds a new empty row
        // after it.
        EXPECT_EQ(e.ListBox1.items(),
                  (std::vector<std::string>{"//справочник телефонов", "012345 // office", "067 // ",
                                            ""}));
        Type(e.LabeledEdit2, "  склад №2");
        // The comment's leading spaces are dropped when it is joined into the row, and the row
        // count stays at 4.
        EXPECT_EQ(e.ListBox1.items()[2], "067 // склад №2");
        EXPECT_EQ(e.ListBox1.items().size(), 4u);
        e.BitBtn1.click();
    });
    r.loop.runFor(3000);
    // Save closes the editor; the file then holds the rows without the trailing empty row and
    // without the original empty line.
    EXPECT_EQ(r.call.windows.EditorAdrM, nullptr);
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"),
              Stored({"//справочник телефонов", "012345 // office", "067 // склад №2"}));
}

TEST(PhoneEditor, CancelLeavesTheFileAndTypingIntoTheHeaderRewritesIt) {
    ClientCallRig r;
    const std::string file = Stored({"//справочник телефонов", "012345 // office"});
    r.folder.writeBytes("FlInPh.000", file);
    WithEditor(r, [](kestrel::TEditorAdrM& e) {
        Type(e.LabeledEdit2, "phones");
        // Typing into the header's comment rebuilds row 0 from both fields, with an empty number,
        // but cancel writes nothing.
        EXPECT_EQ(e.ListBox1.items()[0], " // phones");
    });
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"), file);
}

TEST(PhoneEditor, DeleteAsksWithTheRowAndOnNoKeepsEverything) {
    ClientCallRig r;
    const std::string file = Stored({"//справочник телефонов", "012345 // office"});
    r.folder.writeBytes("FlInPh.000", file);
    r.desktop.queueAnswer(platform::BoxAnswer::No);
    WithEditor(r, [&](kestrel::TEditorAdrM& e) {
        e.ListBox1.userSetItemIndex(1);
        // setText changes only the field; the box below still quotes it, joined to the comment by
        // "//" without spaces.
        e.LabeledEdit1.setText("0123");  // shown but not typed: the row is unchanged
        e.BitBtn3.click();
        EXPECT_EQ(e.ListBox1.items().size(), 3u);
        // After the No answer the field again shows the row's own number.
        EXPECT_EQ(e.LabeledEdit1.text(), "012345");
        EXPECT_EQ(e.text(), "РЕДАКТОР - \"НОМЕР ТЕЛЕФОНА\"");
    });
    EXPECT_NE(r.text().find("00500 box question yes/no \"Строку  \\\"0123//office\\\" Удалить?\""),
              std::string::npos)
        << r.text();
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"), file);
}

TEST(PhoneEditor, DeleteOnYesWritesTheFileReloadsAndKeepsTheHeaderCaptionForTheRun) {
    ClientCallRig r;
    r.folder.writeBytes("FlInPh.000",
                        Stored({"//справочник телефонов", "012345 // office", "", "099 // depot"}));
    r.desktop.queueAnswer(platform::BoxAnswer::Yes);
    WithEditor(r, [&](kestrel::TEditorAdrM& e) {
        // Deleting writes the file, so this earlier edit to the header row is saved with it.
        Type(e.LabeledEdit2, "phones");  // an edit made before the deletion is written too
        e.ListBox1.userSetItemIndex(1);
        e.BitBtn3.click();
        EXPECT_EQ(e.ListBox1.items(), (std::vector<std::string>{" // phones", "099 // depot", ""}));
        EXPECT_EQ(e.ListBox1.itemIndex(), 0);
        EXPECT_EQ(e.LabeledEdit2.text(), "phones");
        // After the reload the caption is still the header as it was first loaded, though row 0
        // now reads " // phones"; the call keeps EditorCaptionRow at 1 for the rest of the run.
        EXPECT_EQ(e.text(), "//справочник телефонов");
        EXPECT_EQ(e.LabeledEdit1.label(), "//справочник телефонов");
    });
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"), Stored({" // phones", "099 // depot"}));
    EXPECT_EQ(r.call.EditorCaptionRow, 1);
    // The next opening keeps the caption row; the first row deleted selects row 0.
    r.desktop.queueAnswer(platform::BoxAnswer::Yes);
    WithEditor(r, [&](kestrel::TEditorAdrM& e) {
        EXPECT_EQ(e.text(), "//справочник телефонов");
        // Row 0 is selected on opening, so this deletes " // phones" and leaves "099 // depot" at
        // index 0.
        e.BitBtn3.click();
        EXPECT_EQ(e.ListBox1.items(), (std::vector<std::string>{"099 // depot", ""}));
        EXPECT_EQ(e.ListBox1.itemIndex(), 0);
    });
}

TEST(PhoneEditor, AMissingFileIsCreatedWithTheHeaderOfTheLanguage) {
    // Language indexes 1, 2 and 3 each give their own header for a newly created file.
    const std::pair<std::uint8_t, const char*> cases[] = {
        {1, "//довідник телефонів"}, {2, "//справочник телефонов"}, {3, "// directory of phones"}};
    for (const auto& [language, header] : cases) {
        ClientCallRig r;
        r.values.program.LanguageIndex = language;
        WithEditor(r, [&](kestrel::TEditorAdrM& e) {
            EXPECT_EQ(e.ListBox1.items(), (std::vector<std::string>{header, ""}));
        });
        EXPECT_EQ(r.folder.readBytes("FlInPh.000"), Stored({header}));
    }
}

TEST(PhoneEditor, SaveDropsEmptyLines) {
    ClientCallRig r;
    // Empty lines sit between and after entries, and the last line has no CR LF.
    r.folder.writeBytes("FlInPh.000", "//h\r\n\r\n012 // a\r\n\r\n\r\n034 // b");
    WithEditor(r, [](kestrel::TEditorAdrM& e) { e.BitBtn1.click(); });
    // Save drops every empty line and ends each kept line with CR LF.
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"), "//h\r\n012 // a\r\n034 // b\r\n");
}

TEST(PhoneEditor, WithoutAWorkFolderSavingFailsWithTheErrorAndTheWindowStays) {
    ClientCallRig r;
    std::filesystem::remove_all(r.folder.path() / "Work");
    bool stillOpen = false;
    WithEditor(r, [&](kestrel::TEditorAdrM& e) {
        Type(e.LabeledEdit1, "067");
        e.BitBtn1.click();
        stillOpen = e.isShown();
    });
    EXPECT_TRUE(stillOpen);
    const std::string text = r.text();
    const std::string error =
        "error \"Cannot create file \\\"" +
        testing_support::Escaped(shared::PathText(r.folder.path() / "Work" / "FlInPh.000"));
    // The load fails to create the file at 110 ms and the save fails again at 500 ms, each with
    // the same path.
    EXPECT_NE(text.find("00110 " + error), std::string::npos) << text;
    EXPECT_NE(text.find("00500 " + error), std::string::npos) << text;
}

TEST(PhoneEditor, ADirectoryOverTheEditorsLimitIsNotOpenedAndStaysAsItIs) {
    ClientCallRig r;
    std::string file;
    // i runs from 0 up to kEditorRowLimit - 1, so the file holds exactly kEditorRowLimit lines and
    // is one too many once the editor adds its empty row.
    for (std::size_t i = 0; i < kestrel::kEditorRowLimit; ++i) {
        file += std::to_string(i) + " // x\r\n";
    }
    r.folder.writeBytes("FlInPh.000", file);
    r.operatorScript.after(10, [&] { r.call.ShowPhoneEditor(); });
    r.loop.runFor(3000);
    EXPECT_EQ(r.call.windows.EditorAdrM, nullptr);
    const auto boxes = r.desktop.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("более 65535 строк"), std::string::npos);
    // The refused file is left untouched.
    EXPECT_EQ(r.folder.readBytes("FlInPh.000"), file);

    // One line fewer fits, with its empty row.
    ClientCallRig fits;
    // Dropping the text up to the first '\n' removes the line "0 // x", so the empty row brings
    // the count to exactly the limit.
    fits.folder.writeBytes("FlInPh.000", file.substr(file.find('\n') + 1));
    WithEditor(fits, [](kestrel::TEditorAdrM& e) {
        EXPECT_EQ(e.ListBox1.items().size(), kestrel::kEditorRowLimit);
        e.ListBox1.userSetItemIndex(int(kestrel::kEditorRowLimit) - 1);
        Type(e.LabeledEdit1, "0");  // the last row filled: no row beyond the limit
        // Filling the last row at the limit adds no further empty row.
        EXPECT_EQ(e.ListBox1.items().size(), kestrel::kEditorRowLimit);
    });
}
