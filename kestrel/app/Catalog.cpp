/*
 * Holds every language-dependent text in constant tables of three-column rows, and answers each
 * CatalogText overload by handing its table, the key's integer value and the language index to one
 * shared lookup. Rows are reached from 1 in the order of the matching enum in Catalog.h, so a
 * table's row order and length must follow that enum exactly. Inserting or dropping a row shifts
 * every later key onto the wrong text, and a key past the last row throws. The language index
 * picks the column, and anything outside 1 to 3 falls back to the first.
 */
#include "Catalog.h"

#include <array>

namespace kestrel {

namespace {

using Row = std::array<std::string_view, 3>;

// Three rows, one per ContrStatusTexts key from StopPollingLink. The declared std::array size must
// equal the enum's count: a size larger than the rows given still compiles and leaves the extra
// rows as empty views, while a size smaller than the rows given does not compile.
constexpr std::array<Row, 3> kContrStatusTexts = {{
    {"Стоп з’єднання з ПЗ опитування", "Стоп соединения с ПО опроса",
     "Stop connecting to the polling software"},
    {"Команда \"STATUS\"", "Команда \"STATUS\"", "Command \"STATUS\""},
    {"Команда \"CLOSE\"", "Команда \"CLOSE\"", "Command \"CLOSE\""},
}};

// Five rows for ServerStateTexts, from ServerOff to StatusMonitoring. The middle three go from
// waiting for the device, to the device alone, to the device and the polling software together, in
// the enum's order.
constexpr std::array<Row, 5> kServerStateTexts = {{
    {"СЕРВЕР ВИМКНЕНО", "СЕРВЕР ВЫКЛЮЧЕН", "SERVER IS OFF"},
    {"СЕРВЕР ВКЛЮЧЕНИЙ - ОЧІКУВАННЯ З’ЄДНАННЯ З ПРИСТРОЕМ",
     "СЕРВЕР ВКЛЮЧЕН - ОЖИДАНИЕ СОЕДИНЕНИЯ С УСТРОЙСТВОМ",
     "SERVER IS ON - WAITING FOR CONNECTION TO DEVICE"},
    {"СЕРВЕР ВКЛЮЧЕНИЙ - ТАК З’ЄДНАННЯ З ПРИСТРОЕМ, НІ ПЗ ОПИТУВАННЯ",
     "СЕРВЕР ВКЛЮЧЕН - ДА СОЕДИНЕНИЕ С УСТРОЙСТВОМ, НЕТ С ПО ОПРОСА",
     "SERVER ON - YES CONNECTION WITH DEVICE, NO WITH POLLING SOFTWARE"},
    {"СЕРВЕР ВКЛЮЧЕНИЙ - ТАК З’ЄДНАННЯ З ПРИСТРОЕМ, ТАК ПЗ ОПИТУВАННЯ",
     "СЕРВЕР ВКЛЮЧЕН - ДА СОЕДИНЕНИЕ С УСТРОЙСТВОМ, ДА С ПО ОПРОСА",
     "SERVER ON - YES CONNECTION WITH DEVICE, YES WITH POLLING SOFTWARE"},
    {"КОНТРОЛЬ СТАНУ СЕРВЕРУ", "КОНТРОЛЬ СОСТОЯНИЯ СЕРВЕРА", "SERVER STATUS MONITORING"},
}};

// Eight rows for EditorTexts. Leading and trailing spaces are part of the text and differ by
// column. EditorLinePrefix ends with an opening quote and EditorDeleteQuestion begins with the
// closing one, so the line being deleted goes between the two.
constexpr std::array<Row, 8> kEditorTexts = {{
    {"Редактор адрес коректорів", "Редактор адресов корректоров", "Corrector address editor"},
    {"  АДРЕСА ", "  АДРЕС ", "THE ADDRESS"},
    {"  КОМЕНТАР", "  КОММЕНТАРИЙ", "COMMENT"},
    {"Вилучити", "Удалить", "Delete"},
    {"Зберегти", "Сохранить", "Save"},
    {"Скасування", "Отмена", "Cancel"},
    {"Рядок \"", "Строку  \"", "String \""},
    {"\" Вилучити?", "\" Удалить?", "\" Delete?"},
}};

// Seven rows for ModemTexts. RingWriteError is the seventh key, so its value 7 reads row index 6;
// its wording is the same as SettingsTexts::PortWriteError, but each table keeps its own copy.
constexpr std::array<Row, 7> kModemTexts = {{
    {"ВИКЛИК", "ВЫЗОВ", "CONNECTION"},
    {"ВИХІД", "ВЫХОД", "EXIT"},
    {"до з’єднання пройшло:", "до соединения прошло:", "passed before the connection:"},
    {"Телефон:", "Телефон:", "Telephone:"},
    {"Відповідь модему:", "Ответ модема:", "Modem response:"},
    {"МОДЕМ", "МОДЕМ", "MODEM"},
    {"ПОМИЛКА COM порту", "ОШИБКА COM порта", "COM port ERROR"},
}};

// Eighteen rows for WorkTexts. Several texts hold a carriage return inside one label, and each
// such label stays a single row; splitting it in two would move every later key.
constexpr std::array<Row, 18> kWorkTexts = {{
    {"Старт сервер", "Старт сервер", "Start server"},
    {"ОК з’єднання", "ОК соединение", "OK connection"},
    {"ID OK", "ID ОК", "ID OK"},
    {"ПЗ WIN\rз’єднання", "ПО WIN\rсоединение", "ПО WIN\rconnection"},
    {"Виробник", "Производитель", "Manufacturer"},
    {"Тип пристрою", "Тип устройства", "Device type"},
    {"Серійний номер", "Серийный номер", "Serial number"},
    {"Номер телефону", "Номер телефона", "Phone number"},
    {"Тайм-аут запитів", "Тайм-аут запросов", "Request timeout"},
    {"Вихід із ПЗ", "Выход из ПО", "Exiting the software"},
    {"Старт / рестарт сервера", "Старт / рестарт сервера", "Start/restart server"},
    {"Контроль сервера,\rзупинка з’єднання з ОК", "Контроль сервера,\rостанов соединения с ОК",
     "Server control\rStop connection with OK"},
    {"Виклик ОК", "Вызов ОК", "Call OK"},
    {"Редактор номерів ОК", "Редактор номеров вызова ОК", "Call Number Editor OK"},
    {"Не визначено номер \"SIM\" картки", "Не определен номер \"SIM\" карты",
     "SIM card number not defined"},
    {"До вимкнення ОК (сек)", "До отключ. ОК (сек)", "OK is turned off (sec)"},
    {"Викликаний номер ОК", "Вызываемый номер ОК", "OK number called"},
    {"Програму \"Kestrel\" вже запущено", "Программа \"Harrier\" уже запущена",
     "The program \"Harrier\" is already running"},
}};

// Six rows for MenuTexts, from MenuServer to MenuManual.
constexpr std::array<Row, 6> kMenuTexts = {{
    {"СЕРВЕР", "СЕРВЕР", "SERVER"},
    {"НАЛАШТУВАННЯ", "УСТАНОВКИ", "SETTINGS"},
    {"ДОВІДКА", "СПРАВКА", "HELP"},
    {"ВИХІД", "ВЫХОД", "EXIT"},
    {"ПРО ПРОГРАМУ ...", "О ПРОГРАММЕ ...", "ABOUT THE PROGRAM ..."},
    {"ІНСТРУКЦІЯ ПЗ", "ИНСТРУКЦИЯ ПО", "SOFTWARE MANUAL"},
}};

// Seventeen rows for SettingsTexts. Row 9, SetServerPanel, repeats MenuTexts row 1, and row 12,
// PortWriteError, repeats ModemTexts row 7 word for word. Each table keeps its own copy, so
// changing one leaves the other as it is.
constexpr std::array<Row, 17> kSettingsTexts = {{
    {"мова ПЗ", "язык ПО", "software language"},
    {"Номер порту", "Номер порта", "Port number"},
    {"Номер порту для виклику \"ОК\"", "Номер порта для вызова \"ОК\"",
     "Port number to call the client"},
    {"Вимкнення порту - ", "Выключение порта - ", "Turning off the port - "},
    {"Швидкість обміну\rпо RS-232 (RING)", "Скорость обмена\r RS-232 (RING)",
     "Exchange speed by\r RS-232 (RING)"},
    {"Швидкість обміну\rпо RS-232 (SERVER)", "Скорость обмена\r RS-232 (SERVER)",
     "Exchange speed by\r RS-232 (SERVER)"},
    {"Таїм-аут паузи з’єднання\r\"ОК\" із сервером (сек)",
     "Таим-аут паузы при соединеиии\r\"ОК\" с сервером (сек)",
     "Connection timeout\rclient to server (sec)"},
    {"Таїм-аут записи в БД\rвідправка квитанції (сек)",
     "Таим-аут записи в БД\rотправка квитанции (сек)",
     "Database write timeout\rsending receipt (sec)"},
    {"СЕРВЕР", "СЕРВЕР", "SERVER"},
    {"ЗБЕРЕГТИ", "СОХРАНИТЬ", "SAVE"},
    {"ВИХІД", "ВЫХОД", "EXIT"},
    {"ПОМИЛКА COM порту", "ОШИБКА COM порта", "COM port ERROR"},
    {"НАЛАШТУВАННЯ ПЗ", "УСТАНОВКИ ПО", "SOFTWARE INSTALLATIONS"},
    {"Помилка! У вікні \"УСТАНОВКИ ПЗ\" не визначено \"APN\"",
     "Ошибка! В окне \"УСТАНОВКИ ПО\" не определен \"APN\"",
     "Error! \"APN\" is not defined in the \"SOFTWARE INSTALLATION\" window"},
    {"Помилка! У вікні \"УСТАНОВКИ ПЗ\" не визначено \"Порт\"",
     "Ошибка! В окне \"УСТАНОВКИ ПО\" не определен \"Порт\"",
     "Error! \"Port\" is not defined in the \"SOFTWARE SETUP\" window"},
    {"Автозапуск сервера", "Автозапуск сервера", "Autostart of the server"},
    {"НУЛЬ-МОДЕМНИЙ КАБЕЛЬ", "НУЛЬ-МОДЕМНЫЙ КАБЕЛЬ", "NULL-MODEM CABLE"},
}};

// A single row, so PortTexts::PortOpenError, value 1, is the only key that reads a text here.
constexpr std::array<Row, 1> kPortTexts = {{
    {"Помилка відкриття порту", "Ошибка открытия порта ", "Port open error"},
}};

// Six rows for ModemFaultTexts. ModemCommandError ends with a colon, and the timeout row ends in a
// quote-led tail, so a further text can follow each of them.
constexpr std::array<Row, 6> kModemFaultTexts = {{
    {"НЕ ЗАПИСАНО ПРОФІЛЬ ІНІЦІАЛІЗАЦІЇ МОДЕМУ", "НЕ ЗАПИСАН ПРОФИЛЬ ИНИЦИАЛИЗАЦИИ МОДЕМА",
     "MODEM INITIALIZATION PROFILE NOT RECORDED"},
    {"НІ ВІДПОВІДІ ВІД МОДЕМУ", "НЕТ ОТВЕТА ОТ МОДЕМА", "NO RESPONSE FROM MODEM"},
    {"ПОМИЛКА КОМАНДИ МОДЕМА:", "ОШИБКА КОМАНДЫ МОДЕМА:", "MODEM COMMAND ERROR:"},
    {"ПОМИЛКА SIM КАРТИ", "ОШИБКА SIM КАРТЫ", "SIM CARD ERROR"},
    {"НЕЗАКІНЧЕНИЙ ПРОЦЕС ВКЛЮЧЕННЯ МОДЕМУ", "НЕЗАКОНЧЕН ПРОЦЕСС ВКЛЮЧЕНИЯ МОДЕМА",
     "THE PROCESS OF TURNING ON THE MODEM IS UNCOMPLETE"},
    {"ПОМИЛКА КОМАНДИ МОДЕМА - (ТАЙМ-АУТ): \"AT", "ОШИБКА КОМАНДЫ МОДЕМА - (ТАЙМ-АУТ): \"",
     "MODEM TIMEOUT COMMAND ERROR : \""},
}};

// Four rows for StartTexts. StartStopKeys repeats CallTexts row 2 in all three columns. StartTitle
// and StartServerStep have the same English text and differ only in letter case in the other two
// columns.
constexpr std::array<Row, 4> kStartTexts = {{
    {"Зупинка - клавіша \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\" или \"Space\"",
     "Stop - key \"F10\" or \"Space\""},
    {"СТАРТ СЕРВЕР", "СТАРТ СЕРВЕР", "Start server"},
    {"Контроль модем", "Контроль модем", "Modem control"},
    {"Старт сервер", "Старт сервер", "Start server"},
}};

// The program's files live in a Work folder beside it, which it never creates.
constexpr std::array<Row, 4> kWorkFolderTexts = {{
    {"Не знайдено папку Work: ", "Не найдена папка Work: ", "The Work folder is missing: "},
    {"Work не є папкою: ", "Work не является папкой: ", "Work is not a folder: "},
    {"Програма очікує папку Work поруч із собою і не створює її.",
     "Программа ожидает папку Work рядом с собой и не создаёт её.",
     "The program expects a Work folder beside it and does not create it."},
    {"Файл налаштувань не прочитано", "Файл настроек не прочитан",
     "The settings file could not be read"},
}};

// Two rows, one per relay direction, in RelayTexts order: the polling software to the device
// first, then back.
constexpr std::array<Row, 2> kRelayTexts = {{
    {"Ретрансляцію ПЗ опитування -> пристрій зупинено, не записано байт: ",
     "Ретрансляция ПО опроса -> устройство остановлена, не записано байт: ",
     "Relay polling software -> device stopped, bytes not written: "},
    {"Ретрансляцію пристрій -> ПЗ опитування зупинено, не записано байт: ",
     "Ретрансляция устройство -> ПО опроса остановлена, не записано байт: ",
     "Relay device -> polling software stopped, bytes not written: "},
}};

// Five rows for FileTexts. FilePrefix and NotFoundSuffix are the two halves of one message around
// a file name, and the suffix starts with its own space.
constexpr std::array<Row, 5> kFileTexts = {{
    {"Файл -", "Файл - ", "File - "},
    {" не знайдений!!!", " не найден!!!", " not found!!!"},
    {"Err! помилка включення модему!", "Err!!! ошибка включения модема!",
     "Err!!! Error turning on the modem!"},
    {"ВКЛЮЧЕННЯ ЖИВЛЕННЯ МОДЕМУ", "ВКЛЮЧЕНИЕ ПИТАНИЯ МОДЕМА", "POWER ON THE MODEM"},
    {"Помилка SIM картки", "Ошибка SIM карты", "SIM card error"},
}};

// Seven rows for CallTexts. NoRingModem keeps a trailing space in every column, and CallStopKeys
// has the same wording as StartTexts::StartStopKeys.
constexpr std::array<Row, 7> kCallTexts = {{
    {"ВИКЛИК \"ОК\"", "ВЫЗОВ \"ОК\"", "CALLING A CLIENT"},
    {"Зупинка - клавіша \"F10\" або \"Space\"", "Останов  - клавиша   \"F10\" или \"Space\"",
     "Stop - key \"F10\" or \"Space\""},
    {"Запит \"ОК\" сер.N -", "Запрос \"ОК\" сер.N - ", "Customer request ser.N -"},
    {"Помилка порту \"RING\"", "Ошибка порта \"RING\" ", "Port \"RING\" error"},
    {"НЕМАЄ ЗВ’ЯЗКУ З МОДЕМОМ \"RING\"!!! ", "НЕТ СВЯЗИ С МОДЕМОМ \"RING\"!!! ",
     "NO CONNECTION WITH MODEM \"RING\"!!! "},
    {"Тимчасово немає доступу. Повторіть через 3-5хв.",
     "Временно нет доступа. Повторите через 3-5мин.",
     "Temporarily unavailable. Repeat after 3-5 minutes."},
    {"Помилка модему. Вкл-викл напругу модему", "Ошибка модема. Вкл-выкл питание модема",
     "Modem error. Modem voltage on/off."},
}};

// Four rows for AboutTexts. The version number is written into the text of each language, so a new
// version means changing all three columns together.
constexpr std::array<Row, 4> kAboutTexts = {{
    {"Про програму", "О программе", "About the program"},
    {"Програмне забезпечення", "Программное обеспечение", "Software"},
    {"Версія 1.16", "Версия 1.16", "Version 1.16"},
    {"ТАК", "ДА", "YES"},
}};

// One row, for WaitTexts::WaitText.
constexpr std::array<Row, 1> kWaitTexts = {{
    {"ЧЕКАЙТЕ", "ОЖИДАЙТЕ", "WAIT"},
}};

// Texts of the session journal file are Windows-1251: no arrows, "->" instead.
constexpr std::array<Row, 27> kJournalTexts = {{
    {"Початок", "Начало", "Start"},
    {"Ідентифіковано", "Идентифицирован", "Identified at"},
    {"Код виробника", "Код производителя", "Manufacturer code"},
    {"Код типу", "Код типа", "Type code"},
    {"Набраний номер", "Набранный номер", "Dialled number"},
    {"Відповідь модему RING", "Ответ модема RING", "RING modem result"},
    {"Байт ПЗ -> пристрій", "Байт ПО -> устройство", "Bytes polling software -> device"},
    {"Байт пристрій -> ПЗ", "Байт устройство -> ПО", "Bytes device -> polling software"},
    {"Кінець", "Конец", "End"},
    {"Тривалість", "Длительность", "Duration"},
    {"Причина", "Причина", "Cause"},
    {"Подробиці", "Подробности", "Detail"},
    {"відбій ПЗ опитування", "отбой ПО опроса", "the polling software hung up"},
    {"минув час тиші", "истекло время тишины", "the silence countdown ran out"},
    {"кнопка контролю", "кнопка контроля", "the operator's control button"},
    {"неповний запис", "неполная запись", "a relay short write"},
    {"рестарт сервера", "рестарт сервера", "server restart"},
    {"помилка модему", "ошибка модема", "modem fault"},
    {"вихід із ПЗ", "выход из ПО", "program end"},
    {"ПЗ -> пристрій", "ПО -> устройство", "polling software -> device"},
    {"пристрій -> ПЗ", "устройство -> ПО", "device -> polling software"},
    {"завершено: ", "завершено: ", "ended by: "},
    {"Останнє з’єднання:", "Последнее соединение:", "Last connection:"},
    {"без пристрою", "без устройства", "no device"},
    {"байт (до / від ОК)", "байт (к / от ОК)", "bytes (to / from the device)"},
    {"Не записано в журнал:", "Не записано в журнал:", "Not in the journal:"},
    {"ПОМИЛКА ЗАПИСУ ЖУРНАЛУ СЕАНСІВ:", "ОШИБКА ЗАПИСИ ЖУРНАЛА СЕАНСОВ:",
     "SESSION JOURNAL WRITE ERROR:"},
}};

// Shared by every overload and works for any std::array of Rows, with at() checking the row.
// Example: (kMenuTexts, 3, 2) gives row index 2 and column 1, the Russian text for MenuHelp.
template <typename Table>
std::string_view Lookup(const Table& table, int row, std::uint8_t languageIndex) {
    // Maps languages 1, 2 and 3 to columns 0, 1 and 2. An index of 0 or 4 to 255 falls back to
    // column 0, so a language index out of range shows the first language instead of failing.
    const std::size_t column = languageIndex >= 1 && languageIndex <= 3 ? languageIndex - 1u : 0u;
    // Rows count from 1, as the enums do. A key of 0 or below wraps to a huge size_t and, like any
    // key past the end, makes at() throw std::out_of_range instead of reading outside the table.
    return table.at(std::size_t(row - 1))[column];
}

}  // namespace

// Every overload has this shape: the enum's integer value picks the row in the table of the same
// name. The returned views refer to string literals, which have static storage, so they never
// dangle.
std::string_view CatalogText(ContrStatusTexts key, std::uint8_t languageIndex) {
    return Lookup(kContrStatusTexts, int(key), languageIndex);
}

std::string_view CatalogText(ServerStateTexts key, std::uint8_t languageIndex) {
    return Lookup(kServerStateTexts, int(key), languageIndex);
}

std::string_view CatalogText(EditorTexts key, std::uint8_t languageIndex) {
    return Lookup(kEditorTexts, int(key), languageIndex);
}

std::string_view CatalogText(ModemTexts key, std::uint8_t languageIndex) {
    return Lookup(kModemTexts, int(key), languageIndex);
}

std::string_view CatalogText(WorkTexts key, std::uint8_t languageIndex) {
    return Lookup(kWorkTexts, int(key), languageIndex);
}

std::string_view CatalogText(MenuTexts key, std::uint8_t languageIndex) {
    return Lookup(kMenuTexts, int(key), languageIndex);
}

std::string_view CatalogText(SettingsTexts key, std::uint8_t languageIndex) {
    return Lookup(kSettingsTexts, int(key), languageIndex);
}

std::string_view CatalogText(PortTexts key, std::uint8_t languageIndex) {
    return Lookup(kPortTexts, int(key), languageIndex);
}

// The fault texts come back unchanged; any detail that follows a row ending in a colon or quote is
// joined on by the caller.
std::string_view CatalogText(ModemFaultTexts key, std::uint8_t languageIndex) {
    return Lookup(kModemFaultTexts, int(key), languageIndex);
}

std::string_view CatalogText(StartTexts key, std::uint8_t languageIndex) {
    return Lookup(kStartTexts, int(key), languageIndex);
}

std::string_view CatalogText(FileTexts key, std::uint8_t languageIndex) {
    return Lookup(kFileTexts, int(key), languageIndex);
}

std::string_view CatalogText(WorkFolderTexts key, std::uint8_t languageIndex) {
    return Lookup(kWorkFolderTexts, int(key), languageIndex);
}

std::string_view CatalogText(CallTexts key, std::uint8_t languageIndex) {
    return Lookup(kCallTexts, int(key), languageIndex);
}

std::string_view CatalogText(AboutTexts key, std::uint8_t languageIndex) {
    return Lookup(kAboutTexts, int(key), languageIndex);
}

std::string_view CatalogText(WaitTexts key, std::uint8_t languageIndex) {
    return Lookup(kWaitTexts, int(key), languageIndex);
}

// One table serves 27 keys in three groups: the column names (1 to 12), the end causes (13 to 19),
// and then the directions and the window and error lines. The enum's order is the row order for
// all of them.
std::string_view CatalogText(JournalTexts key, std::uint8_t languageIndex) {
    return Lookup(kJournalTexts, int(key), languageIndex);
}

std::string_view CatalogText(RelayTexts key, std::uint8_t languageIndex) {
    return Lookup(kRelayTexts, int(key), languageIndex);
}

}  // namespace kestrel
