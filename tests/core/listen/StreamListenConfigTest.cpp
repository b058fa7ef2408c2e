/*
 * Checks how stored listener settings become a StreamListenConfig with at most one named problem,
 * and how such a problem is put into words. The table of cases runs through one parameterised
 * test, which makes real files, fills in the settings, calls CheckStreamListenSettings and
 * compares config and problem whole. The remaining tests cover the client certificate rule, the
 * translation of forwarding's file problems into the listener's, and the English and German texts.
 */
#include "core/listen/StreamListenConfig.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "NotARegularFile.h"
#include "TempFolder.h"

#include "core/forward/ForwardConfig.h"
#include "core/listen/StreamListenText.h"
#include "core/text/EmbeddedLanguages.h"
#include "core/text/LanguageTable.h"

// Found by argument lookup, so beside the types, kept to this file.
static void PrintTo(const StreamListenProblem& p, std::ostream* os) {
    *os << p.valueName << " '" << p.value << "' kind " << static_cast<int>(p.kind);
}
// GoogleTest calls this when a comparison of configs fails; without it the message would show raw
// bytes.
static void PrintTo(const StreamListenConfig& c, std::ostream* os) {
    *os << "tcp " << c.tcpPort << " tls " << c.tlsPort << " cert '" << c.certFile << "' key '"
        << c.keyFile << "' ca '" << c.caFile << "' most " << c.maxConnections;
}

