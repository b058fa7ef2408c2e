#pragma once

#ifndef PCRE2_CODE_UNIT_WIDTH
#define PCRE2_CODE_UNIT_WIDTH 8
#endif
#include <pcre2.h>

#include <QString>

#include <cstdint>
#include <memory>
#include <string_view>

// A regular expression compiled by PCRE2 over code page 1252 bytes (Cp1252Pattern), with the
// code page's character tables and, where the JIT takes it, the JIT's code; one the JIT
// refuses is run by the interpreter. It never changes once made: threads share one, each
// searching with a PcreSearch of its own.
class PcreExpression {
  public:
    enum class Jit { Use, Skip };

    // The expression of `pattern` with PCRE2's `options`; null, with PCRE2's reason in
    // `error` (when given), when the pattern is no valid expression.
    static std::shared_ptr<const PcreExpression> Compile(std::string_view pattern, uint32_t options,
                                                         QString* error, Jit jit = Jit::Use);
    ~PcreExpression();
    PcreExpression(const PcreExpression&) = delete;
    PcreExpression& operator=(const PcreExpression&) = delete;

    const pcre2_code* Code() const { return code; }
    bool IsJitCompiled() const { return jitCompiled; }

  private:
    PcreExpression(pcre2_code* code, bool jitCompiled);

    pcre2_code* code;
    bool jitCompiled;
};
