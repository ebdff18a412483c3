#pragma once
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include <pqxx/pqxx>

#include "db/NamedParams.h"

namespace rimo::db {

// Any failure of the database: a refused statement or a lost connection.
class DbError : public std::runtime_error {
public:
    DbError(const std::string& what, std::string sqlstate = {})
        : std::runtime_error(what), sqlstate_(std::move(sqlstate))
    {
    }
    const std::string& sqlstate() const { return sqlstate_; }

private:
    std::string sqlstate_;
};

// The server could not be reached (or the data source is unknown).
// `unreachable` tells a server that did not answer (down, rebooting, a
// network fault: the data source is right and worth keeping) from one that
// answered and refused (unknown database or role, wrong password) and from a
// name that names no server at all.
class ConnectionError : public DbError {
public:
    explicit ConnectionError(const std::string& what, bool unreachable = false)
        : DbError(what), unreachable_(unreachable)
    {
    }
    bool unreachable() const { return unreachable_; }

private:
    bool unreachable_;
};

// Whom the writes are made for when no user logged in: rimo without
// --user, and the setup.
inline constexpr const char* kSystemUser = "SYSTEM";

// How long an interactive statement waits for another session's lock, and
// how long it may run, before it gives up; and how long connecting may take.
inline constexpr const char* kLockTimeout = "5s";
inline constexpr const char* kStatementTimeout = "30s";
inline constexpr const char* kConnectTimeoutSeconds = "5";

// The program's one connection. A data source name is a connection service
// (pg_service.conf); a text containing '=' or starting with postgresql:// is
// a connection string. The user is postgres unless the service names one.
// Every session works in the Asia/Tokyo time zone.
//
// Statements run inside the open transaction when there is one, otherwise
// each on its own (autocommit). Only one transaction is open at a time; use
// the scoped `Transaction` below to join it or begin one.
class Database {
public:
    explicit Database(const std::string& dataSourceName);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    static std::string connectionString(const std::string& dataSourceName);

    // Lifts the lock and statement time limits of interactive work, for the
    // setup's upgrade steps and the data generator, which may run long.
    void setUnlimited();

    pqxx::result exec(const std::string& sql, const Params& params = {});
    // Runs a statement whose failure is expected and ignored (creating a
    // schema that exists, probing an optional table). Inside a transaction it
    // runs under a savepoint, so the transaction stays usable.
    bool tryExec(const std::string& sql, const Params& params = {});

    // Who the writes of this connection are made for: the audit trail of
    // the database reads it (rimo.user) with every row it appends. Kept
    // across a reconnect.
    void setAuditUser(const std::string& userId);
    const std::string& auditUser() const { return auditUser_; }
    // Names the operation of the open transaction for the audit trail
    // (rimo.operation, until the transaction ends).
    void setOperation(const std::string& operation);

    bool inTransaction() const { return tx_ != nullptr; }
    void begin();
    void commit();
    void rollback();

    // Statements sent since the connection opened (for round-trip tests).
    long long statementCount() const { return statements_; }
    const std::string& dataSourceName() const { return dsn_; }
    pqxx::connection& raw() { return *conn_; }

private:
    void connect();
    void applySessionSettings();
    pqxx::result execOnce(const std::string& sql, const Params& params);
    pqxx::result run(pqxx::transaction_base& tx, const std::string& sql, const Params& params);
    // What a write statement touched, kept until its transaction commits
    // and then logged as one line (or logged at once outside a transaction).
    void noteWrite(const std::string& sql, const Params& params);
    void logWrites();

    std::string dsn_;
    std::unique_ptr<pqxx::connection> conn_;
    std::unique_ptr<pqxx::work> tx_;
    std::map<std::string, std::string> prepared_; // statement text -> prepared name
    long long statements_ = 0;
    bool unlimited_ = false;
    std::string auditUser_;
    bool quiet_ = false; // tryExec: an expected failure is not logged
    std::map<std::string, std::pair<int, std::string>> writes_; // "verb table" -> count, keys
};

// One writing operation: joins the open transaction or begins one. commit()
// commits only a transaction this object began; leaving the scope without
// commit() (an exception, an early return) rolls back what it began.
class Transaction {
public:
    explicit Transaction(Database& db);
    // Begins or joins, and names the operation for the audit trail when it
    // begins one (a joined transaction keeps the name its owner gave).
    Transaction(Database& db, const std::string& operation);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    bool owns() const { return owns_; }

private:
    Database& db_;
    bool owns_ = false;
    bool done_ = false;
};

} // namespace rimo::db
