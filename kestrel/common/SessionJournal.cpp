#include "SessionJournal.h"

#include <fstream>

#include "kestrel/app/Catalog.h"
#include "shared/Helpers.h"

namespace kestrel {

SessionJournal::SessionJournal(platform::EventLoop& loop, const ProgramValues& values,
                               const RelayTraffic& relay, SessionWorkWindow& work)
    : loop_(loop), values_(values), relay_(relay), work_(work) {}

OpenSession& SessionJournal::Open() {
    WriteEndedConnection();  // a new connection while the last one's control still runs
    if (!open_) {
        open_.emplace();
        open_->record.start = loop_.wallNow();
        open_->startTick = loop_.now();
        open_->toDeviceAtStart = relay_.BytesToDevice();
        open_->fromDeviceAtStart = relay_.BytesFromDevice();
    }
    return *open_;
}

void SessionJournal::Dialled(const std::string& number) {
    Open().record.dialled = number;
}

void SessionJournal::DeviceLinkUp() {
    OpenSession& session = Open();
    if (!session.record.device) {
        // The record starts with the device's link, not with the dial before it.
        session.record.device = true;
        session.record.start = loop_.wallNow();
        session.startTick = loop_.now();
    }
}

void SessionJournal::DeviceIdentified(const DeviceFields& device) {
    DeviceLinkUp();
    SessionRecord& record = open_->record;
    record.identifiedAt = loop_.wallNow();
    record.manufacturerCode = std::to_string(device.manufacturerCode);
    record.manufacturer = device.manufacturer;
    record.typeCode = std::to_string(device.typeCode);
    // A manufacturer without type names leaves the window's field as it was, from an earlier
    // device: the record keeps only the code.
    record.type = device.type.value_or("");
    record.serialNumber = device.serialNumber;
    record.phoneNumber = device.phoneNumber;
    record.requestTimeout = device.requestTimeout;
}

void SessionJournal::RingCallEnded(std::string_view result) {
    if (open_) {
        open_->record.ringResult = std::string(result);
    }
}

void SessionJournal::NoteModemFault(const std::string& line) {
    if (open_) {
        NoteFault(&line);
    }
}

void SessionJournal::NoteFault(const std::string* modemLine) {
    OpenSession& session = *open_;
    if (session.fault) {
        return;
    }
    SessionRecord& record = session.record;
    record.toDeviceStopped = relay_.ToDeviceStopped();
    record.fromDeviceStopped = relay_.FromDeviceStopped();
    if (record.toDeviceStopped || record.fromDeviceStopped) {
        session.fault = SessionEnd::ShortWrite;
    } else if (modemLine != nullptr) {
        session.fault = SessionEnd::ModemFault;
        record.faultText = *modemLine;
    }
}

void SessionJournal::NoteServerRestart() {
    if (open_ && !open_->fault) {
        open_->fault = SessionEnd::ServerRestart;
    }
}

void SessionJournal::ConnectionEnded(SessionEnd cause) {
    if (!open_ || open_->endedBy) {
        return;
    }
    NoteFault(nullptr);
    OpenSession& session = *open_;
    SessionRecord& record = session.record;
    record.end = loop_.wallNow();
    record.durationMs = loop_.now() - session.startTick;
    record.bytesToDevice = relay_.BytesToDevice() - session.toDeviceAtStart;
    record.bytesFromDevice = relay_.BytesFromDevice() - session.fromDeviceAtStart;
    session.endedBy = cause;
}

void SessionJournal::EndSession(SessionEnd cause) {
    ConnectionEnded(cause);
    WriteEndedConnection();
}

void SessionJournal::WriteEndedConnection() {
    if (!open_ || !open_->endedBy) {
        return;
    }
    OpenSession& session = *open_;
    SessionRecord& record = session.record;
    record.cause = session.fault.value_or(*session.endedBy);
    if (session.fault) {
        record.endedBy = session.endedBy;
    }
    last_ = std::move(record);
    open_.reset();
    ++recordsEnded_;
    const bool written = Write(*last_);
    work_.ShowLastSession(SessionSummary(*last_, values_.program.LanguageIndex, written), written);
}

namespace {

// What comes before the next record in the file: the header in a new or empty file, and a line
// end after a record that a power cut or a full disk left without one, so that the next record
// starts a line of its own.
std::string Lead(const std::filesystem::path& path, std::uint8_t language) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? std::streamoff(in.tellg()) : 0;
    if (size <= 0) {
        return JournalFileBytes({CsvLine(JournalHeader(language))});
    }
    char last = '\n';
    in.seekg(size - 1);
    in.get(last);
    return last == '\n' ? "" : "\r\n";
}

}  // namespace

bool SessionJournal::Write(const SessionRecord& record) {
    const std::uint8_t language = values_.program.LanguageIndex;
    const std::string name = JournalFileName(record.end);
    const std::filesystem::path path = WorkFile(values_, name);
    // The whole line in one write, then the flush: a record is on disk whole or not at all.
    const std::string bytes =
        Lead(path, language) + JournalFileBytes({CsvLine(JournalFields(record, language))});
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    out.flush();
    if (out.good()) {
        return true;
    }
    ++writeFailures_;
    work_.ShowModemFault(std::string(CatalogText(JournalTexts::JournalWriteError, language)) +
                         " // " + shared::StampText(loop_) + " " + name);
    return false;
}

}  // namespace kestrel
