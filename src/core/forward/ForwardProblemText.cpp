/*
 * Builds the user's sentence for a rejected forwarding value: the problem's kind selects a text
 * key, and the value's name is looked up with kLabels to give the field's name.
 */
#include "core/forward/ForwardProblemText.h"

#include <array>
#include <string_view>
#include <utility>

#include "core/recording/SettingFieldName.h"
#include "core/recording/UserText.h"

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
    // The switch has no default, so a compiler can warn when a new kind lacks a case; this line
    // answers for a number outside the enumerators.
    return "FP_Empty";
}

// The setup dialog's label of each forwarding value.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> kLabels = {{
    {"ForwardHost", "FS_Server"},
    {"ForwardPort", "FS_Port"},
    {"ForwardTransport", "FS_Transport"},
    {"ForwardFormat", "FS_Format"},
    {"ForwardCaFile", "FS_CaFile"},
    {"ForwardCertFile", "FS_CertFile"},
    {"ForwardKeyFile", "FS_KeyFile"},
}};

}  // namespace

std::string ForwardProblemText(const ForwardProblem& problem, const LanguageTable& language) {
    // Each kind gets the same two arguments in this order, field name then value: NotAPort for
    // ForwardPort with "70000" passes FP_NotAPort, the name found through FS_Port, and "70000".
    return UserText(language, KeyOf(problem.kind),
                    {SettingFieldName(problem.valueName, kLabels, language), problem.value});
}
