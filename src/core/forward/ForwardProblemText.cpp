#include "core/forward/ForwardProblemText.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/recording/UserText.h"
#include "core/text/FieldName.h"

namespace {

const char* KeyOf(ForwardProblemKind kind) {
    switch (kind) {
        case ForwardProblemKind::Empty:
            return "FP_Empty";
        case ForwardProblemKind::NotAHost:
            return "FP_NotAHost";
        case ForwardProblemKind::NotAPort:
            return "FP_NotAPort";
        case ForwardProblemKind::UnknownTransport:
            return "FP_UnknownTransport";
        case ForwardProblemKind::UnknownFormat:
            return "FP_UnknownFormat";
        case ForwardProblemKind::FileUnreadable:
            return "FP_FileUnreadable";
        case ForwardProblemKind::CertificateAlone:
            return "FP_CertificateAlone";
        case ForwardProblemKind::NoCertificate:
            return "FP_NoCertificate";
        case ForwardProblemKind::NoKey:
            return "FP_NoKey";
    }
    return "FP_Empty";
}

// The setup dialog's label of each forwarding value.
std::string_view LabelKeyOf(std::string_view valueName) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLabels = {{
        {"ForwardHost", "FS_Server"},
        {"ForwardPort", "FS_Port"},
        {"ForwardTransport", "FS_Transport"},
        {"ForwardFormat", "FS_Format"},
        {"ForwardCaFile", "FS_CaFile"},
        {"ForwardCertFile", "FS_CertFile"},
        {"ForwardKeyFile", "FS_KeyFile"},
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

}  // namespace

std::string ForwardProblemText(const ForwardProblem& problem, const LanguageTable& language) {
    return UserText(language, KeyOf(problem.kind),
                    {FieldNamed(problem.valueName, language), problem.value});
}
