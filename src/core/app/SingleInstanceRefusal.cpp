/*
 * Turns a privacy check's problem into the user's sentence, choosing the text by the kind of
 * problem and filling in the refused path; a check without a problem gives an empty string.
 */
#include "core/app/SingleInstanceRefusal.h"

#include "core/files/PathKind.h"
#include "core/recording/UserText.h"

std::string SingleInstanceRefusalText(const LanguageTable& language, const PrivacyCheck& refusal) {
    switch (refusal.problem) {
        case PrivacyProblem::OtherOwner:
            return UserText(language, "SI_OtherOwner", {refusal.path});
        case PrivacyProblem::OpenToOthers:
            return UserText(language, "SI_OpenToOthers", {refusal.path});
        case PrivacyProblem::Unusable:
            // An error of 0 leaves no system message to quote, so this text names the path alone.
            if (refusal.error == 0) return UserText(language, "SI_NotWritten", {refusal.path});
            return UserText(language, "SI_Unusable",
                            {refusal.path, SystemErrorText(refusal.error)});
        case PrivacyProblem::None:
            break;
    }
    return {};
}
