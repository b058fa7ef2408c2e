#include "core/settings/SettingsStore.h"

#include "core/settings/RuleSettings.h"

#include <optional>

namespace {

constexpr std::string_view kPort = "Port";
constexpr std::string_view kMessages = "Messages";
constexpr std::string_view kRelay = "Relay";
constexpr std::string_view kRelayPort = "RelayPort";
constexpr std::string_view kRelayIP = "RelayIP";
constexpr std::string_view kTrustedRelays = "TrustedRelays";
constexpr std::string_view kMemoryBudgetMB = "MemoryBudgetMB";
constexpr std::string_view kLogColumns = "LogColumns";
constexpr std::string_view kSilenceFactor = "SilenceFactor";
constexpr std::string_view kForward = "Forward";
constexpr std::string_view kForwardHost = "ForwardHost";
constexpr std::string_view kForwardPort = "ForwardPort";
constexpr std::string_view kForwardTransport = "ForwardTransport";
constexpr std::string_view kForwardFormat = "ForwardFormat";
constexpr std::string_view kForwardCaFile = "ForwardCaFile";
constexpr std::string_view kForwardCertFile = "ForwardCertFile";
constexpr std::string_view kForwardKeyFile = "ForwardKeyFile";
constexpr std::string_view kForwardSpoolMB = "ForwardSpoolMB";
constexpr std::string_view kTcpPort = "TcpPort";
constexpr std::string_view kTlsPort = "TlsPort";
constexpr std::string_view kTlsCertFile = "TlsCertFile";
constexpr std::string_view kTlsKeyFile = "TlsKeyFile";
constexpr std::string_view kTlsCaFile = "TlsCaFile";
constexpr std::string_view kMaxConnections = "MaxConnections";
constexpr std::string_view kLanguage = "Language";
constexpr std::string_view kHistory = "History";
constexpr std::string_view kHistoryDays = "HistoryDays";
constexpr std::string_view kHistoryMB = "HistoryMB";
constexpr std::string_view kLaunchOnStartup = "Launch on Startup";

// The value's data as read into a zero-filled buffer of `bufferSize` bytes; nothing when the
// value is absent or does not fit.
std::optional<std::string> ReadIntoBuffer(const IRegistry& registry, std::string_view name,
                                          size_t bufferSize) {
    std::optional<RegValue> value = registry.ReadValue(SettingsStore::kSettingsKey, name);
    // The size counts a string's NUL as well. Data of exactly bufferSize bytes passes here, but
    // ReadText is stricter.
    if (!value || value->data.size() > bufferSize) return std::nullopt;
    return std::move(value->data);
}

// The first four bytes, little-endian, whatever the value's type; bytes the data lacks are
// the buffer's zeros.
int32_t LittleEndianNumber(std::string_view data) {
    uint32_t number = 0;
    for (size_t i = 0; i < 4 && i < data.size(); ++i) {
        // The step through unsigned char stops a byte such as E8 from being sign-extended over the
        // higher bytes. E8 03 00 00 gives 0xE8 | 0x300 = 1000, and so does E8 03 alone.
        number |= static_cast<uint32_t>(static_cast<unsigned char>(data[i])) << (8 * i);
    }
    return static_cast<int32_t>(number);
}

}  // namespace

