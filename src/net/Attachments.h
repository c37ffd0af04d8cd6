// Typed state that subsystems attach to a connection (or to a connection slot) without
// this layer knowing their types: conn.state<CallIntakeState>() creates the value on
// first use and returns the same object afterwards.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace cc::net {

class Attachments {
public:
    template <class T>
    T &get()
    {
        std::shared_ptr<void> &slot = items_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T *>(slot.get());
    }

    template <class T>
    bool has() const { return items_.count(std::type_index(typeid(T))) != 0; }

    void clear() { items_.clear(); }

private:
    std::unordered_map<std::type_index, std::shared_ptr<void>> items_;
};

} // namespace cc::net
