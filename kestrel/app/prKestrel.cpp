/*
 * The main window's behaviour. The constructor builds the picture, the label and the menu and ties
 * each menu item to an operation; FormCreate then sets the start-up values, reads the language and
 * takes the single-instance lock. The SERVER item runs a chain of checks: the Work folder, the
 * settings file, the GPRS APN and port, the SERVER port, and whether the WIN port is present. Only
 * when every check passes does it hide the main window and open the work window modally. The other
 * Show... operations each open one transient window through the app's showModalWindow, which keeps
 * the app's pointer to that window set only while it is shown.
 */
#include "prKestrel.h"

#include "KestrelApp.h"
#include "KestrelPicture.h"
#include "Language.h"
#include "kestrel/common/BoxText.h"
#include "kestrel/common/ExchangeLogs.h"
#include "kestrel/common/SessionJournal.h"
#include "kestrel/modem/pStartMod.h"
#include "kestrel/ports/ServerPort.h"
#include "kestrel/settings/In_RS232.h"
#include "kestrel/settings/SettingsFile.h"
#include "kestrel/winlink/WinPort.h"
#include "kestrel/work/pFlagDebug.h"
#include "kestrel/work/pWinServ.h"
#include "shared/AboutBox.h"
#include "shared/Helpers.h"
#include "shared/LanguageCode.h"
#include "shared/PathText.h"
#include "shared/WaitWindow.h"

