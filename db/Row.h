#pragma once
#include <optional>
#include <string>
#include <string_view>

#include <pqxx/pqxx>

#include "core/Date.h"
#include "core/DateTime.h"

namespace rimo::db {

// The column `name` of a row, matched exactly first and then without regard
// to case (unquoted aliases come back in lower case). Throws DbError when the
// row has no such column.
pqxx::field col(const pqxx::row& row, std::string_view name);

// Readers for the columns of a result row; NULL gives the fallback.
int intOf(const pqxx::field& f, int fallback = 0);
std::optional<int> optIntOf(const pqxx::field& f);
std::string textOf(const pqxx::field& f);
// A date column read as text in the session's time zone ("yyyy-mm-dd ...").
Date dateOf(const pqxx::field& f);
DateTime dateTimeOf(const pqxx::field& f);

// The fields of one row by position through a single field object. Each
// r[i] copies the whole result's handles, which on lists of thousands of
// rows costs more than reading the values. The reference returned is only
// good until the next call.
class Fields {
public:
    explicit Fields(const pqxx::row& row) : field_(row.begin()) {}
    const pqxx::field& operator[](int column)
    {
        field_ += column - int(field_.num());
        return field_;
    }

private:
    pqxx::const_row_iterator field_;
};

} // namespace rimo::db
