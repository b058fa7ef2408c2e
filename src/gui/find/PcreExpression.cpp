#include "gui/find/PcreExpression.h"

#include <array>

#include "gui/find/Cp1252RegexTables.h"

namespace {

QString ErrorText(int errorCode) {
    std::array<PCRE2_UCHAR, 256> text{};
    const int length = pcre2_get_error_message(errorCode, text.data(), text.size());
    if (length < 0) return QStringLiteral("invalid regular expression");
    return QString::fromLatin1(reinterpret_cast<const char*>(text.data()), length);
}

// The code page's tables, which the compiled code keeps pointing at.
pcre2_compile_context* Cp1252Context() {
    static pcre2_compile_context* const kContext = [] {
        pcre2_compile_context* context = pcre2_compile_context_create(nullptr);
        if (context) pcre2_set_character_tables(context, Cp1252RegexTables());
        return context;
    }();
    return kContext;
}

uint32_t PatternInfo(const pcre2_code* code, uint32_t what) {
    uint32_t value = 0;
    pcre2_pattern_info(code, what, &value);
    return value;
}

// Whether a match must start or end with byte 0xFF (ÿ). PCRE2 10.42 then looks for that byte
// alone when it looks ahead for where a match can start or must end: it takes the other
// case only of bytes below 0xFF, so a case-blind "ÿ" would never find "Ÿ" (0x9F).
bool MustStartOrEndWithByteFF(const pcre2_code* code) {
    const auto isFF = [&](uint32_t type, uint32_t unit) {
        return PatternInfo(code, type) == 1 && PatternInfo(code, unit) == 0xFF;
    };
    return isFF(PCRE2_INFO_FIRSTCODETYPE, PCRE2_INFO_FIRSTCODEUNIT) ||
           isFF(PCRE2_INFO_LASTCODETYPE, PCRE2_INFO_LASTCODEUNIT);
}

pcre2_code* CompileCode(std::string_view pattern, uint32_t options, int& errorCode) {
    PCRE2_SIZE errorOffset = 0;
    return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options,
                         &errorCode, &errorOffset, Cp1252Context());
}

}  // namespace

std::shared_ptr<const PcreExpression> PcreExpression::Compile(std::string_view pattern,
                                                              uint32_t options, QString* error,
                                                              Jit jit) {
    int errorCode = 0;
    pcre2_code* code = CompileCode(pattern, options, errorCode);
    if (!code) {
        if (error) *error = ErrorText(errorCode);
        return nullptr;
    }
    if (MustStartOrEndWithByteFF(code)) {
        // Without the looking ahead, the match itself takes either case.
        pcre2_code_free(code);
        code = CompileCode(pattern, options | PCRE2_NO_START_OPTIMIZE, errorCode);
        if (!code) return nullptr;
    }
    const bool jitCompiled = jit == Jit::Use && pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    return std::shared_ptr<const PcreExpression>(new PcreExpression(code, jitCompiled));
}

PcreExpression::PcreExpression(pcre2_code* code, bool jitCompiled)
    : code(code), jitCompiled(jitCompiled) {}

PcreExpression::~PcreExpression() {
    pcre2_code_free(code);
}