namespace {

using enum StreamListenProblemKind;

// The stored values of a case; "{dir}" in a path stands for the test's folder, which holds
// readable files "cert.pem", "key.pem" and "ca.pem" and a folder "folder".
struct Values {
    // The defaults are a complete, valid setup in which both listeners run, so a case names only
    // what it changes. Designated initialisers must keep the order of these fields.
    int32_t tcpPort = 514;
    int32_t tlsPort = 6514;
    std::string certFile = "{dir}/cert.pem";
    std::string keyFile = "{dir}/key.pem";
    std::string caFile = "";
    int32_t maxConnections = 256;
};

struct Case {
    const char* name;
    Values values;
    // Written by position in the table: ports, certificate, key, CA, most connections. Fields left
    // out at the end keep the struct's own defaults.
    StreamListenConfig expected;
    std::optional<StreamListenProblem> problem = std::nullopt;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class StreamListenSettings : public testing::TestWithParam<Case> {
  protected:
    StreamListenSettings() {
        // One line of text is enough, for the check asks only whether the files can be read:
        // BothListen accepts these as certificate and key. Each stream is a temporary, closed
        // before the next file is made.
        for (const char* name : {"cert.pem", "key.pem", "ca.pem"}) {
            std::ofstream(folder.Path(name)) << "-----BEGIN-----\n";
        }
        std::filesystem::create_directory(folder.Path("folder"));
    }

    // The table is written without knowing the folder, which is new for each test, so paths are
    // completed only here. Text without the token, such as an empty path or the null device, comes
    // back unchanged. The search starts over after each replacement, so the folder's own path must
    // not contain the token.
    std::string InDir(std::string text) const {
        const std::string token = "{dir}";
        for (size_t at; (at = text.find(token)) != std::string::npos;) {
            text.replace(at, token.size(), folder.Utf8());
        }
        return text;
    }

    TempFolder folder{"quolmar-listen"};
};

TEST_P(StreamListenSettings, GiveEachListenerOrSayWhyItIsOff) {
    const Values& v = GetParam().values;
    SettingsValues settings;
    // The same number as the default TCP port, which must not count as a clash: only TCP and TLS
    // compete for a port.
    settings.port = 514;
    settings.tcpPort = v.tcpPort;
    settings.tlsPort = v.tlsPort;
    settings.tlsCertFile = InDir(v.certFile);
    settings.tlsKeyFile = InDir(v.keyFile);
    settings.tlsCaFile = InDir(v.caFile);
    settings.maxConnections = v.maxConnections;
    const StreamListenCheck check = CheckStreamListenSettings(settings);

    // A copy, since the parameter is const and its paths still hold the token.
    StreamListenConfig expected = GetParam().expected;
    expected.certFile = InDir(expected.certFile);
    expected.keyFile = InDir(expected.keyFile);
    expected.caFile = InDir(expected.caFile);
    EXPECT_EQ(check.config, expected);
    std::optional<StreamListenProblem> problem = GetParam().problem;
    if (problem) problem->value = InDir(problem->value);
    // Compares the optionals themselves, so a problem that is reported but not expected fails as
    // well as a missing one.
    EXPECT_EQ(check.problem, problem);
}

const std::string kCert = "{dir}/cert.pem";
const std::string kKey = "{dir}/key.pem";
const std::string kCa = "{dir}/ca.pem";

// A listener that is off has port 0, and with TLS off its paths are dropped too, so {514, 0}
// stands for TCP alone. Only one problem is named even when both listeners are off: in
// TcpPortNegative the absent CA file stops TLS, but TcpPort is reported. A number of connections
// out of range is replaced by 256 without a problem. The case names become test names, so they
// must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    ListenChecks, StreamListenSettings,
    testing::Values(
        // As a fresh machine has it: TCP on the syslog port beside UDP, TLS waiting, which is
        // no problem.
        Case{"Defaults", {.certFile = "", .keyFile = ""}, {514, 0}},
        Case{"BothListen", {}, {514, 6514, kCert, kKey}},
        Case{"CaFileAsksForClientCertificates",
             {.tcpPort = 1514, .tlsPort = 10514, .caFile = kCa},
             {1514, 10514, kCert, kKey, kCa}},
        Case{"BothOff", {.tcpPort = 0, .tlsPort = 0}, {0, 0}},
        Case{"PortsAtTheEnds", {.tcpPort = 1, .tlsPort = 65535}, {1, 65535, kCert, kKey}},
        Case{"MostConnectionsTaken", {.maxConnections = 4096}, {514, 6514, kCert, kKey, "", 4096}},
        Case{"ConnectionsOutOfRangeGetTheUsualNumber",
             {.maxConnections = 0},
             {514, 6514, kCert, kKey, "", 256}},
        // Off, TLS holds its files to nothing, as forwarding over UDP does.
        Case{"TlsOffLooksAtNoFile",
             {.tlsPort = 0, .certFile = "{dir}/absent", .keyFile = "", .caFile = "{dir}/folder"},
             {514, 0}},
        Case{"TlsOnTheTcpPort",
             {.tcpPort = 6514},
             {6514, 0},
             StreamListenProblem{"TlsPort", "6514", SamePort}},
        // With TCP off, its port is free for TLS.
        Case{"TlsOnTheOffTcpPort", {.tcpPort = 0, .tlsPort = 514}, {0, 514, kCert, kKey}},
        Case{"TlsPortOverRange",
             {.tlsPort = 65536},
             {514, 0},
             StreamListenProblem{"TlsPort", "65536", NotAPort}},
        // TCP's problem is named first, and keeps only TCP off.
        Case{"TcpPortNegative",
             {.tcpPort = -1, .tlsPort = 6514, .caFile = "{dir}/absent"},
             {0, 0},
             StreamListenProblem{"TcpPort", "-1", NotAPort}},
        Case{"TcpPortOverRangeLeavesTlsListening",
             {.tcpPort = 70000},
             {0, 6514, kCert, kKey},
             StreamListenProblem{"TcpPort", "70000", NotAPort}},
        Case{"CertificateWithoutKey",
             {.keyFile = ""},
             {514, 0},
             StreamListenProblem{"TlsKeyFile", "", CertificateAlone}},
        Case{"KeyWithoutCertificate",
             {.certFile = ""},
             {514, 0},
             StreamListenProblem{"TlsCertFile", "", CertificateAlone}},
        Case{"CertificateIsFolder",
             {.certFile = "{dir}/folder"},
             {514, 0},
             StreamListenProblem{"TlsCertFile", "{dir}/folder", FileUnreadable}},
        Case{"KeyIsDevice",
             {.keyFile = kNullDevice},
             {514, 0},
             StreamListenProblem{"TlsKeyFile", kNullDevice, FileUnreadable}},
        // The CA is looked at first, as forwarding looks at its own.
        Case{"MissingCaFile",
             {.keyFile = "{dir}/absent", .caFile = "{dir}/absent"},
             {514, 0},
             StreamListenProblem{"TlsCaFile", "{dir}/absent", FileUnreadable}},
        // Without a certificate and key TLS waits; a CA alone does not make it listen.
        Case{"CaFileAlone", {.certFile = "", .keyFile = "", .caFile = kCa}, {514, 0}}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(StreamListenConfig, AClientCertificateIsRequiredExactlyWithACaFile) {
    StreamListenConfig config;
    EXPECT_FALSE(config.ClientCertificateRequired());
    // Only the path being set matters: no file is made for it, and the config has no certificate
    // either.
    config.caFile = "/etc/quolmar/clients-ca.pem";
    EXPECT_TRUE(config.ClientCertificateRequired());
}

// Forwarding's TLS reader names the files it was given as forwarding's values.
TEST(ListenerFileProblems, NameTheListenersValues) {
    // The value's name picks the listener's field, while the path and the kind of problem carry
    // over. The parentheses around the expected value keep the commas in its braces from splitting
    // the macro's arguments.
    EXPECT_EQ(ListenerFileProblem({"ForwardKeyFile", "/k.pem", ForwardProblemKind::NoKey}),
              (StreamListenProblem{"TlsKeyFile", "/k.pem", NoKey}));
    EXPECT_EQ(ListenerFileProblem({"ForwardCertFile", "/c.pem", ForwardProblemKind::NoCertificate}),
              (StreamListenProblem{"TlsCertFile", "/c.pem", NoCertificate}));
    EXPECT_EQ(ListenerFileProblem({"ForwardCaFile", "", ForwardProblemKind::FileUnreadable}),
              (StreamListenProblem{"TlsCaFile", "", FileUnreadable}));
    // The listener has no host setting, so there is nothing to translate this to.
    EXPECT_EQ(ListenerFileProblem({"ForwardHost", "x", ForwardProblemKind::NotAHost}),
              std::nullopt);
}

TEST(StreamListenTexts, NameTheFieldTheValueAndWhatIsWrong) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    EXPECT_EQ(StreamListenProblemText({"TlsPort", "514", SamePort}, language),
              "TLS port (TlsPort) \"514\" is the TCP port too: TCP and TLS need ports of their "
              "own.");
    EXPECT_EQ(StreamListenProblemText({"TcpPort", "70000", NotAPort}, language),
              "TCP port (TcpPort) \"70000\" is not a port number (1-65535), nor 0 for off.");
    // The files' problems in forwarding's words, with the listener's fields.
    EXPECT_EQ(StreamListenProblemText({"TlsKeyFile", "", CertificateAlone}, language),
              "Server key (TlsKeyFile) is empty: a certificate needs its key, and a key its "
              "certificate.");
    EXPECT_EQ(StreamListenProblemText({"TlsCaFile", "/ca.pem", FileUnreadable}, language),
              "Client CA certificates (TlsCaFile) \"/ca.pem\" is not a regular file that can be "
              "read.");
    std::set<std::string> sentences;
    // Walks the kinds by number, which needs them to run from 0 without gaps and NoKey to be the
    // last; a kind added after NoKey would not be reached.
    for (int kind = 0; kind <= static_cast<int>(NoKey); ++kind) {
        const std::string text = StreamListenProblemText(
            {"TlsCertFile", "x", static_cast<StreamListenProblemKind>(kind)}, language);
        EXPECT_TRUE(text.starts_with("Server certificate (TlsCertFile)")) << text;
        sentences.insert(text);
    }
    // The set drops duplicates, so two kinds sharing a sentence would make it smaller than the
    // number of kinds.
    EXPECT_EQ(sentences.size(), static_cast<size_t>(NoKey) + 1);
}

TEST(StreamListenTexts, SayWhichListenerIsOffAndWhy) {
    const LanguageTable language = LanguageTable::FromEnglishFile();
    StreamListenCheck check;
    // A check without a problem gives no text, so a caller can tell from the empty string that
    // there is nothing to say.
    EXPECT_EQ(StreamListenOffText(check, language), "");
    check.problem = StreamListenProblem{"TlsCertFile", "", CertificateAlone};
    EXPECT_EQ(StreamListenOffText(check, language),
              "Syslog over TLS off: Server certificate (TlsCertFile) is empty: a certificate "
              "needs its key, and a key its certificate.");
    // The value's name decides which listener the sentence calls off: TlsCertFile above gives TLS,
    // TcpPort gives TCP.
    check.problem = StreamListenProblem{"TcpPort", "-1", NotAPort};
    EXPECT_EQ(StreamListenOffText(check, language),
              "Syslog over TCP off: TCP port (TcpPort) \"-1\" is not a port number (1-65535), "
              "nor 0 for off.");
}

TEST(StreamListenTexts, NameTheFieldInTheUsersLanguage) {
    const std::string_view file = GermanLanguageFile();
    LanguageTable german;
    german.Parse(file.data(), file.size());
    // The label is translated, but the setting's name in parentheses stays as stored. The expected
    // literal is split before 514 because a hex escape takes in any hex digits that follow, so
    // \x9e would swallow the number.
    EXPECT_EQ(StreamListenProblemText({"TlsPort", "514", SamePort}, german),
              "TLS-Port (TlsPort) \xe2\x80\x9e"
              "514\xe2\x80\x9c ist auch der TCP-Port: TCP und TLS brauchen je einen eigenen Port.");
}

}  // namespace
