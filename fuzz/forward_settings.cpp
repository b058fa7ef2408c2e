// The forwarding settings check over any stored values: it gives a config or a problem, never
// both; a config holds exactly the values stored (the usual port for 0, the files only for
// TLS, each a readable regular file, the certificate and its key both or neither), and the
// same values written back from it check to the same config; a problem names a stored value
// as it is stored, and it is the first wrong one: with that value made right, the check
// accepts or stops at a later value.
//
// Input: a byte for Forward, four for the port, four for the spool's megabytes, three bytes
// that pick each file value among a readable file, a folder, a FIFO, a missing path, nothing
// and the input's own text; then the host, the transport and the format, each a length byte
// and its bytes.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "FuzzInput.h"
#include "FuzzRequire.h"
#include "core/files/PathKind.h"
#include "core/files/ReadableFile.h"
#include "core/forward/ForwardConfig.h"
#include "core/settings/MemoryRegistry.h"
#include "core/settings/RunKeyLaunchEntry.h"
#include "core/settings/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

// The values in the order the check looks at them.
constexpr std::array<std::string_view, 7> kValueOrder = {
    "ForwardHost",   "ForwardPort",     "ForwardTransport", "ForwardFormat",
    "ForwardCaFile", "ForwardCertFile", "ForwardKeyFile"};

// Paths of each kind, made once for the run.
struct Paths {
    std::string readable, folder, fifo, missing;
};

const Paths& FuzzPaths() {
    static const Paths paths = [] {
        const fs::path base =
            fs::temp_directory_path() / ("quolmar-fuzz-settings-" + std::to_string(getpid()));
        fs::create_directories(base / "folder");
        std::ofstream(base / "readable.pem") << "-----BEGIN CERTIFICATE-----\n";
        mkfifo((base / "fifo").c_str(), 0600);
        return Paths{(base / "readable.pem").string(), (base / "folder").string(),
                     (base / "fifo").string(), (base / "missing.pem").string()};
    }();
    return paths;
}

std::string PickFile(uint8_t choice, std::string_view text) {
    const Paths& paths = FuzzPaths();
    switch (choice % 6) {
        case 0:
            return "";
        case 1:
            return paths.readable;
        case 2:
            return paths.folder;
        case 3:
            return paths.fifo;
        case 4:
            return paths.missing;
        default:
            return std::string(text);
    }
}

int32_t Int32(FuzzInput& input) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | input.Byte();
    return static_cast<int32_t>(value);
}

struct Stored {
    int32_t forward = 0;
    int32_t port = 0;
    uint32_t spoolMB = 0;
    std::string host, transport, format, caFile, certFile, keyFile;
};

Stored ReadStored(FuzzInput& input) {
    Stored stored;
    stored.forward = input.Byte() % 4 == 0 ? 0 : 1;
    stored.port = Int32(input);
    stored.spoolMB = static_cast<uint32_t>(Int32(input));
    const uint8_t files[3] = {input.Byte(), input.Byte(), input.Byte()};
    stored.host = std::string(input.Bytes(input.Byte()));
    stored.transport = std::string(input.Bytes(input.Byte()));
    stored.format = std::string(input.Bytes(input.Byte()));
    stored.caFile = PickFile(files[0], stored.host);
    stored.certFile = PickFile(files[1], stored.transport);
    stored.keyFile = PickFile(files[2], stored.format);
    return stored;
}

ForwardSettingsCheck Check(const Stored& stored) {
    MemoryRegistry registry;
    RunKeyLaunchEntry launchEntry{registry};
    SettingsStore settings(registry, launchEntry);
    settings.forward = stored.forward;
    settings.forwardHost = stored.host;
    settings.forwardPort = stored.port;
    settings.forwardTransport = stored.transport;
    settings.forwardFormat = stored.format;
    settings.forwardCaFile = stored.caFile;
    settings.forwardCertFile = stored.certFile;
    settings.forwardKeyFile = stored.keyFile;
    settings.forwardSpoolMB = stored.spoolMB;
    return CheckForwardSettings(settings);
}

std::string StoredText(const Stored& stored, std::string_view valueName) {
    if (valueName == "ForwardHost") return stored.host;
    if (valueName == "ForwardPort") return std::to_string(stored.port);
    if (valueName == "ForwardTransport") return stored.transport;
    if (valueName == "ForwardFormat") return stored.format;
    if (valueName == "ForwardCaFile") return stored.caFile;
    if (valueName == "ForwardCertFile") return stored.certFile;
    return stored.keyFile;
}

