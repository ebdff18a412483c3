/*
 * Collects a statement's values by name and rewrites named placeholders into the positional form
 * the server takes. Params keeps one value per name in a map, so setting a name again replaces the
 * earlier value. compileNamed scans the text once, copying quoted runs, line comments and "::"
 * casts unchanged. It records each new name in names, so a caller can fetch the values with find
 * in position order.
 */
#include "db/NamedParams.h"

#include <cctype>

namespace rimo::db {

Params& Params::set(const std::string& name, Date d)
{
    // The null date binds NULL rather than its iso text.
    if (d.isNull()) return setNull(name);
    values_[name] = d.iso();
    return *this;
}

Params& Params::setTextOrNull(const std::string& name, const std::string& v)
{
    // Empty text binds NULL, so "" and a field never filled read back the same.
    if (v.empty()) return setNull(name);
    values_[name] = v;
    return *this;
}

const Value* Params::find(const std::string& name) const
{
    const auto it = values_.find(name);
    // Null only when the name was never set; a name set to NULL yields a pointer to monostate
    // instead.
    return it == values_.end() ? nullptr : &it->second;
}

namespace {

bool isNameStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

} // namespace

CompiledStatement compileNamed(std::string_view sql)
{
    CompiledStatement out;
    out.sql.reserve(sql.size());
    // i advances inside each branch rather than in the loop header, because each branch consumes a
    // different length.
    for (size_t i = 0; i < sql.size();) {
        const char c = sql[i];
        if (c == '\'' || c == '"') { // quoted literal or identifier, doubled quotes inside
            size_t j = i + 1;
            while (j < sql.size()) {
                if (sql[j] == c) {
                    // A doubled quote stays inside the literal: in 'it''s' the scan jumps over
                    // both quotes and stops at the closing one.
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // An unclosed quote leaves j at the end of the text, so the rest is copied as is and
            // min keeps end in range.
            const size_t end = std::min(j + 1, sql.size());
            out.sql.append(sql.substr(i, end - i));
            i = end;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            // find returns npos when no newline follows, and min clamps that to the end of the
            // text.
            const size_t end = std::min(sql.find('\n', i), sql.size());
            out.sql.append(sql.substr(i, end - i));
            i = end;
        } else if (c == ':' && i + 1 < sql.size() && sql[i + 1] == ':') {
            // Both colons are copied together so a cast such as ::date is never read as a
            // parameter named date.
            out.sql.append("::");
            i += 2;
        } else if (c == ':' && i + 1 < sql.size() && isNameStart(sql[i + 1]) && (i == 0 || !isNameChar(sql[i - 1]))) {
            size_t j = i + 1;
            while (j < sql.size() && isNameChar(sql[j])) ++j;
            const std::string name(sql.substr(i + 1, j - i - 1));
            size_t pos = 0;
            while (pos < out.names.size() && out.names[pos] != name) ++pos;
            // The linear search reuses a name's position: ":A = :B OR :A" becomes "$1 = $2 OR $1"
            // with names A, B.
            if (pos == out.names.size()) out.names.push_back(name);
            out.sql += "$" + std::to_string(pos + 1);
            i = j;
        } else {
            out.sql += c;
            ++i;
        }
    }
    return out;
}

} // namespace rimo::db
