/*
 * Makes the sentences a user reads about broken rules, notices and failed programs. Each method
 * picks a key for the case and lets UserText fill in the values from the language table. Problems
 * and failures reach their keys through a table and a switch, so a new enumerator needs an entry
 * there. Only the notice's own text is converted to UTF-8 here.
 */
#include "core/rules/RuleTexts.h"

#include <array>

#include "core/recording/UserText.h"
#include "core/text/Cp1252.h"

namespace {

using P = RuleText::Problem;

struct ProblemKey {
    P problem;
    const char* key;
};
// None has an empty key, which Problem passes over, so it gives an empty text. A problem without a
// row would do the same.
constexpr std::array<ProblemKey, 14> kProblemKeys = {{
    {P::OpenQuote, "RU_P_OpenQuote"},
    {P::NoName, "RU_P_NoName"},
    {P::NoCondition, "RU_P_NoCondition"},
    {P::UnknownCondition, "RU_P_UnknownCondition"},
    {P::MissingValue, "RU_P_MissingValue"},
    {P::BadNumber, "RU_P_BadNumber"},
    {P::UnknownPage, "RU_P_UnknownPage"},
    {P::UnknownSeverity, "RU_P_UnknownSeverity"},
    {P::BadColour, "RU_P_BadColour"},
    {P::UnknownWord, "RU_P_UnknownWord"},
    {P::EmptyPattern, "RU_P_EmptyPattern"},
    {P::NoProgram, "RU_P_NoProgram"},
    {P::BadExpression, "RU_P_BadExpression"},
    {P::None, ""},
}};

const char* FailureKey(RuleProgramFailures::Failure failure) {
    switch (failure) {
        case RuleProgramFailures::Failure::DidNotStart:
            return "RU_F_DidNotStart";
        case RuleProgramFailures::Failure::ExitStatus:
            return "RU_F_ExitStatus";
        case RuleProgramFailures::Failure::Crashed:
            return "RU_F_Crashed";
        case RuleProgramFailures::Failure::TooLong:
            return "RU_F_TooLong";
        case RuleProgramFailures::Failure::None:
            break;
    }
    return "";
}

}  // namespace

std::string RuleTexts::Problem(RuleText::Problem problem, const std::string& word) const {
    for (const ProblemKey& entry : kProblemKeys) {
        if (entry.problem == problem && *entry.key) return UserText(language, entry.key, {word});
    }
    return "";
}

std::string RuleTexts::NoticeTitle(const RuleEngine::Notice& notice,
                                   const std::string& router) const {
    // A summary leaves ended unset, so it gets the ordinary title.
    const char* key = notice.ended ? "RU_NoticeEnded" : "RU_NoticeTitle";
    return UserText(language, key, {notice.rule, router});
}

std::string RuleTexts::NoticeBody(const RuleEngine::Notice& notice,
                                  const std::string& router) const {
    // The line's text or the values came from the router, in its code page.
    const std::string what = Cp1252ToUtf8(notice.what);
    if (notice.heldBack == 0) return what;
    const std::string more =
        UserText(language, "RU_NoticeMore", {std::to_string(notice.heldBack), router});
    // A summary, or a notice without text, shows only the count. Otherwise the count goes on a
    // second line: "SNR=5.0" with 4 held back gives the value, then the sentence about 4 more.
    return notice.summary || what.empty() ? more : what + "\n" + more;
}

std::string RuleTexts::ProgramFailures(const RuleProgramFailures& failures) const {
    std::string text;
    if (failures.failed > 0) {
        // The reason and the program are those of the latest failure, while the number covers all
        // of them.
        const std::string reason =
            UserText(language, FailureKey(failures.last), {failures.lastDetail});
        text = UserText(language, "ML_RuleProgramFailed",
                        {std::to_string(failures.failed), failures.lastProgram, reason});
    }
    if (failures.skipped > 0) {
        // The dot stands only between two parts, so skipped programs alone start the text.
        if (!text.empty()) text += " \u00b7 ";
        text += UserText(language, "ML_RuleProgramSkipped", {std::to_string(failures.skipped)});
    }
    return text;
}
