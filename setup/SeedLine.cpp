#include "setup/SeedLine.h"

namespace rimo::setup {
namespace {

bool isControl(char c)
{
    return static_cast<unsigned char>(c) >= 1 && static_cast<unsigned char>(c) <= 31;
}

} // namespace

std::vector<std::string> SetCommaTextToStrings(std::string_view input)
{
    // The extra field makes an empty last field count; it is dropped below.
    const std::string line = std::string(input) + ",999";
    std::vector<std::string> fields;
    size_t i = 0;
    while (i < line.size() && isControl(line[i])) ++i;
    while (i < line.size()) {
        std::string field;
        if (line[i] == '"') {
            ++i;
            while (i < line.size()) {
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += line[i++];
            }
        } else {
            while (i < line.size() && line[i] != ',' && static_cast<unsigned char>(line[i]) > 31) field += line[i++];
        }
        fields.push_back(std::move(field));
        while (i < line.size() && isControl(line[i])) ++i;
        if (i < line.size() && line[i] == ',') {
            ++i;
            while (i < line.size() && isControl(line[i])) ++i;
            // A comma at the very end still opens one more (empty) field.
            if (i == line.size()) fields.emplace_back();
        }
    }
    fields.pop_back(); // the appended ",999"
    return fields;
}

} // namespace rimo::setup
