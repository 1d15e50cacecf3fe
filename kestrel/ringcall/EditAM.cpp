/*
 * Implements the phone directory editor window and the helpers that split and join directory rows
 * of the form "number // comment". A deferred one-shot timer tick sets the localized texts, makes
 * sure the directory file exists, and loads its non-empty lines into the list, with one empty row
 * added for new entries. Selecting a row copies its number and comment into the two fields, and
 * each key release writes the fields back into the selected row. Save writes every non-empty row
 * to the file. Delete writes every non-empty row except the selected one, then reloads the file.
 * The window can close only through CloseWindow, which sets the flag that onCloseQuery returns.
 */
#include "EditAM.h"

#include <array>

#include "ClientCall.h"
#include "PhoneDirectory.h"
#include "shared/Helpers.h"
#include "shared/PathText.h"

namespace kestrel {

using platform::Align;
using platform::ControlKind;

namespace {

using Row = std::array<std::string_view, 3>;

constexpr std::array<Row, 2> kEditorCaptions = {{
    {"РЕДАКТОР - \"НОМЕР ТЕЛЕФОНУ\"", "РЕДАКТОР - \"НОМЕР ТЕЛЕФОНА\"", "EDITOR - \"PHONE NUMBER\""},
    {"//довідник телефонів", "//справочник телефонов", "// directory of phones"},
}};

// A directory longer than the editor can hold is not opened, so that a save cannot cut it short.
constexpr Row kTooLongTexts = {
    "Довідник задовгий для редактора (понад 65535 рядків), файл не змінено: ",
    "Справочник слишком длинный для редактора (более 65535 строк), файл не изменен: ",
    "The directory is too long for the editor (over 65535 lines); the file is left as it is: ",
};

// Language indexes 1 to 3 select columns 0 to 2, and any other index falls back to column 0. For
// example, index 3 gives the English text.
std::string_view InLanguage(const Row& row, std::uint8_t languageIndex) {
    return row[languageIndex >= 1 && languageIndex <= 3 ? languageIndex - 1 : 0];
}

platform::Control& Button(platform::Control& parent, const char* name, int left) {
    return platform::AddControl(parent, ControlKind::Button, name, {left, 100, 110, 28});
}

}  // namespace

std::string_view EditorCaption(std::uint8_t row, std::uint8_t languageIndex) {
    // A row index beyond the table falls back to row 0.
    return InLanguage(kEditorCaptions[row < kEditorCaptions.size() ? row : 0], languageIndex);
}

// Splits at the first "//" and trims both parts. For example, "0501234567 // home" gives
// "0501234567" and "home".
DirectoryRow SplitDirectoryRow(std::string_view row) {
    const auto slashes = row.find("//");
    // A row without a comment (written by other means) is all number.
    if (slashes == std::string_view::npos) {
        return {shared::TrimSpaces(row), {}};
    }
    return {shared::TrimSpaces(row.substr(0, slashes)),
            shared::TrimLeftSpaces(row.substr(slashes + 2))};
}

std::string JoinDirectoryRow(const std::string& number, const std::string& comment) {
    // For example, "050" and " home" give "050 // home".
    return number + " // " + shared::TrimLeftSpaces(comment);
}

TEditorAdrM::TEditorAdrM(ClientCall& call)
    : Form("EditorAdrM"),
      pList(platform::AddControl(*this, ControlKind::Panel, "pList", {0, 0, 0, 0})),
      ListBox1(platform::AddControl(pList, ControlKind::ListBox, "ListBox1", {})),
      pEdit(platform::AddControl(*this, ControlKind::Panel, "pEdit", {0, 0, 0, 140})),
      LabeledEdit1(
          platform::AddControl(pEdit, ControlKind::LabeledEdit, "LabeledEdit1", {8, 24, 264, 24})),
      LabeledEdit2(platform::AddControl(pEdit, ControlKind::LabeledEdit, "LabeledEdit2",
                                        {216, 24, 336, 24})),
      BitBtn1(Button(pEdit, "BitBtn1", 8)),
      BitBtn2(Button(pEdit, "BitBtn2", 126)),
      BitBtn3(Button(pEdit, "BitBtn3", 442)),
      Timer1(call.links.host.loop, 100, true),
      call_(call) {
    // The edit panel is docked to the bottom and the list fills the rest of the window.
    setBounds({0, 0, 560, 420});
    setBorderStyle(platform::BorderStyle::Single);
    setPosition(platform::Position::Designed);
    pEdit.setAlign(Align::Bottom);
    pList.setAlign(Align::Client);
    ListBox1.setAlign(Align::Client);
    LabeledEdit1.setFont({"Courier New", 10, false, false, false});
    ListBox1.setFont({"Courier New", 10, false, false, false});

    // Loading happens on the first tick after construction, not in the constructor.
    Timer1.onTick([this] { Timer1Timer(); });
    ListBox1.onChange = [this] { ShowSelectedRow(); };
    LabeledEdit1.onKeyUp = [this](int) { FieldKeyUp(); };
    LabeledEdit2.onKeyUp = [this](int) { FieldKeyUp(); };
    BitBtn1.onClick = [this] { BitBtn1Click(); };
    BitBtn2.onClick = [this] { CloseWindow(); };
    BitBtn3.onClick = [this] { BitBtn3Click(); };
    // No close box: the window closes through its save and cancel buttons.
    onCloseQuery = [this] { return closing_; };
}

void TEditorAdrM::Timer1Timer() {
    // Disabling the timer first makes the load run only once.
    Timer1.setEnabled(false);
    const ClientCallLinks& links = call_.links;
    LabeledEdit2.setLabel(CallText(links, EditorTexts::EditorComment));
    BitBtn1.setText(CallText(links, EditorTexts::EditorSave));
    BitBtn2.setText(CallText(links, EditorTexts::EditorCancel));
    BitBtn3.setText(CallText(links, EditorTexts::EditorDelete));
    ApplyCaptionRow();
    if (!EnsureAndLoad()) {
        CloseWindow();
        return;
    }
    ListBox1.setItemIndex(0);
    ShowSelectedRow();
}

void TEditorAdrM::ApplyCaptionRow() {
    const std::string caption(
        EditorCaption(call_.EditorCaptionRow, call_.links.values.program.LanguageIndex));
    setText(caption);
    LabeledEdit1.setLabel(caption);
}

bool TEditorAdrM::EnsureAndLoad() {
    const ClientCallLinks& links = call_.links;
    const auto path = PhoneDirectoryPath(links.values.program.ProgramFolder);
    // Creates the directory if it is absent. A non-empty return value is an error text, which is
    // reported without stopping the load.
    const std::string created = EnsurePhoneDirectory(
        path, std::string(EditorCaption(1, links.values.program.LanguageIndex)));
    if (!created.empty()) {
        links.host.desktop.reportError(created);
    }
    const shared::TextFileRead file = shared::ReadTextFile(path);
    // A directory that cannot be read is not opened, so that a save cannot overwrite it.
    if (file.status == shared::TextFileRead::Status::Failed) {
        links.host.desktop.reportError(file.error);
        return false;
    }
    std::vector<std::string> rows = NonEmptyLines(file.lines);
    // Rejecting the file at the limit keeps the list, with its added empty row, within
    // kEditorRowLimit rows.
    if (rows.size() >= kEditorRowLimit) {
        links.host.desktop.messageBox(
            platform::BoxIcon::Error,
            std::string(InLanguage(kTooLongTexts, links.values.program.LanguageIndex)) +
                shared::PathText(path),
            platform::BoxButtons::Ok);
        return false;
    }
    // The empty last row is where a new entry is typed.
    rows.emplace_back();
    ListBox1.setItems(rows);
    return true;
}

void TEditorAdrM::ShowSelectedRow() {
    const int index = ListBox1.itemIndex();
    const auto& rows = ListBox1.items();
    // If no row is selected, both fields are cleared.
    const DirectoryRow row = index >= 0 && std::size_t(index) < rows.size()
                                 ? SplitDirectoryRow(rows[std::size_t(index)])
                                 : DirectoryRow{};
    LabeledEdit1.setText(row.number);
    LabeledEdit2.setText(row.comment);
}

void TEditorAdrM::FieldKeyUp() {
    const int index = ListBox1.itemIndex();
    // The whole list is copied, changed and set back on every key release.
    std::vector<std::string> rows = ListBox1.items();
    if (index < 0 || std::size_t(index) >= rows.size()) {
        return;
    }
    rows[std::size_t(index)] = JoinDirectoryRow(LabeledEdit1.text(), LabeledEdit2.text());
    // The adding row was just filled: offer a new one.
    if (!rows.back().empty() && rows.size() < kEditorRowLimit) {
        rows.emplace_back();
    }
    ListBox1.setItems(rows);
}

// A skipped value of -1 skips no row. Empty rows, such as the adding row, are never written.
bool TEditorAdrM::WriteRows(int skipped) {
    std::vector<std::string> lines;
    const auto& rows = ListBox1.items();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (!rows[i].empty() && int(i) != skipped) {
            lines.push_back(rows[i]);
        }
    }
    const std::string error =
        shared::WriteTextFile(PhoneDirectoryPath(call_.links.values.program.ProgramFolder), lines);
    if (!error.empty()) {
        call_.links.host.desktop.reportError(error);
        return false;
    }
    return true;
}

