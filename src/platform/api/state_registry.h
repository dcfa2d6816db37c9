// A registry of managed state found by type, shared by the host and every command.
// Thread-safe; each type is registered at most once and lives as long as the registry.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace tavrinel::platform {

class StateRegistry {
  public:
    // Registers `state` under its type; false (and no change) when that type is registered.
    template <class T>
    bool manage(std::shared_ptr<T> state) {
        std::lock_guard<std::mutex> held(mutex_);
        return entries_.emplace(std::type_index(typeid(T)), std::move(state)).second;
    }

    // The registered state of type T, or null when none is registered yet.
    template <class T>
    std::shared_ptr<T> find() const {
        std::lock_guard<std::mutex> held(mutex_);
        auto found = entries_.find(std::type_index(typeid(T)));
        if (found == entries_.end())
            return nullptr;
        return std::static_pointer_cast<T>(found->second);
    }

  private:
    mutable std::mutex mutex_;
    std::unordered_map<std::type_index, std::shared_ptr<void>> entries_;
};

}  // namespace tavrinel::platform
