#include "db/Database.h"

#include <cstdlib>
#include <strings.h>
#include <vector>

namespace rimo::db {
namespace {

bool isConnectionString(const std::string& s)
{
    return s.find('=') != std::string::npos || s.rfind("postgresql://", 0) == 0
        || s.rfind("postgres://", 0) == 0;
}

std::string quoteConninfo(const std::string& v)
{
    std::string out = "'";
    for (char c : v) {
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// libpq takes the user from the connection string, then the service, then
// PGUSER. Setting PGUSER (when the caller has not) makes postgres the user
// whenever neither the string nor the service names one.
void defaultEnvironment()
{
    setenv("PGUSER", "postgres", 0);
    setenv("PGCONNECT_TIMEOUT", "10", 0);
}

// A statement that only reads (SELECT or SHOW), safe to repeat.
bool isReading(const std::string& sql)
{
    const auto first = sql.find_first_not_of(" \t\r\n(");
    if (first == std::string::npos) return false;
    const std::string word = sql.substr(first, 6);
    return strncasecmp(word.c_str(), "select", 6) == 0 || strncasecmp(word.c_str(), "show", 4) == 0;
}

[[noreturn]] void rethrow(const std::exception& e)
{
    if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e)) throw DbError(sql->what(), sql->sqlstate());
    if (dynamic_cast<const pqxx::broken_connection*>(&e)) throw ConnectionError(e.what());
    throw DbError(e.what());
}

} // namespace

std::string Database::connectionString(const std::string& dsn)
{
    const auto first = dsn.find_first_not_of(" \t");
    const auto last = dsn.find_last_not_of(" \t");
    const std::string name = first == std::string::npos ? std::string() : dsn.substr(first, last - first + 1);
    if (isConnectionString(name)) return name;
    return "service=" + quoteConninfo(name);
}

Database::Database(const std::string& dataSourceName) : dsn_(dataSourceName)
{
    connect();
}

Database::~Database()
{
    try {
        tx_.reset(); // an open transaction is rolled back
    } catch (...) {
    }
}

void Database::connect()
{
    const auto first = dsn_.find_first_not_of(" \t");
    if (first == std::string::npos) throw ConnectionError("no data source name");
    defaultEnvironment();
    prepared_.clear(); // prepared statements belong to the session
    try {
        conn_ = std::make_unique<pqxx::connection>(connectionString(dsn_));
        pqxx::nontransaction setup(*conn_);
        setup.exec("SET TimeZone = 'Asia/Tokyo'");
        setup.exec("SET DateStyle = 'ISO, YMD'");
        // The overview and the overdue list sort tens of thousands of rows:
        // enough memory keeps those sorts off the disk.
        setup.exec("SET work_mem = '64MB'");
    } catch (const pqxx::broken_connection& e) {
        conn_.reset();
        throw ConnectionError(e.what());
    } catch (const std::exception& e) {
        conn_.reset();
        throw ConnectionError(e.what());
    }
}

pqxx::result Database::run(pqxx::transaction_base& tx, const std::string& sql, const Params& params)
{
    const CompiledStatement st = compileNamed(sql);
    ++statements_;
    // A text without parameters may hold several statements (the setup's
    // CREATE texts); only the simple query protocol runs those.
    if (st.names.empty()) return tx.exec(st.sql);
    std::vector<const char*> values;
    std::vector<std::string> storage;
    storage.reserve(st.names.size());
    values.reserve(st.names.size());
    for (const auto& name : st.names) {
        const Value* v = params.find(name);
        if (!v) throw DbError("parameter :" + name + " has no value");
        if (std::holds_alternative<std::monostate>(*v)) {
            storage.emplace_back();
            values.push_back(nullptr);
        } else {
            storage.push_back(std::holds_alternative<long long>(*v) ? std::to_string(std::get<long long>(*v))
                                                                    : std::get<std::string>(*v));
            values.push_back(nullptr); // filled below, once storage no longer moves
        }
    }
    for (size_t i = 0; i < st.names.size(); ++i)
        if (!std::holds_alternative<std::monostate>(*params.find(st.names[i]))) values[i] = storage[i].c_str();
    // Each distinct statement is prepared once per session and then only
    // executed: the server plans the daily lists once, not at every call.
    auto [it, added] = prepared_.try_emplace(st.sql, "s" + std::to_string(prepared_.size() + 1));
    if (added) conn_->prepare(it->second, st.sql);
    return tx.exec_prepared(it->second, pqxx::prepare::make_dynamic_params(values));
}

pqxx::result Database::exec(const std::string& sql, const Params& params)
{
    if (!conn_) connect();
    try {
        if (tx_) return run(*tx_, sql, params);
        pqxx::nontransaction nt(*conn_);
        return run(nt, sql, params);
    } catch (const DbError&) {
        throw;
    } catch (const pqxx::broken_connection& e) {
        if (tx_) rethrow(e); // the server has rolled the transaction back; its owner reports it
        // The session was lost (server restarted, connection dropped): connect
        // once more. A reading statement is simply repeated; anything else is
        // reported, since it may or may not have been carried out.
        conn_.reset();
        if (!isReading(sql)) rethrow(e);
        connect();
        pqxx::nontransaction nt(*conn_);
        return run(nt, sql, params);
    } catch (const std::exception& e) {
        rethrow(e);
    }
}

bool Database::tryExec(const std::string& sql, const Params& params)
{
    try {
        if (tx_) {
            pqxx::subtransaction sp(*tx_, "probe");
            run(sp, sql, params);
            sp.commit();
        } else {
            exec(sql, params);
        }
        return true;
    } catch (const pqxx::broken_connection& e) {
        rethrow(e);
    } catch (const ConnectionError&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
}

void Database::begin()
{
    if (tx_) throw DbError("a transaction is already open");
    if (!conn_) connect();
    try {
        tx_ = std::make_unique<pqxx::work>(*conn_);
    } catch (const pqxx::broken_connection&) {
        // The server went away since the last statement: connect once more.
        conn_.reset();
        connect();
        try {
            tx_ = std::make_unique<pqxx::work>(*conn_);
        } catch (const std::exception& e) {
            rethrow(e);
        }
    } catch (const std::exception& e) {
        rethrow(e);
    }
}

void Database::commit()
{
    if (!tx_) return;
    auto tx = std::move(tx_);
    try {
        tx->commit();
    } catch (const std::exception& e) {
        rethrow(e);
    }
}

void Database::rollback()
{
    if (!tx_) return;
    auto tx = std::move(tx_);
    try {
        tx->abort();
    } catch (...) {
        // A lost connection rolls back on the server anyway.
    }
    // After a lost session the next action connects anew.
    if (conn_ && !conn_->is_open()) conn_.reset();
}

Transaction::Transaction(Database& db) : db_(db)
{
    if (!db_.inTransaction()) {
        db_.begin();
        owns_ = true;
    }
}

Transaction::~Transaction()
{
    if (owns_ && !done_) db_.rollback();
}

void Transaction::commit()
{
    if (owns_ && !done_) {
        done_ = true;
        db_.commit();
    }
}

} // namespace rimo::db
