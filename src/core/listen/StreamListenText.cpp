/*
 * Words a listener problem for the user, either alone or inside a sentence saying which listener
 * it keeps off. The problem's kind picks the sentence, and its value name picks the label and the
 * listener.
 */
#include "core/listen/StreamListenText.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/recording/SettingFieldName.h"
#include "core/recording/UserText.h"

namespace {

// The file problems use the FP_ texts, the port problems the SL_ ones.
std::string_view KeyOf(StreamListenProblemKind kind) {
    switch (kind) {
        case StreamListenProblemKind::NotAPort:
            return "SL_NotAPort";
        case StreamListenProblemKind::SamePort:
            return "SL_SamePort";
        case StreamListenProblemKind::FileUnreadable:
            return "FP_FileUnreadable";
        case StreamListenProblemKind::CertificateAlone:
            return "FP_CertificateAlone";
        case StreamListenProblemKind::NoCertificate:
            return "FP_NoCertificate";
        case StreamListenProblemKind::NoKey:
            return "FP_NoKey";
    }
    return "SL_NotAPort";
}

// The setup dialog's label of each listener value.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kLabels = {{
    {"TcpPort", "SL_TcpPort"},
    {"TlsPort", "SL_TlsPort"},
    {"TlsCertFile", "SL_CertFile"},
    {"TlsKeyFile", "SL_KeyFile"},
    {"TlsCaFile", "SL_CaFile"},
}};

// The TCP port's own problem is the only one that keeps TCP off.
bool KeepsTcpOff(const StreamListenProblem& problem) {
    // A port shared by both listeners is reported under "TlsPort", so it counts as TLS being off.
    return problem.valueName == "TcpPort";
}

}  // namespace

std::string StreamListenProblemText(const StreamListenProblem& problem,
                                    const LanguageTable& language) {
    return UserText(language, KeyOf(problem.kind),
                    {SettingFieldName(problem.valueName, kLabels, language), problem.value});
}

std::string StreamListenOffText(const StreamListenCheck& check, const LanguageTable& language) {
    if (check.problem) {
        return UserText(language, KeepsTcpOff(*check.problem) ? "SL_TcpOff" : "SL_TlsOff",
                        {StreamListenProblemText(*check.problem, language)});
    }
    // Empty does not mean that both listeners run: a port of 0, or a TLS port with neither
    // certificate nor key, is no problem to CheckStreamListenSettings.
    return {};
}