namespace kestrel {

using platform::ControlKind;

// Each control reference is bound by adding the control to its parent: the form, the panel or a
// menu. Members are initialised in declaration order, so the header must keep each parent before
// its children. The menu captions given here are replaced by SetMenuCaptions once the language is
// known.
TfKestrel::TfKestrel(KestrelApp& app)
    : Form("fKestrel"),
      pBaza(add(ControlKind::Panel, "pBaza")),
      iBaza(pBaza.add(ControlKind::Image, "iBaza")),
      rxL_Baza(pBaza.add(ControlKind::Label, "rxL_Baza")),
      mKestrel(add(ControlKind::MainMenu, "mKestrel")),
      mSERVER(platform::AddMenuItem(mKestrel, "mSERVER", "SERVER")),
      mSetPar(platform::AddMenuItem(mKestrel, "mSetPar", "УСТАНОВКИ")),
      mHelp(platform::AddMenuItem(mKestrel, "mHelp", "СПРАВКА")),
      mHELP_PO(platform::AddMenuItem(mHelp, "mHELP_PO", "О ПРОГРАММЕ ...")),
      mHELP_READ(platform::AddMenuItem(mHelp, "mHELP_READ", "ИНСТРУКЦИЯ ПО")),
      mExit(platform::AddMenuItem(mKestrel, "mExit", "ВЫХОД")),
      app_(app) {
    setBounds({0, 0, 396, 326});
    setPosition(platform::Position::ScreenCentre);
    setPicture(std::string(kKestrelPicture));  // the window icon
    pBaza.setAlign(platform::Align::Client);
    iBaza.setAlign(platform::Align::Client);
    iBaza.setPicture(std::string(kKestrelPicture));
    rxL_Baza.setBounds({10, 10, 200, 40});
    rxL_Baza.setText("KESTREL");
    rxL_Baza.setColour(platform::colours::Navy);
    rxL_Baza.setFont({"", 24, true, false, false});

    mSERVER.onClick = [this] { mSERVERClick(); };
    mSetPar.onClick = [this] { mSetParClick(); };
    mHELP_PO.onClick = [this] { ShowAbout(); };
    // Only the right button's release opens the debug flags; other buttons do nothing here.
    rxL_Baza.onMouseUp = [this](platform::MouseButton button) {
        if (button == platform::MouseButton::Right) {
            ShowDebugFlags();
        }
    };
    mHELP_READ.onClick = [this] {
        ShowDocument(app_.values.program.ProgramFolder / "Doc" / "Kestrel.pdf");
    };
    // The exit item only closes the main window; ending the program is left to onClose.
    mExit.onClick = [this] { close(); };
    // Closing the main window ends the program.
    onClose = [this] { app_.loop.quit(); };
}

// The defaults are set first; then the language file is read, and the captions are set from the
// resulting language index.
void TfKestrel::FormCreate() {
    ProgramValues& values = app_.values;
    values.program.LanguageIndex = 1;
    values.settings.AutoStartServer = false;
    values.settings.AutoDial = false;
    values.program.ProgramFolder = app_.desktop.programFolder();
    ReadLanguageFile(values, app_.desktop);
    SetMenuCaptions();
    // Dates, times and numbers use fixed formats inside the program; the user's system settings
    // get the same formats where the system keeps such settings.
    app_.desktop.writeRegionalFormats();
    platform::InstanceLockAttempt lock = app_.desktop.lockInstance("KESTREL");
    // The lock is kept by the app for the whole run; a second instance is refused while it is
    // held.
    app_.instanceLock = std::move(lock.lock);
    if (!app_.instanceLock) {
        // "Already running" only when another instance holds the lock.
        app_.desktop.messageBox(
            platform::BoxIcon::Error,
            lock.error.empty() ? std::string(app_.text(WorkTexts::AlreadyRunning)) : lock.error,
            platform::BoxButtons::Ok);
        // The window is not closed here; start() then leaves the main window hidden because the
        // program has been asked to end.
        app_.loop.quit();
    }
}

// Each caption is looked up in the catalog under the current language index, so this is called
// again after the language changes.
void TfKestrel::SetMenuCaptions() {
    mSERVER.setText(std::string(app_.text(MenuTexts::MenuServer)));
    mSetPar.setText(std::string(app_.text(MenuTexts::MenuSettings)));
    mHelp.setText(std::string(app_.text(MenuTexts::MenuHelp)));
    mExit.setText(std::string(app_.text(MenuTexts::MenuExit)));
    mHELP_PO.setText(std::string(app_.text(MenuTexts::MenuAbout)));
    mHELP_READ.setText(std::string(app_.text(MenuTexts::MenuManual)));
}

// The checks run in order and stop at the first failure, leaving the main window up so that the
// user can correct things and choose SERVER again. For example, with the Work folder present but
// the settings file unreadable, one box shows the settings-unreadable text and the returned text
// cut for the box, and neither port is looked at.
void TfKestrel::mSERVERClick() {
    ProgramValues& values = app_.values;
    TInRS232& settings = *app_.InRS232;
    values.program.ProgramFolder = app_.desktop.programFolder();
    if (!CheckWorkFolder()) {
        return;
    }
    const std::string unreadable = ReadSettingsFile(settings, values);
    if (!unreadable.empty()) {
        app_.desktop.messageBox(platform::BoxIcon::Error,
                                std::string(app_.text(WorkFolderTexts::SettingsUnreadable)) + "\n" +
                                    CutForBox(unreadable),
                                platform::BoxButtons::Ok);
        return;
    }
    // Copied into the values because CheckGprsParameters reads them from there.
    values.settings.GprsPort = settings.GprsPort();
    values.settings.GprsApn = settings.GprsApn();
    // The || stops at the first failing check, so the SERVER port is checked only with APN and
    // port set, and the WIN port only after the SERVER port passes.
    if (!CheckGprsParameters() || !app_.serverPort->CheckServerPort() ||
        !app_.winPort->WinPortPresent()) {
        return;
    }
    // The main window does not come back: the run ends with the work window's exit.
    setVisible(false);
    // The debug flags chosen before the run stay as chosen.
    if (values.debug.DebugFile) {
        // The file is named by the loop's time code followed by FlLog.000. A failure only informs:
        // the run goes on, and queued blocks are ignored while the file is not open.
        const std::string error = app_.logs->ExchangeLogFile.create(
            WorkFile(values, shared::TimeCode(app_.loop) + "FlLog.000"));
        if (!error.empty()) {
            app_.desktop.messageBox(platform::BoxIcon::Information, error,
                                    platform::BoxButtons::Ok);
        }
    }
    // This returns only when the work window closes.
    ShowWorkWindow();
}

void TfKestrel::ShowWorkWindow() {
    // The work window is given the whole app; fWinServ stays set while it is shown, which
    // workWindow needs in order to pass intents on.
    app_.showModalWindow(app_.fWinServ, app_);
}

void TfKestrel::ShowServerStart() {
    if (!app_.serverPort->OpenServerPort()) {
        return;
    }
    // The SERVER port reports its own failure; without the polling software's port the run
    // cannot go on either, so that one is reported the same way.
    if (!app_.winPort->WinOpen()) {
        app_.winPort->ReportWinPortFailure();
        return;
    }
    // fStartMod is set only while the start window is shown; the start window gets the modem
    // service, the work-window intents and the SERVER port.
    app_.showModalWindow(app_.fStartMod, app_.loop, app_.desktop, app_.values, *app_.comModem,
                         *app_.workWindow, *app_.serverPort);
}

void TfKestrel::ShowStatusControl(StatusControlMode mode) {
    // A request while the window is open or while the values mark a status control as active
    // returns before ending the connection, so each control records one connection end.
    if (app_.fContrStatus != nullptr || app_.values.links.StatusControlActive) {
        return;
    }
    // The connection ends as the control opens (the causes keep the modes' numbers); its record
    // is written once the control has found out whether the server must be restarted.
    app_.journal->ConnectionEnded(SessionEnd(int(mode)));
    app_.showModalWindow(app_.fContrStatus, app_.loop, app_.values, *app_.winPort, *app_.relay,
                         *app_.comModem, *app_.workWindow);
    // This is written after the modal control returns, so the record holds what the control found.
    app_.journal->WriteEndedConnection();
}

// The current language is kept in LanguageBeforeSettings before the language file is read again.
// The combo box shows that language's code, and the settings are read into the window before it
// opens. Unlike mSERVERClick, the text ReadSettingsFile returns is not shown here.
void TfKestrel::mSetParClick() {
    ProgramValues& values = app_.values;
    TInRS232& settings = *app_.InRS232;
    values.program.LanguageBeforeSettings = values.program.LanguageIndex;
    ReadLanguageFile(values, app_.desktop);
    settings.CB_LANGUAGE.setText(std::string(shared::LanguageCode(values.program.LanguageIndex)));
    ReadSettingsFile(settings, values);
    settings.SetSettingsCaptions();
    app_.desktop.showModal(settings);
}

bool TfKestrel::CheckWorkFolder() {
    const std::filesystem::path work = app_.values.program.ProgramFolder / "Work";
    std::error_code ec;
    // status with an error code does not throw; a path that cannot be examined yields a status for
    // which exists is false, so it is reported as missing. For example, a file named Work gives
    // the not-a-folder text followed by the path.
    const std::filesystem::file_status status = std::filesystem::status(work, ec);
    if (std::filesystem::is_directory(status)) {
        return true;
    }
    const WorkFolderTexts problem = std::filesystem::exists(status)
                                        ? WorkFolderTexts::WorkNotAFolder
                                        : WorkFolderTexts::WorkFolderMissing;
    app_.desktop.messageBox(platform::BoxIcon::Error,
                            std::string(app_.text(problem)) + shared::PathText(work) + "\n" +
                                std::string(app_.text(WorkFolderTexts::WorkFolderExpected)),
                            platform::BoxButtons::Ok);
    return false;
}

bool TfKestrel::CheckGprsParameters() {
    const auto error = [this](SettingsTexts key) {
        app_.desktop.messageBox(platform::BoxIcon::Error, std::string(app_.text(key)),
                                platform::BoxButtons::Ok);
    };
    // Both fields are tested before any box shows. For example, with the APN set and the port
    // empty, only the port box appears and the result is false.
    const bool apnMissing = app_.values.settings.GprsApn.empty();
    const bool portMissing = app_.values.settings.GprsPort.empty();
    if (apnMissing) {
        error(SettingsTexts::ApnMissing);
    }
    if (portMissing) {
        error(SettingsTexts::PortMissing);
    }
    return !apnMissing && !portMissing;
}

void TfKestrel::ShowAbout() {
    // The program name and the picture are fixed; the other texts come from the catalog in the
    // current language.
    shared::AboutTexts texts{std::string(app_.text(AboutTexts::AboutTitle)),
                             std::string(app_.text(AboutTexts::AboutSoftware)),
                             std::string(app_.text(AboutTexts::AboutVersion)),
                             std::string(app_.text(AboutTexts::AboutYes)),
                             "Kestrel",
                             std::string(kKestrelPicture)};
    app_.showModalWindow(app_.AboutForm, app_.loop, std::move(texts));
}

void TfKestrel::ShowDebugFlags() {
    app_.showModalWindow(app_.fFlagDebug, app_);
}

void TfKestrel::ShowDocument(const std::filesystem::path& path) {
    if (path.empty()) {
        return;
    }
    // The path is stored in the values so that OpenDocumentFile, run by the wait window through
    // the callback, finds it.
    app_.values.program.DocumentPath = path;
    app_.showModalWindow(app_.fWaitPDF, app_.loop, std::string(app_.text(WaitTexts::WaitText)),
                         [this] { OpenDocumentFile(); });
}

bool TfKestrel::OpenDocumentFile() {
    return shared::OpenDocumentFile(app_.desktop, app_.values.program.DocumentPath,
                                    MissingFileTexts());
}

void TfKestrel::RunCableTester() {
#ifdef _WIN32
    // The tester's file name differs by platform only in the extension.
    constexpr const char* kCableTester = "Plover.exe";
#else
    constexpr const char* kCableTester = "Plover";
#endif
    const std::filesystem::path path = app_.values.program.ProgramFolder / "Plover" / kCableTester;
    // The start is tried first: a missing tester is reported only by the message.
    app_.desktop.startProgram(path);
    std::error_code ec;
    // The error-code form of exists cannot throw; a path it cannot examine counts as missing and
    // is reported.
    if (!std::filesystem::exists(path, ec)) {
        shared::ShowMissingFile(app_.desktop, MissingFileTexts(), path);
    }
}

// The two texts placed around a missing file's path in its message.
shared::MissingFileTexts TfKestrel::MissingFileTexts() const {
    return {std::string(app_.text(FileTexts::FilePrefix)),
            std::string(app_.text(FileTexts::NotFoundSuffix))};
}

}  // namespace kestrel
