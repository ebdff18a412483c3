#pragma once
#include "core/DateTime.h"

namespace rimo {

// Where "now" comes from. Rules ask this object, never the workstation's
// clock; the real one asks the database server.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime now() = 0;
    Date today() { return now().date; }
};

// A clock that always says the same time, for tests.
class FixedClock : public Clock {
public:
    explicit FixedClock(DateTime t) : t_(t) {}
    DateTime now() override { return t_; }
    void set(DateTime t) { t_ = t; }

private:
    DateTime t_;
};

} // namespace rimo
