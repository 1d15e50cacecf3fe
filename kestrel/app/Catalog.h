/*
 * Declares one scoped enum per text table and one CatalogText overload per enum, so the key's type
 * picks the table at compile time and a key of one table cannot be passed for another. Every enum
 * starts at 1 and counts up without gaps, which is what the lookup expects when it subtracts one
 * to reach a row.
 */
#pragma once

#include <cstdint>
#include <string_view>

// The message catalog: every text that depends on the language, by table and key, one column
// per language (1 Ukrainian, 2 Russian, 3 English). Texts are used exactly as they stand.
namespace kestrel {

// Values start at 1 because the lookup reads row key minus one. Giving any enumerator an explicit
// value, or reordering them, changes which text it gets.
enum class ContrStatusTexts {
    StopPollingLink = 1,
    CmdStatus,
    CmdClose,
};

enum class ServerStateTexts {
    ServerOff = 1,
    ServerWaiting,
    ServerDeviceOnly,
    ServerDeviceAndPolling,
    StatusMonitoring,
};

enum class EditorTexts {
    EditorTitle = 1,
    EditorAddress,
    EditorComment,
    EditorDelete,
    EditorSave,
    EditorCancel,
    EditorLinePrefix,
    EditorDeleteQuestion,
};

// The seven keys follow the seven rows of the modem table one for one.
enum class ModemTexts {
    ModemCall = 1,
    ModemExit,
    ModemElapsed,
    ModemPhone,
    ModemAnswer,
    ModemTitle,
    RingWriteError,
};

// Eighteen keys. A new key goes in only together with a row at the same place in the table, or
// every later key reads its neighbour's text.
enum class WorkTexts {
    StartServer = 1,
    DeviceConnection,
    DeviceId,
    PollingConnection,
    Manufacturer,
    DeviceType,
    SerialNumber,
    PhoneNumber,
    RequestTimeout,
    ExitProgram,
    StartRestart,
    ServerControl,
    CallDevice,
    CallNumberEditor,
    SimNumberMissing,
    DeviceOffCountdown,
    CalledNumber,
    AlreadyRunning,
};

enum class MenuTexts {
    MenuServer = 1,
    MenuSettings,
    MenuHelp,
    MenuExit,
    MenuAbout,
    MenuManual,
};

// Seventeen keys. SetServerPanel and PortWriteError take their texts from the settings table, not
// from MenuTexts or ModemTexts, even where the wording is the same.
enum class SettingsTexts {
    SetLanguage = 1,
    SetPortNumber,
    SetRingPortNumber,
    SetPortOff,
    SetRingSpeed,
    SetServerSpeed,
    SetConnectTimeout,
    SetTicketTimeout,
    SetServerPanel,
    SetSave,
    SetExit,
    PortWriteError,
    SetTitle,
    ApnMissing,
    PortMissing,
    SetAutoStart,
    SetNullModem,
};

// One key only; any other value cast to this type throws in the lookup.
enum class PortTexts {
    PortOpenError = 1,
};

// Six keys, one per row of the modem fault table.
enum class ModemFaultTexts {
    NoInitProfile = 1,
    NoModemResponse,
    ModemCommandError,
    SimCardFault,
    PowerOnIncomplete,
    ModemCommandTimeout,
};

enum class StartTexts {
    StartStopKeys = 1,
    StartTitle,
    StartModemControl,
    StartServerStep,
};

enum class FileTexts {
    FilePrefix = 1,
    NotFoundSuffix,
    ModemPowerError,
    ModemPowerOn,
    SimError,
};

enum class WorkFolderTexts {
    WorkFolderMissing = 1,
    WorkNotAFolder,
    WorkFolderExpected,
    SettingsUnreadable,
};

// Seven keys; CallStopKeys and StartTexts::StartStopKeys are separate keys with separate rows.
enum class CallTexts {
    CallTitle = 1,
    CallStopKeys,
    CallRequest,
    RingPortError,
    NoRingModem,
    TryLater,
    PowerCycleModem,
};

enum class AboutTexts {
    AboutTitle = 1,
    AboutSoftware,
    AboutVersion,
    AboutYes,
};

// The fault line of a relay direction stopped by a short write; the count of bytes follows.
enum class RelayTexts {
    PollingToDeviceStopped = 1,
    DeviceToPollingStopped,
};

enum class WaitTexts {
    WaitText = 1,
};

// The session journal: the column names of its file, the end causes and the work window's line of
// the last ended connection.
enum class JournalTexts {
    ColStart = 1,
    ColIdentified,
    ColManufacturerCode,
    ColTypeCode,
    ColDialled,
    ColRingResult,
    ColBytesToDevice,
    ColBytesFromDevice,
    ColEnd,
    ColDuration,
    ColCause,
    ColDetail,
    // The seven end causes take the values 13 to 19 in one unbroken run.
    CausePollingHangUp,
    CauseSilenceTimeout,
    CauseOperatorControl,
    CauseShortWrite,
    CauseServerRestart,
    CauseModemFault,
    CauseProgramEnd,
    DirectionToDevice,
    DirectionFromDevice,
    EndedBy,
    LastSession,
    NoDevice,
    SummaryBytes,
    NotInJournal,
    JournalWriteError,
};

// Overloads rather than a template over int: a plain integer does not convert implicitly to a
// scoped enum, so passing one fails to compile instead of reading some table.
std::string_view CatalogText(ContrStatusTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(ServerStateTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(EditorTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(ModemTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(WorkTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(MenuTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(SettingsTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(PortTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(ModemFaultTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(StartTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(FileTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(WorkFolderTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(CallTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(AboutTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(WaitTexts key, std::uint8_t languageIndex);
std::string_view CatalogText(JournalTexts key, std::uint8_t languageIndex);
// Any value of std::uint8_t is accepted for the language; see the fallback in the lookup.
std::string_view CatalogText(RelayTexts key, std::uint8_t languageIndex);

}  // namespace kestrel
