#pragma once
#include <stdexcept>
#include <string>

namespace rimo {

// A failure whose text is already meant for the user (Japanese: what went
// wrong and what to do); `detail` is the technical side, for the log only.
class UserError : public std::runtime_error {
public:
    UserError(const std::string& text, std::string detail = {}) : std::runtime_error(text), detail_(std::move(detail))
    {
    }
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

} // namespace rimo
