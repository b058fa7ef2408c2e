#include "core/settings/RegValue.h"

RegValue RegValue::Dword(uint32_t value) {
    std::string data(4, '\0');
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(value >> (8 * i));
    return {kDword, std::move(data)};
}

RegValue RegValue::String(std::string_view text) {
    std::string data(text);
    data.push_back('\0');
    return {kString, std::move(data)};
}
