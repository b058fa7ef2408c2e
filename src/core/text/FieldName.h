#pragma once

#include <string>
#include <string_view>

// The name of a field as its label shows it, without the colon that ends the label and the
// blanks around that colon ("Syslog port:" and "Port syslog :" give "Syslog port" and
// "Port syslog"), for messages and assistive tools that name the field.
std::string FieldNameOfLabel(std::string_view label);
