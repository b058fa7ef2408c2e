/*
 * Checks how stored forwarding settings become either a ForwardConfig or the first problem found,
 * and how such a problem is put into words. The fixture ForwardSettings owns a temp folder with
 * sample files and a SettingsStore; its Check copies one set of Values into the store and runs
 * CheckForwardSettings. Two parameterised suites build on it, one for refused values and one for
 * accepted ones, and single tests add the spool limit and file permissions. The last tests need no
 * store: they cover the names of transports and formats, and the English and French sentences.
 */
#include "core/forward/ForwardConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <set>
#include <string>

#include "FilePermissions.h"
#include "NotARegularFile.h"
#include "TempFolder.h"

#include "core/forward/ForwardProblemText.h"
#include "core/settings/MemoryRegistry.h"
#include "core/settings/RunKeyLaunchEntry.h"
#include "core/settings/SettingsStore.h"
#include "core/text/EmbeddedLanguages.h"
#include "core/text/LanguageTable.h"

namespace fs = std::filesystem;

// Found by argument lookup, so beside the types, kept to this file.
static void PrintTo(const ForwardProblem& p, std::ostream* os) {
    *os << p.valueName << " '" << p.value << "' kind " << static_cast<int>(p.kind);
}
// Gives a failed comparison readable values in place of the raw bytes GoogleTest would print. The
// spool limit is not among them.
static void PrintTo(const ForwardConfig& c, std::ostream* os) {
    *os << c.enabled << " " << c.host << ":" << c.port << " " << TransportName(c.transport) << " "
        << FormatName(c.format) << " ca '" << c.caFile << "' cert '" << c.certFile << "' key '"
        << c.keyFile << "'";
}

namespace {

// The stored values of a case; "{dir}" in a path stands for the test's folder, which holds
// readable files "ca.pem", "cert.pem" and "key.pem" and a folder "folder".
struct Values {
    // The defaults pass the check as they stand, which the case UdpDefaults proves, so a case
    // names only the fields it is about. Port 0 asks for the usual port of the transport: 514 for
    // udp and tcp, 6514 for tls.
    int32_t forward = 1;
    std::string host = "syslog.example.net";
    int32_t port = 0;
    std::string transport = "udp";
    std::string format = "rfc5424";
    std::string caFile = "";
    std::string certFile = "";
    std::string keyFile = "";
};

struct ProblemCase {
    const char* name;
    Values values;
    // Its value may hold "{dir}" too; the test replaces it before comparing, because the folder's
    // path is known only while the test runs.
    ForwardProblem expected;
};

struct AcceptedCase {
    const char* name;
    Values values;
    ForwardConfig expected;
};

// Prints a case by its name alone. It stands in the namespace of the case types, where GoogleTest
// finds it by argument lookup.
void PrintTo(const ProblemCase& c, std::ostream* os) {
    *os << c.name;
}
void PrintTo(const AcceptedCase& c, std::ostream* os) {
    *os << c.name;
}
class ForwardSettings : public testing::Test {
  protected:
    ForwardSettings() {
        // One line that is no real certificate is enough, since TlsWithEveryFile is accepted with
        // it: the settings check wants files it can read and does not judge what is in them.
        for (const char* name : {"ca.pem", "cert.pem", "key.pem"}) {
            std::ofstream(dir / name) << "-----BEGIN-----\n";
        }
        // A path that exists but is no regular file, for the cases that name a folder where a
        // certificate belongs.
        fs::create_directory(dir / "folder");
    }

    // Replaces each "{dir}" by the folder's path, searching from the start again after every
    // replacement. This ends because the path does not contain the token itself. A text without
    // the token, such as an empty one or the null device, comes back unchanged.
    std::string InDir(std::string text) const {
        const std::string token = "{dir}";
        for (size_t at; (at = text.find(token)) != std::string::npos;) {
            text.replace(at, token.size(), folder.Utf8());
        }
        return text;
    }

