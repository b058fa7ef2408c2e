#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// What keeps a folder from holding files that only its user may touch.
enum class PrivacyProblem {
    None,
    // The folder, or a file in it, belongs to another user.
    OtherOwner,
    // Group or others have some right on the folder: anyone could have put files there.
    OpenToOthers,
    // The folder could not be made or opened (a link or a file stands at its path, say).
    Unusable,
};

struct PrivacyCheck {
    PrivacyProblem problem = PrivacyProblem::None;
    // The folder or the file in it that the problem is about.
    std::string path;
    // With Unusable: the error number, or 0 when the system told none.
    int error = 0;

    bool Passed() const { return problem == PrivacyProblem::None; }
};

// Makes the folder when it is missing, for its owner only, then opens it without following a
// link and looks at what was opened, so that nothing swapped in between is trusted: it must be
// the effective user's and give group and others no right at all. Through the same open
// folder, each of `names` in it must be missing or the user's own (a link counts as itself,
// not as what it points to). Folders of other users' making never hold this user's lock and
// socket: a copy that found a lock there would believe another copy runs and end.
PrivacyCheck CheckPrivateFolder(const std::string& folder,
                                std::initializer_list<std::string_view> names = {});

// The same without making the folder: a missing one is Unusable (ENOENT).
PrivacyCheck CheckExistingPrivateFolder(const std::string& folder);
