#include "core/listen/StreamListenText.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/recording/UserText.h"
#include "core/text/FieldName.h"

namespace {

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
std::string_view LabelKeyOf(std::string_view valueName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kLabels = {{
        {"TcpPort", "SL_TcpPort"},
        {"TlsPort", "SL_TlsPort"},
        {"TlsCertFile", "SL_CertFile"},
        {"TlsKeyFile", "SL_KeyFile"},
        {"TlsCaFile", "SL_CaFile"},
    }};
    for (const auto& [name, key] : kLabels) {
        if (name == valueName) return key;
    }
    return {};
}

// The field as the user sees it in Setup, and the settings file's name for whoever edits
// that file.
std::string FieldNamed(const std::string& valueName, const LanguageTable& language) {
    const std::string_view labelKey = LabelKeyOf(valueName);
    if (labelKey.empty()) return valueName;
    return FieldNameOfLabel(UserText(language, labelKey)) + " (" + valueName + ")";
}

// The TCP port's own problem is the only one that keeps TCP off.
bool KeepsTcpOff(const StreamListenProblem& problem) {
    return problem.valueName == "TcpPort";
}

}  // namespace

std::string StreamListenProblemText(const StreamListenProblem& problem,
                                    const LanguageTable& language) {
    return UserText(language, KeyOf(problem.kind),
                    {FieldNamed(problem.valueName, language), problem.value});
}

std::string StreamListenOffText(const StreamListenCheck& check, const LanguageTable& language) {
    if (check.problem) {
        return UserText(language, KeepsTcpOff(*check.problem) ? "SL_TcpOff" : "SL_TlsOff",
                        {StreamListenProblemText(*check.problem, language)});
    }
    return {};
}
