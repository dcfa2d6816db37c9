// Changes to a process environment: variables set or removed, laid over this process's own
// environment for a child, or made in this process itself.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tavrinel::test {

class EnvironmentChanges {
  public:
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);
    // Adds `later`'s changes; where both name a variable, `later` wins.
    void add(const EnvironmentChanges& later);

    // This process's environment with the changes made, as "NAME=value" entries.
    std::vector<std::string> over_current() const;
    // Makes the changes in this process's own environment (for code run in the test itself).
    void apply() const;

  private:
    std::map<std::string, std::optional<std::string>> changes_;  // nullopt: removed
};

}  // namespace tavrinel::test