void TEditorAdrM::BitBtn1Click() {
    if (WriteRows(-1)) {
        CloseWindow();
    }
}

void TEditorAdrM::BitBtn3Click() {
    const ClientCallLinks& links = call_.links;
    const int index = ListBox1.itemIndex();
    const std::string question = CallText(links, EditorTexts::EditorLinePrefix) +
                                 LabeledEdit1.text() + "//" + LabeledEdit2.text() +
                                 CallText(links, EditorTexts::EditorDeleteQuestion);
    const platform::BoxAnswer answer = links.host.desktop.messageBox(
        platform::BoxIcon::Question, question, platform::BoxButtons::YesNo);
    // If no row is selected, the index is -1 and all rows are written unchanged. After a
    // successful write, the file is reloaded so the list matches what was saved.
    if (answer == platform::BoxAnswer::Yes && WriteRows(index)) {
        ListBox1.setItems({});
        call_.EditorCaptionRow = 1;
        ApplyCaptionRow();
        if (!EnsureAndLoad()) {
            CloseWindow();
            return;
        }
        // Selects the row above the deleted one. For example, deleting row 4 selects row 3, and
        // deleting row 0 selects row 0.
        ListBox1.setItemIndex(index > 0 ? index - 1 : 0);
    }
    ShowSelectedRow();
}

void TEditorAdrM::CloseWindow() {
    // The flag must be set before close(), or onCloseQuery refuses the close.
    closing_ = true;
    close();
}

}  // namespace kestrel