    // Writes all eight values on each call, so nothing is left over from an earlier call in the
    // same test. The spool size is not among them and keeps what the test has set.
    ForwardSettingsCheck Check(const Values& values) {
        settings.forward = values.forward;
        settings.forwardHost = values.host;
        settings.forwardPort = values.port;
        settings.forwardTransport = values.transport;
        settings.forwardFormat = values.format;
        settings.forwardCaFile = InDir(values.caFile);
        settings.forwardCertFile = InDir(values.certFile);
        settings.forwardKeyFile = InDir(values.keyFile);
        return CheckForwardSettings(settings);
    }

    // The order of these members counts, because they are built from top to bottom: dir is bound
    // to the folder's path and used by the constructor, the launch entry takes the registry, and
    // the settings take both.
    TempFolder folder{"quolmar-forward"};
    const fs::path& dir = folder.Path();
    MemoryRegistry registry;
    RunKeyLaunchEntry launchEntry{registry};
    SettingsStore settings{registry, launchEntry};
};

class ForwardSettingsProblem : public ForwardSettings,
                               public testing::WithParamInterface<ProblemCase> {};

// Values are looked at in the order host, port, transport, format, CA file, certificate, key.
// Several cases carry a second wrong value further down that order to hold it fast: HostBeforePort
// also has port 70000, and PortOverRange also has the transport "sctp", yet only the earlier one
// is reported. A refused set of values gives no config at all.
TEST_P(ForwardSettingsProblem, FirstWrongValueIsNamed) {
    const ForwardSettingsCheck check = Check(GetParam().values);
    EXPECT_FALSE(check.config);
    ForwardProblem expected = GetParam().expected;
    expected.value = InDir(expected.value);
    // Stops the test here if there is no problem, since the next line dereferences it.
    ASSERT_TRUE(check.problem);
    EXPECT_EQ(*check.problem, expected);
}

// 63 bytes is the longest label DNS allows, so one more letter makes the refused LabelOf64. It has
// to stay above kName253, which is put together from it at start-up.
const std::string kLabel63(63, 'a');
// Four labels and their dots: 63 + 1 + 63 + 1 + 63 + 1 + 61 bytes.
const std::string kName253 =
    kLabel63 + "." + kLabel63 + "." + kLabel63 + "." + std::string(61, 'b');

INSTANTIATE_TEST_SUITE_P(
    ForwardChecks, ForwardSettingsProblem,
    testing::Values(
        ProblemCase{"EmptyHost", {.host = ""}, {"ForwardHost", "", ForwardProblemKind::Empty}},
        ProblemCase{"HostWithBlank",
                    {.host = "syslog server"},
                    {"ForwardHost", "syslog server", ForwardProblemKind::NotAHost}},
        ProblemCase{"HostWithUnderscore",
                    {.host = "log_host"},
                    {"ForwardHost", "log_host", ForwardProblemKind::NotAHost}},
        ProblemCase{"LabelStartsWithHyphen",
                    {.host = "-log.example"},
                    {"ForwardHost", "-log.example", ForwardProblemKind::NotAHost}},
        ProblemCase{"LabelEndsWithHyphen",
                    {.host = "log-.example"},
                    {"ForwardHost", "log-.example", ForwardProblemKind::NotAHost}},
        ProblemCase{"EmptyLabel",
                    {.host = "log..example"},
                    {"ForwardHost", "log..example", ForwardProblemKind::NotAHost}},
        ProblemCase{"TrailingDot",
                    {.host = "log.example."},
                    {"ForwardHost", "log.example.", ForwardProblemKind::NotAHost}},
        ProblemCase{"LabelOf64",
                    {.host = kLabel63 + "a.example"},
                    {"ForwardHost", kLabel63 + "a.example", ForwardProblemKind::NotAHost}},
        ProblemCase{"NameOf254",
                    {.host = kName253 + "b"},
                    {"ForwardHost", kName253 + "b", ForwardProblemKind::NotAHost}},
        ProblemCase{"MistypedAddress",
                    {.host = "192.168.1.300"},
                    {"ForwardHost", "192.168.1.300", ForwardProblemKind::NotAHost}},
        ProblemCase{"ShortAddress",
                    {.host = "10.1"},
                    {"ForwardHost", "10.1", ForwardProblemKind::NotAHost}},
        ProblemCase{"AddressWithPort",
                    {.host = "10.0.0.1:514"},
                    {"ForwardHost", "10.0.0.1:514", ForwardProblemKind::NotAHost}},
        ProblemCase{"BracketedIPv6",
                    {.host = "[::1]"},
                    {"ForwardHost", "[::1]", ForwardProblemKind::NotAHost}},
        ProblemCase{"HostBeforePort",
                    {.host = "a b", .port = 70000},
                    {"ForwardHost", "a b", ForwardProblemKind::NotAHost}},
        ProblemCase{"PortOverRange",
                    {.port = 70000, .transport = "sctp"},
                    {"ForwardPort", "70000", ForwardProblemKind::NotAPort}},
        ProblemCase{
            "NegativePort", {.port = -1}, {"ForwardPort", "-1", ForwardProblemKind::NotAPort}},
        ProblemCase{"UnknownTransport",
                    {.transport = "sctp", .format = "json"},
                    {"ForwardTransport", "sctp", ForwardProblemKind::UnknownTransport}},
        ProblemCase{"EmptyTransport",
                    {.transport = ""},
                    {"ForwardTransport", "", ForwardProblemKind::Empty}},
        ProblemCase{"UnknownFormat",
                    {.format = "rfc5425", .caFile = "{dir}/absent"},
                    {"ForwardFormat", "rfc5425", ForwardProblemKind::UnknownFormat}},
        ProblemCase{
            "EmptyFormat", {.format = ""}, {"ForwardFormat", "", ForwardProblemKind::Empty}},
        ProblemCase{"MissingCaFile",
                    {.transport = "tls", .caFile = "{dir}/absent", .certFile = "{dir}/folder"},
                    {"ForwardCaFile", "{dir}/absent", ForwardProblemKind::FileUnreadable}},
        ProblemCase{"CertificateIsFolder",
                    {.transport = "tls", .certFile = "{dir}/folder", .keyFile = "{dir}/absent"},
                    {"ForwardCertFile", "{dir}/folder", ForwardProblemKind::FileUnreadable}},
        ProblemCase{"KeyIsDevice",
                    {.transport = "tls", .certFile = "{dir}/cert.pem", .keyFile = kNullDevice},
                    {"ForwardKeyFile", kNullDevice, ForwardProblemKind::FileUnreadable}},
        ProblemCase{"CertificateWithoutKey",
                    {.transport = "tls", .certFile = "{dir}/cert.pem"},
                    {"ForwardKeyFile", "", ForwardProblemKind::CertificateAlone}},
        ProblemCase{"KeyWithoutCertificate",
                    {.transport = "TLS", .keyFile = "{dir}/key.pem"},
                    {"ForwardCertFile", "", ForwardProblemKind::CertificateAlone}}),
    [](const testing::TestParamInfo<ProblemCase>& info) { return std::string(info.param.name); });

class ForwardSettingsAccepted : public ForwardSettings,
                                public testing::WithParamInterface<AcceptedCase> {};

TEST_P(ForwardSettingsAccepted, GiveTheirConfig) {
    const ForwardSettingsCheck check = Check(GetParam().values);
    EXPECT_FALSE(check.problem);
    ForwardConfig expected = GetParam().expected;
    // The settings went through InDir, so the expected paths must as well; empty ones stay empty.
    expected.caFile = InDir(expected.caFile);
    expected.certFile = InDir(expected.certFile);
    expected.keyFile = InDir(expected.keyFile);
    // Asserted before the comparison, which dereferences it.
    ASSERT_TRUE(check.config);
    EXPECT_EQ(*check.config, expected);
}

using enum ForwardTransport;
using enum ForwardFormat;

// With forwarding off the result is a default config, even though every other value in that case
// is wrong. Names of transport and format ignore case, while the host keeps the spelling it was
// given. An IPv6 address is written without brackets. UdpIgnoresFiles expects empty paths: unused
// files are neither checked nor carried into the config. NameOf254's counterpart here is
// LongestNameAndLabel, accepted at exactly 253 bytes with labels of 63.
INSTANTIATE_TEST_SUITE_P(
    ForwardChecks, ForwardSettingsAccepted,
    testing::Values(
        AcceptedCase{"OffLooksAtNothingElse",
                     {.forward = 0, .host = "", .port = -1, .transport = "x", .format = "y"},
                     {}},
        AcceptedCase{"UdpDefaults", {}, {true, "syslog.example.net", 514, Udp, Rfc5424}},
        AcceptedCase{"TcpDefaultPort",
                     {.host = "10.0.0.2", .transport = "tcp", .format = "rfc3164"},
                     {true, "10.0.0.2", 514, Tcp, Rfc3164}},
        AcceptedCase{"TlsDefaultPort",
                     {.host = "::1", .transport = "tls"},
                     {true, "::1", 6514, Tls, Rfc5424}},
        AcceptedCase{"NamesIgnoreCase",
                     {.host = "Log-1.Example", .port = 1, .transport = "TcP", .format = "RFC3164"},
                     {true, "Log-1.Example", 1, Tcp, Rfc3164}},
        AcceptedCase{"LastPort",
                     {.host = "2001:db8::514", .port = 65535},
                     {true, "2001:db8::514", 65535, Udp, Rfc5424}},
        AcceptedCase{"SingleLabelAndDigitLabels",
                     {.host = "1a.2.example", .port = 10514},
                     {true, "1a.2.example", 10514, Udp, Rfc5424}},
        AcceptedCase{
            "LongestNameAndLabel", {.host = kName253}, {true, kName253, 514, Udp, Rfc5424}},
        AcceptedCase{"TlsWithEveryFile",
                     {.host = "loghost",
                      .transport = "tls",
                      .caFile = "{dir}/ca.pem",
                      .certFile = "{dir}/cert.pem",
                      .keyFile = "{dir}/key.pem"},
                     {true, "loghost", 6514, Tls, Rfc5424, "{dir}/ca.pem", "{dir}/cert.pem",
                      "{dir}/key.pem"}},
        // The files are no concern of a transport that does not use them.
        AcceptedCase{"UdpIgnoresFiles",
                     {.caFile = "{dir}/absent", .certFile = "{dir}/folder"},
                     {true, "syslog.example.net", 514, Udp, Rfc5424}}),
    [](const testing::TestParamInfo<AcceptedCase>& info) { return std::string(info.param.name); });

TEST_F(ForwardSettings, TheSpoolKeepsItsUsualBoundUnlessOneIsSet) {
    ASSERT_TRUE(Check({}).config);
    EXPECT_EQ(Check({}).config->spoolLimitBytes, 256ull << 20);
    // The checks above left valid values in the store, so only the spool size changes before the
    // direct call. 8192 MiB are 8,589,934,592 bytes, more than 32 bits can hold, so the shift has
    // to be done in 64 bits; the usual 256 MiB would not show the difference.
    settings.forwardSpoolMB = 8192;
    EXPECT_EQ(CheckForwardSettings(settings).config->spoolLimitBytes, 8192ull << 20);
}

TEST_F(ForwardSettings, AFileWithoutReadPermissionIsUnreadable) {
    // Root, for one, can read a file whatever its mode says, and there would be no problem to
    // find.
    if (const char* why = WhyPermissionsDoNotLockOut()) GTEST_SKIP() << why;
    const fs::path locked = dir / "locked.pem";
    std::ofstream(locked) << "x";
    // Replaces all permission bits by the owner's write bit. The file still exists and is a
    // regular one, so only the missing right to read can make it fail.
    fs::permissions(locked, fs::perms::owner_write);
    // The transport must be tls here, because udp would not look at the file at all.
    const ForwardSettingsCheck check =
        Check({.transport = "tls", .caFile = folder.Utf8("locked.pem")});
    ASSERT_TRUE(check.problem);
    EXPECT_EQ(check.problem->kind, ForwardProblemKind::FileUnreadable);
}

// Ties the two directions together: a name changed in one function but not in the other would turn
// a stored choice into an unknown one.
TEST(ForwardNames, EachChoiceReadsBackFromItsName) {
    for (ForwardTransport transport : {Udp, Tcp, Tls}) {
        EXPECT_EQ(TransportNamed(TransportName(transport)), transport);
    }
    for (ForwardFormat format : {Rfc5424, Rfc3164}) {
        EXPECT_EQ(FormatNamed(FormatName(format)), format);
    }
    // A name has to match whole. A blank at its end is not trimmed away, and a beginning shared by
    // both formats picks neither.
    EXPECT_FALSE(TransportNamed("udp "));
    EXPECT_FALSE(FormatNamed("rfc"));
}

// The field goes by the label the user sees in Setup; the settings file's name follows for
// whoever edits that file.
TEST(ForwardProblemTexts, NameTheFieldTheValueAndWhatIsWrong) {
    // The sentences below are compared word for word, so a new wording in the English table has to
    // be followed here.
    const LanguageTable language = LanguageTable::FromEnglishFile();
    EXPECT_EQ(ForwardProblemText({"ForwardPort", "70000", ForwardProblemKind::NotAPort}, language),
              "Port (ForwardPort) \"70000\" is not a port number (1-65535).");
    // For an empty value no pair of quotes appears; the sentence goes straight on to "is empty".
    EXPECT_EQ(
        ForwardProblemText({"ForwardKeyFile", "", ForwardProblemKind::CertificateAlone}, language),
        "Client key (ForwardKeyFile) is empty: a certificate needs its key, and a key its "
        "certificate.");
    EXPECT_EQ(ForwardProblemText({"ForwardHost", "", ForwardProblemKind::Empty}, language),
              "Server (ForwardHost) is empty, but forwarding needs it.");
    // A path is UTF-8 and stays so; every kind has a sentence of its own.
    const std::string path = "/home/j\xc3\xb6rg/%1.pem";
    // The "%1" inside the path has to come out as it went in, so nothing may be filled into the
    // value once it stands in the sentence.
    EXPECT_EQ(
        ForwardProblemText({"ForwardCaFile", path, ForwardProblemKind::FileUnreadable}, language),
        "CA certificates (ForwardCaFile) \"" + path + "\" is not a regular file that can be read.");
    std::set<std::string> sentences;
    // Walks the kinds by number, which covers them only while they count up from 0 without gaps
    // and NoKey is the last. A kind added behind NoKey would need the bound moved, here and in the
    // count below.
    for (int kind = 0; kind <= static_cast<int>(ForwardProblemKind::NoKey); ++kind) {
        const std::string text = ForwardProblemText(
            {"ForwardHost", "x", static_cast<ForwardProblemKind>(kind)}, language);
        EXPECT_TRUE(text.starts_with("Server (ForwardHost)")) << text;
        sentences.insert(text);
    }
    // The set drops repeats, so two kinds that shared a sentence would leave it smaller than the
    // number of kinds tried.
    EXPECT_EQ(sentences.size(), static_cast<size_t>(ForwardProblemKind::NoKey) + 1);
}

TEST(ForwardProblemTexts, NameTheFieldInTheUsersLanguage) {
    const std::string_view file = FrenchLanguageFile();
    LanguageTable french;
    // The length is passed along because a string_view does not promise a zero at its end.
    french.Parse(file.data(), file.size());
    // Label and sentence are French, while the name in parentheses stays as it is in the settings
    // file, so a user can find it there in any language.
    EXPECT_EQ(ForwardProblemText({"ForwardHost", "", ForwardProblemKind::Empty}, french),
              "Serveur (ForwardHost) est vide, mais le transfert en a besoin.");
}

}  // namespace
