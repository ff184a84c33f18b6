#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

// Contract failures and log lines of the terms library.
namespace terms {

// A failed precondition: the platform's default assertion handler raises an
// internal-inconsistency error, so nothing runs on after one.
class ContractFailure : public std::logic_error {
public:
    ContractFailure(std::string operation, const std::string& message)
        : std::logic_error(message), mOperation(std::move(operation)) {}
    const std::string& operation() const { return mOperation; }

private:
    std::string mOperation;
};

// Raises a ContractFailure when the condition does not hold.
void Require(bool condition, std::string operation, const std::string& message);

// Writes one line to the platform log.
void Log(std::string_view line);

// The line with its first "%@" replaced by the argument.
std::string Format(std::string_view pattern, std::string_view argument);

} // namespace terms