// The value made right: one the check takes whatever the other values are.
Stored WithRightValue(Stored stored, std::string_view valueName) {
    if (valueName == "ForwardHost") stored.host = "syslog.example.net";
    if (valueName == "ForwardPort") stored.port = 0;
    if (valueName == "ForwardTransport") stored.transport = "tcp";  // no files looked at then
    if (valueName == "ForwardFormat") stored.format = "rfc3164";
    if (valueName == "ForwardCaFile") stored.caFile = "";
    // A certificate without its key is made right by its key.
    if (valueName == "ForwardCertFile")
        stored.certFile = stored.keyFile.empty() ? "" : FuzzPaths().readable;
    if (valueName == "ForwardKeyFile")
        stored.keyFile = stored.certFile.empty() ? "" : FuzzPaths().readable;
    return stored;
}

size_t OrderOf(std::string_view valueName) {
    const auto at = std::find(kValueOrder.begin(), kValueOrder.end(), valueName);
    FUZZ_REQUIRE(at != kValueOrder.end());
    return static_cast<size_t>(at - kValueOrder.begin());
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsUsableFile(const std::string& path) {
    return path.empty() || (KindOfPath(path) == PathKind::RegularFile && CanRead(path));
}

void CheckAccepted(const Stored& stored, const ForwardConfig& config) {
    if (stored.forward == 0) {
        FUZZ_REQUIRE(config == ForwardConfig{});
        return;
    }
    FUZZ_REQUIRE(config.enabled);
    FUZZ_REQUIRE(config.host == stored.host && !config.host.empty() && config.host.size() <= 253);
    FUZZ_REQUIRE(config.port != 0);
    FUZZ_REQUIRE(stored.port == 0 ? config.port == DefaultForwardPort(config.transport)
                                  : config.port == stored.port);
    FUZZ_REQUIRE(SameIgnoringCase(TransportName(config.transport), stored.transport));
    FUZZ_REQUIRE(SameIgnoringCase(FormatName(config.format), stored.format));
    FUZZ_REQUIRE(config.spoolLimitBytes ==
                 uint64_t{stored.spoolMB == 0 ? kDefaultSpoolMB : stored.spoolMB} << 20);
    if (config.transport == ForwardTransport::Tls) {
        FUZZ_REQUIRE(config.caFile == stored.caFile && config.certFile == stored.certFile &&
                     config.keyFile == stored.keyFile);
        FUZZ_REQUIRE(config.certFile.empty() == config.keyFile.empty());
        for (const std::string* path : {&config.caFile, &config.certFile, &config.keyFile})
            FUZZ_REQUIRE(IsUsableFile(*path));
    } else {
        FUZZ_REQUIRE(config.caFile.empty() && config.certFile.empty() && config.keyFile.empty());
    }

    // What the config says, stored again, is taken as the same config.
    Stored again = stored;
    again.port = config.port;
    again.transport = std::string(TransportName(config.transport));
    again.format = std::string(FormatName(config.format));
    const ForwardSettingsCheck recheck = Check(again);
    FUZZ_REQUIRE(recheck.config && !recheck.problem && *recheck.config == config);
}

void CheckRefused(const Stored& stored, const ForwardProblem& problem) {
    FUZZ_REQUIRE(stored.forward != 0);
    const size_t order = OrderOf(problem.valueName);
    FUZZ_REQUIRE(problem.value == StoredText(stored, problem.valueName));
    FUZZ_REQUIRE((problem.kind == ForwardProblemKind::Empty) ==
                 (problem.value.empty() && problem.valueName != "ForwardCertFile" &&
                  problem.valueName != "ForwardKeyFile"));

    const ForwardSettingsCheck mended = Check(WithRightValue(stored, problem.valueName));
    FUZZ_REQUIRE(mended.config.has_value() != mended.problem.has_value());
    if (mended.problem) FUZZ_REQUIRE(OrderOf(mended.problem->valueName) > order);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const Stored stored = ReadStored(input);
    const ForwardSettingsCheck check = Check(stored);
    FUZZ_REQUIRE(check.config.has_value() != check.problem.has_value());
    if (check.config) CheckAccepted(stored, *check.config);
    if (check.problem) CheckRefused(stored, *check.problem);
    return 0;
}
