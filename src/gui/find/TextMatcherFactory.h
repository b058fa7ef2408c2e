#pragma once

#include <QString>

#include <memory>

#include "core/find/TextMatcher.h"

// The matcher of what the user typed into a find or filter box: a regular expression when
// `regex` is set, else the text itself regardless of case. Null, with the reason in `error`
// (when given), for an invalid expression. Typed text with a character the rows' code page
// cannot carry is in no row: its matcher matches nothing.
std::shared_ptr<const ITextMatcher> MakeTextMatcher(const QString& typed, bool regex,
                                                    QString* error);
