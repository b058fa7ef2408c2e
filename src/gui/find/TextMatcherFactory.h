#pragma once

#include <QString>

#include <memory>
#include <optional>
#include <string>

#include "core/find/TextMatcher.h"

// The matcher of what the user typed into a find or filter box: a regular expression when
// `regex` is set, else the text itself regardless of case. Null, with the reason in `error`
// (when given), for an invalid expression. Typed text with a character the rows' code page
// cannot carry is in no row: its matcher matches nothing.
std::shared_ptr<const ITextMatcher> MakeTextMatcher(const QString& typed, bool regex,
                                                    QString* error);

// Typed text as the bytes of code page 1252 the rows hold; none when a character is not in it.
std::optional<std::string> ToCp1252(const QString& text);