bool SettingsStore::Load() {
    if (!registry_.OpenKey(kSettingsKey, RegAccess::Read)) return false;
    replaced_.clear();
    port = ReadPort(kPort, kDefaultPort);
    maxMessages = ReadNumber(kMessages, kDefaultMaxMessages);
    relay = ReadNumber(kRelay, kDefaultRelay);
    relayPort = ReadPort(kRelayPort, kDefaultRelayPort);
    relayIP = ReadText(kRelayIP, kValueBufferSize);
    trustedRelays = ReadText(kTrustedRelays, kTrustedRelaysBufferSize);
    memoryBudgetMB = static_cast<uint32_t>(
        ReadNumber(kMemoryBudgetMB, static_cast<int32_t>(kDefaultMemoryBudgetMB)));
    // Bits a later version may add mean nothing here.
    logColumns =
        static_cast<uint32_t>(ReadNumber(kLogColumns, static_cast<int32_t>(kDefaultLogColumns))) &
        (kLogColumnSeverity | kLogColumnReceived);
    // No router can be silent for less than one of its usual intervals.
    silenceFactor = ReadNumber(kSilenceFactor, RouterActivity::kDefaultSilenceFactor);
    if (silenceFactor < 1) silenceFactor = RouterActivity::kDefaultSilenceFactor;
    forward = ReadNumber(kForward, 0);
    forwardHost = ReadText(kForwardHost, kForwardTextBufferSize);
    forwardPort = ReadNumber(kForwardPort, 0);
    forwardTransport = ReadText(kForwardTransport, kValueBufferSize, kDefaultForwardTransport);
    forwardFormat = ReadText(kForwardFormat, kValueBufferSize, kDefaultForwardFormat);
    forwardCaFile = ReadText(kForwardCaFile, kForwardTextBufferSize);
    forwardCertFile = ReadText(kForwardCertFile, kForwardTextBufferSize);
    forwardKeyFile = ReadText(kForwardKeyFile, kForwardTextBufferSize);
    forwardSpoolMB = static_cast<uint32_t>(ReadNumber(kForwardSpoolMB, 0));
    ReadStreams();

    language = ReadText(kLanguage, kValueBufferSize, kDefaultLanguage);
    rules = RuleSettings::Read(registry_);
    ReadHistory();
    return true;
}

bool SettingsStore::Save() {
    if (!registry_.OpenKey(kSettingsKey, RegAccess::Write)) return false;
    const bool written = registry_.WriteValues(
        kSettingsKey, {{kPort, RegValue::Dword(static_cast<uint32_t>(port))},
                       {kMessages, RegValue::Dword(static_cast<uint32_t>(maxMessages))},
                       {kRelay, RegValue::Dword(static_cast<uint32_t>(relay))},
                       {kRelayPort, RegValue::Dword(static_cast<uint32_t>(relayPort))},
                       {kRelayIP, RegValue::String(relayIP)},
                       {kTrustedRelays, RegValue::String(trustedRelays)},
                       {kMemoryBudgetMB, RegValue::Dword(memoryBudgetMB)},
                       {kLogColumns, RegValue::Dword(logColumns)},
                       {kSilenceFactor, RegValue::Dword(static_cast<uint32_t>(silenceFactor))},
                       {kForward, RegValue::Dword(static_cast<uint32_t>(forward))},
                       {kForwardHost, RegValue::String(forwardHost)},
                       {kForwardPort, RegValue::Dword(static_cast<uint32_t>(forwardPort))},
                       {kForwardTransport, RegValue::String(forwardTransport)},
                       {kForwardFormat, RegValue::String(forwardFormat)},
                       {kForwardCaFile, RegValue::String(forwardCaFile)},
                       {kForwardCertFile, RegValue::String(forwardCertFile)},
                       {kForwardKeyFile, RegValue::String(forwardKeyFile)},
                       {kForwardSpoolMB, RegValue::Dword(forwardSpoolMB)},
                       {kTcpPort, RegValue::Dword(static_cast<uint32_t>(tcpPort))},
                       {kTlsPort, RegValue::Dword(static_cast<uint32_t>(tlsPort))},
                       {kTlsCertFile, RegValue::String(tlsCertFile)},
                       {kTlsKeyFile, RegValue::String(tlsKeyFile)},
                       {kTlsCaFile, RegValue::String(tlsCaFile)},
                       {kMaxConnections, RegValue::Dword(static_cast<uint32_t>(maxConnections))},

                       {kLanguage, RegValue::String(language)},
                       {kHistory, RegValue::Dword(static_cast<uint32_t>(history))},
                       {kHistoryDays, RegValue::Dword(static_cast<uint32_t>(historyDays))},
                       {kHistoryMB, RegValue::Dword(historyMB)}});
    if (written) replaced_.clear();
    return written && RuleSettings::Write(registry_, rules);
}

bool SettingsStore::ReadLaunchOnStartup() {
    if (!registry_.OpenKey(kSettingsKey, RegAccess::ReadWrite)) {
        // The answer is off whether or not these two calls succeed.
        registry_.CreateKey(kSettingsKey);
        registry_.WriteDword(kSettingsKey, kLaunchOnStartup, 0);
        return false;
    }
    // The switch is read into a four-byte buffer of its own.
    const std::optional<std::string> data = ReadIntoBuffer(registry_, kLaunchOnStartup, 4);
    // An absent value, or one longer than four bytes, reads as off.
    return data && LittleEndianNumber(*data) != 0;
}

