#pragma once

class QLabel;
class QString;

// Gives a label its text and names the field it labels after it, so that assistive tools
// announce the field by the words the user sees beside it. The label must have its buddy.
void SetFieldLabel(QLabel& label, const QString& text);
