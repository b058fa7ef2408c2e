/*
 * Turns a forwarding problem into a sentence for the user: its kind picks a message key, and
 * UserText gets that key with the value's name and then the value itself, so the language's text
 * must take them in that order.
 */
#include "forward/ForwardProblemText.h"

#include "recording/UserText.h"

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
    // Reached when the kind matches no case above, so that the caller still gets a key.
    return "FP_Empty";
}

}  // namespace

std::string ForwardProblemText(const ForwardProblem& problem, const LanguageTable& language) {
    return UserText(language, KeyOf(problem.kind), {problem.valueName, problem.value});
}
