#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "core/Date.h"

namespace rimo::db {

// A bound value: NULL, a whole number or a text. Everything reaches the server
// as a parameter; no value is ever spliced into a statement.
using Value = std::variant<std::monostate, long long, std::string>;

class Params {
public:
    Params() = default;
    Params& set(const std::string& name, int v)
    {
        values_[name] = (long long)v;
        return *this;
    }
    Params& set(const std::string& name, long long v)
    {
        values_[name] = v;
        return *this;
    }
    Params& set(const std::string& name, std::string v)
    {
        values_[name] = std::move(v);
        return *this;
    }
    Params& set(const std::string& name, const char* v)
    {
        values_[name] = std::string(v);
        return *this;
    }
    // A date as "yyyy-mm-dd" text; the null date binds NULL.
    Params& set(const std::string& name, Date d);
    Params& setNull(const std::string& name)
    {
        values_[name] = std::monostate{};
        return *this;
    }
    // A text that binds NULL when empty (the seed imports store empty fields so).
    Params& setTextOrNull(const std::string& name, const std::string& v);
    template <typename T>
    Params& set(const std::string& name, const std::optional<T>& v)
    {
        return v ? set(name, *v) : setNull(name);
    }

    const Value* find(const std::string& name) const;

private:
    std::map<std::string, Value> values_;
};

// A statement with named parameters (:KNO) turned into positional ones ($1);
// a name used twice gets the same position. Text in quotes, "::" casts and
// comments are left alone.
struct CompiledStatement {
    std::string sql;
    std::vector<std::string> names; // names[i] is parameter $i+1
};

CompiledStatement compileNamed(std::string_view sql);

} // namespace rimo::db
