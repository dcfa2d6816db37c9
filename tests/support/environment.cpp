// The environment is read when a child starts, so a change made here never races with a
// child that is already running.
#include "support/environment.h"

#include <stdlib.h>

#include <cstring>

// `environ` is this process's list of "NAME=value" strings, ended by a null pointer; over_current
// walks it directly.
extern char** environ;

namespace tavrinel::test {

void EnvironmentChanges::set(const std::string& name, const std::string& value) {
    changes_[name] = value;
}

void EnvironmentChanges::unset(const std::string& name) {
    // Stores nullopt rather than erasing the entry, so the name still counts as changed:
    // over_current leaves it out and apply removes it.
    changes_[name] = std::nullopt;
}

void EnvironmentChanges::add(const EnvironmentChanges& later) {
    for (const auto& [name, value] : later.changes_)
        changes_[name] = value;
}

std::vector<std::string> EnvironmentChanges::over_current() const {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        // An entry without '=' counts as a name in full; "PATH=/bin" gives the name "PATH", since
        // equals minus the entry start is 4.
        const std::string name(*entry, equals != nullptr ? static_cast<std::size_t>(equals - *entry)
                                                         : std::strlen(*entry));
        // Every variable the changes name, whether set or removed, is dropped here; the ones that
        // are set come back below with their new values.
        if (!changes_.contains(name))
            entries.emplace_back(*entry);
    }
    for (const auto& [name, value] : changes_) {
        if (value)
            entries.push_back(name + "=" + *value);
    }
    return entries;
}

void EnvironmentChanges::apply() const {
    for (const auto& [name, value] : changes_) {
        if (value) {
            setenv(name.c_str(), value->c_str(), 1);
        } else {
            unsetenv(name.c_str());
        }
    }
}

}  // namespace tavrinel::test
