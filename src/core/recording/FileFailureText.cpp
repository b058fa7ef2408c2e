/*
 * Builds the message for a failed file write by picking a text for the action and a reason for the
 * result.
 */
#include "core/recording/FileFailureText.h"

#include <cerrno>

#include "core/files/PathKind.h"
#include "core/recording/UserText.h"
#include "core/store/CRouterStore.h"

namespace {

std::string Reason(const LanguageTable& language, const FileResult& result) {
    if (result.code == CRouterStore::kNotARegularFile) return UserText(language, "RF_NotRegular");
    // A write that fell short sets no error number of its own.
    return SystemErrorText(result.error != 0 ? result.error : EIO);
}

const char* KeyOf(FileFailure::Action action) {
    switch (action) {
        case FileFailure::Action::Save:
            return "RF_SaveFailed";
        case FileFailure::Action::StartRecording:
            return "RF_StartFailed";
        case FileFailure::Action::Recording:
            return "RF_WriteStopped";
    }
    // Reached only by a value outside the enumerators.
    return "RF_SaveFailed";
}

}  // namespace

std::string FileFailureText(const LanguageTable& language, const FileFailure& failure) {
    // The order is what the language texts refer to: %1 is the path, %2 the reason, %3 the
    // router's ip.
    return UserText(language, KeyOf(failure.action),
                    {failure.path, Reason(language, failure.result), failure.ip});
}