bool SettingsStore::WriteLaunchOnStartup(bool on) {
    // Where no entry can be opened, none can start the monitor either.
    if (!launchEntry_.Open()) return !on;
    if (!registry_.OpenKey(kSettingsKey, RegAccess::ReadWrite)) {
        registry_.CreateKey(kSettingsKey);
        registry_.WriteDword(kSettingsKey, kLaunchOnStartup, 0);
        return !on;
    }
    if (on) {
        const bool written = launchEntry_.Set(ExecutablePath());
        registry_.WriteDword(kSettingsKey, kLaunchOnStartup, written ? 1 : 0);
        return written;
    }
    if (!launchEntry_.Remove()) return false;
    registry_.WriteDword(kSettingsKey, kLaunchOnStartup, 0);
    return true;
}

void SettingsStore::ReadStreams() {
    // TCP goes where UDP listens until a port of its own is set.
    tcpPort = ReadStreamPort(kTcpPort, port);
    tlsPort = ReadStreamPort(kTlsPort, kDefaultTlsPort);
    tlsCertFile = ReadText(kTlsCertFile, kForwardTextBufferSize);
    tlsKeyFile = ReadText(kTlsKeyFile, kForwardTextBufferSize);
    tlsCaFile = ReadText(kTlsCaFile, kForwardTextBufferSize);
    // None at all would refuse every sender; past the most, the descriptors run out first.
    maxConnections = ReadNumber(kMaxConnections, kDefaultMaxConnections);
    if (!IsMaxConnections(maxConnections)) maxConnections = kDefaultMaxConnections;
}

void SettingsStore::ReadHistory() {
    history = ReadNumber(kHistory, kDefaultHistory);
    // A retention the store cannot keep (none at all, or beyond any disk) reads as the usual
    // one rather than throwing the history away or never trimming it.
    historyDays = ReadNumber(kHistoryDays, kDefaultHistoryDays);
    if (!IsHistoryDays(historyDays)) historyDays = kDefaultHistoryDays;
    historyMB =
        static_cast<uint32_t>(ReadNumber(kHistoryMB, static_cast<int32_t>(kDefaultHistoryMB)));
    if (!IsHistoryMB(historyMB)) historyMB = kDefaultHistoryMB;
}

int32_t SettingsStore::ReadNumber(std::string_view name, int32_t fallback) const {
    const std::optional<std::string> data = ReadIntoBuffer(registry_, name, kValueBufferSize);
    // Data that is present but empty gives 0, not the fallback.
    return data ? LittleEndianNumber(*data) : fallback;
}

int32_t SettingsStore::ReadPort(std::string_view name, int32_t fallback) {
    return ReadCheckedPort(name, fallback, &IsPort);
}

int32_t SettingsStore::ReadStreamPort(std::string_view name, int32_t fallback) {
    return ReadCheckedPort(name, fallback, &IsStreamPort);
}

int32_t SettingsStore::ReadCheckedPort(std::string_view name, int32_t fallback,
                                       bool (*rule)(int32_t)) {
    const int32_t stored = ReadNumber(name, fallback);
    if (rule(stored)) return stored;
    // Bound or sent to, such a number fails; the user learns what is used instead.
    replaced_.push_back({.valueName = name, .stored = stored, .used = fallback});
    return fallback;
}

std::string SettingsStore::ReadText(std::string_view name, size_t bufferSize,
                                    std::string_view fallback) const {
    const std::optional<std::string> data = ReadIntoBuffer(registry_, name, bufferSize);
    if (!data) return std::string(fallback);
    // The text ends at its first NUL, or with the data when there is none. With a buffer of 100,
    // 98 characters are kept (98 + 1 < 100), but 99 give the fallback although they and their NUL
    // passed ReadIntoBuffer.
    std::string text = data->substr(0, data->find('\0'));
    // The text needs its NUL inside the buffer with a byte to spare, so a text that fills the
    // buffer with its NUL does not fit.
    return text.size() + 1 < bufferSize ? text : std::string(fallback);
}
