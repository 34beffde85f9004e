// Names for the objects the account mentions, in place of their addresses:
// "factory#1", "sessionManager#1", "listener#2". A name stands for one object
// of the run: the plug-in's objects are forgotten when it is unloaded, and a
// released listener's name is never given to the next one at its address.
#pragma once

#include <map>
#include <mutex>
#include <string>

namespace MOR::Host {

// The kinds of names: the plug-in's objects, and the host's own listeners.
inline constexpr char kFactoryKind[] = "factory";
inline constexpr char kSessionManagerKind[] = "sessionManager";
inline constexpr char kListenerKind[] = "listener";
inline constexpr char kHostListenerKind[] = "hostListener";

// Thread safety: every operation may be called from any thread.
class ObjectNames {
public:
    // The object's name, given on first sight: kind and a number counted per kind
    // over the whole run. Null gives "null".
    std::string NameOf(const void* object, const std::string& kind);
    // A new name for an object just made, whatever was named at its address before.
    std::string NameNew(const void* object, const std::string& kind);
    // The object is gone; its address may be named afresh.
    void Forget(const void* object);
    // The plug-in was unloaded: its objects are gone, the host's own listeners stay.
    void ForgetPluginObjects();

private:
    struct Entry {
        std::string kind;
        std::string name;
    };
    std::string NameLocked(const void* object, const std::string& kind);

    std::mutex mutex_;
    std::map<const void*, Entry> names_;
    std::map<std::string, int> counts_;
};

}  // namespace MOR::Host
