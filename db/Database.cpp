#include "db/Database.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <strings.h>
#include <vector>

#include <libpq-fe.h>

#include "core/Log.h"

namespace rimo::db {
namespace {

bool isConnectionString(const std::string& s)
{
    return s.find('=') != std::string::npos || s.rfind("postgresql://", 0) == 0 || s.rfind("postgres://", 0) == 0;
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
    setenv("PGCONNECT_TIMEOUT", kConnectTimeoutSeconds, 0);
}

// Whether the server named by `conninfo` did not answer at all (or answered
// that it is starting or stopping), as opposed to answering and refusing, or
// a name that names no server. An attempt that took nearly the whole
// connection timeout met silence; anything quicker is asked once more with a
// short ping, which tells the cases apart whatever language libpq speaks.
bool serverUnreachable(const std::string& conninfo, std::chrono::steady_clock::duration attempt)
{
    if (attempt >= std::chrono::seconds(std::stoi(kConnectTimeoutSeconds)) - std::chrono::milliseconds(500))
        return true;
    const char* keywords[] = {"dbname", "connect_timeout", nullptr};
    const char* values[] = {conninfo.c_str(), "2", nullptr};
    const PGPing ping = PQpingParams(keywords, values, 1);
    return ping == PQPING_NO_RESPONSE || ping == PQPING_REJECT;
}

// The first words of a statement, for the log: enough to tell which one
// failed, never a value (values travel as parameters).
std::string statementHead(const std::string& sql)
{
    std::string out;
    for (char c : sql) {
        if (out.size() >= 100) return out + "...";
        const bool blank = c == ' ' || c == '\t' || c == '\r' || c == '\n';
        if (blank && (out.empty() || out.back() == ' ')) continue;
        out += blank ? ' ' : c;
    }
    return out;
}

std::string describe(const std::exception& e)
{
    std::string state;
    if (const auto* sql = dynamic_cast<const pqxx::sql_error*>(&e)) state = sql->sqlstate();
    if (const auto* db = dynamic_cast<const DbError*>(&e)) state = db->sqlstate();
    return state.empty() ? std::string(e.what()) : "SQLSTATE " + state + " " + e.what();
}

// The verb and table of a write statement ("INSERT D_VAKZINMSC"), or empty
// for anything else.
std::string writeTarget(const std::string& sql)
{
    const auto first = sql.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    std::string verb;
    for (const char* v : {"INSERT", "UPDATE", "DELETE"})
        if (strncasecmp(sql.c_str() + first, v, 6) == 0) verb = v;
    if (verb.empty()) return {};
    const std::string schema = "\"RIMO\".\"";
    const auto at = sql.find(schema);
    if (at == std::string::npos) return verb;
    const auto start = at + schema.size();
    return verb + " " + sql.substr(start, sql.find('"', start) - start);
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
    if (dynamic_cast<const pqxx::broken_connection*>(&e)) throw ConnectionError(e.what(), true);
    throw DbError(e.what());
}

// The parameters that name what a write touched: schedule, patient,
// vaccine, dose, pattern, user, kind, day. No other value is ever logged.
constexpr const char* kKeyNames[] = {"KNO", "ID", "WCD", "WPTN", "RNO", "DYNO", "USERID", "WSYU", "DTE", "CODE"};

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
    const std::string conninfo = connectionString(dsn_);
    const auto started = std::chrono::steady_clock::now();
    try {
        conn_ = std::make_unique<pqxx::connection>(conninfo);
        applySessionSettings();
    } catch (const std::exception& e) {
        conn_.reset();
        const bool unreachable = serverUnreachable(conninfo, std::chrono::steady_clock::now() - started);
        log::failure("接続", std::string(unreachable ? "server does not answer: " : "refused: ") + e.what());
        throw ConnectionError(e.what(), unreachable);
    }
}

void Database::applySessionSettings()
{
    // One round trip. The overview and the overdue list sort tens of
    // thousands of rows: enough memory keeps those sorts off the disk.
    // Interactive work never waits long: behind another workstation's lock
    // or on a server that does not answer it gives up and says so.
    std::string sql = "SET TimeZone = 'Asia/Tokyo'; SET DateStyle = 'ISO, YMD'; SET work_mem = '64MB'; ";
    sql += unlimited_
        ? std::string("SET lock_timeout = 0; SET statement_timeout = 0")
        : std::string("SET lock_timeout = '") + kLockTimeout + "'; SET statement_timeout = '" + kStatementTimeout + "'";
    if (!auditUser_.empty()) sql += "; SET rimo.user = " + conn_->quote(auditUser_);
    pqxx::nontransaction setup(*conn_);
    setup.exec(sql);
}

void Database::setAuditUser(const std::string& userId)
{
    auditUser_ = userId;
    exec("SELECT set_config('rimo.user', :U, false)", Params().set("U", userId));
}

void Database::setOperation(const std::string& operation)
{
    exec("SELECT set_config('rimo.operation', :OP, true)", Params().set("OP", operation));
}

void Database::setUnlimited()
{
    unlimited_ = true;
    if (!conn_) connect();
    exec("SET lock_timeout = 0");
    exec("SET statement_timeout = 0");
}

void Database::noteWrite(const std::string& sql, const Params& params)
{
    const std::string target = writeTarget(sql);
    if (target.empty()) return;
    std::string keys;
    const CompiledStatement st = compileNamed(sql);
    for (const char* name : kKeyNames) {
        if (std::find(st.names.begin(), st.names.end(), name) == st.names.end()) continue;
        const Value* v = params.find(name);
        if (!v || std::holds_alternative<std::monostate>(*v)) continue;
        keys += std::string(keys.empty() ? "" : " ") + name + "="
            + (std::holds_alternative<long long>(*v) ? std::to_string(std::get<long long>(*v))
                                                     : std::get<std::string>(*v));
    }
    auto& [count, first] = writes_[target];
    if (count++ == 0) first = keys;
}

void Database::logWrites()
{
    if (writes_.empty()) return;
    std::string summary;
    for (const auto& [target, entry] : writes_) {
        if (!summary.empty()) summary += "; ";
        summary += target + (entry.first > 1 ? " x" + std::to_string(entry.first) : std::string());
        if (!entry.second.empty()) summary += " " + entry.second;
    }
    writes_.clear();
    log::write("書込", summary);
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
    pqxx::result result;
    try {
        result = execOnce(sql, params);
    } catch (const DbError& e) {
        if (!quiet_) log::failure(statementHead(sql), describe(e));
        throw;
    }
    noteWrite(sql, params);
    if (!tx_) logWrites();
    return result;
}

pqxx::result Database::execOnce(const std::string& sql, const Params& params)
{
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
            quiet_ = true;
            exec(sql, params);
            quiet_ = false;
        }
        return true;
    } catch (const pqxx::broken_connection& e) {
        quiet_ = false;
        rethrow(e);
    } catch (const ConnectionError&) {
        quiet_ = false;
        throw;
    } catch (const std::exception&) {
        quiet_ = false;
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
        writes_.clear();
        log::failure("COMMIT", describe(e));
        rethrow(e);
    }
    logWrites();
}

void Database::rollback()
{
    writes_.clear(); // nothing of it was written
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

Transaction::Transaction(Database& db, const std::string& operation) : Transaction(db)
{
    if (owns_) db_.setOperation(operation);
}

void Transaction::commit()
{
    if (owns_ && !done_) {
        done_ = true;
        db_.commit();
    }
}

} // namespace rimo::db
