#include "object_names.h"

#include <iterator>

namespace MOR::Host {

std::string ObjectNames::NameLocked(const void* object, const std::string& kind) {
    const std::string name = kind + "#" + std::to_string(++counts_[kind]);
    names_[object] = Entry{kind, name};
    return name;
}

std::string ObjectNames::NameOf(const void* object, const std::string& kind) {
    if (object == nullptr) return "null";
    std::lock_guard<std::mutex> hold(mutex_);
    const auto it = names_.find(object);
    if (it != names_.end() && it->second.kind == kind) return it->second.name;
    return NameLocked(object, kind);
}

std::string ObjectNames::NameNew(const void* object, const std::string& kind) {
    if (object == nullptr) return "null";
    std::lock_guard<std::mutex> hold(mutex_);
    return NameLocked(object, kind);
}

void ObjectNames::Forget(const void* object) {
    std::lock_guard<std::mutex> hold(mutex_);
    names_.erase(object);
}

void ObjectNames::ForgetPluginObjects() {
    std::lock_guard<std::mutex> hold(mutex_);
    for (auto it = names_.begin(); it != names_.end();) {
        it = it->second.kind == kHostListenerKind ? std::next(it) : names_.erase(it);
    }
}

}  // namespace MOR::Host
