#include "connection/internal/zul_workdata_event_listener_msvc.h"

#include "connection/internal/framework_side_msvc.h"
#include "mor/name_value_pair_set.h"
#include "mor/utf16_string.h"

namespace MOR {

namespace {

using ZulPlugin::FrameworkSide::Late;
using ZulPlugin::FrameworkSide::TextOf;

// The vtable pointer is the first word of every object with virtual functions.
const void* VtableOf(const void* object) {
    const void* vtable = nullptr;
    __builtin_memcpy(&vtable, object, sizeof vtable);
    return vtable;
}

// This class's vtable, published by every constructor (always the same value):
// the framework's interface has no type query and RTTI is off, and since the
// class is final, an object is a ZULWorkdataEventListener exactly when its
// vtable is this one. Null while no listener was ever made, when none can be ours.
const void* listenerVtable = nullptr;

// One event as the work behind the boundary reads it: the framework is asked
// for the component name and the pairs only when that work asks.
class EventReading {
public:
    explicit EventReading(WorkdataEvent& event) : event_(event) {}

    ZulWorkdataEventReader Reader() { return ZulWorkdataEventReader{this, &ComponentName, &PairCount, &PairAt}; }

private:
    struct Pairs {
        NameValuePairSetW set;
        UTF16String name;
        UTF16String value;
    };

    static EventReading& Of(void* context) { return *static_cast<EventReading*>(context); }

    static void ComponentName(void* context, ZulText* name) {
        EventReading& reading = Of(context);
        *name = TextOf(reading.componentName_.MakeWith([&] { return reading.event_.ComponentName(); }));
    }

    static size_t PairCount(void* context) {
        EventReading& reading = Of(context);
        if (reading.pairs_.Get() == nullptr) {
            reading.event_.GetNameValuePairs(reading.pairs_.MakeWith([] { return Pairs(); }).set);
        }
        return reading.pairs_.Get()->set.Size();
    }

    static bool PairAt(void* context, size_t index, ZulUtf16Text* name, ZulUtf16Text* value) {
        Pairs* pairs = Of(context).pairs_.Get();
        if (pairs == nullptr || !pairs->set.At(index, pairs->name, pairs->value)) {
            return false;
        }
        *name = TextOf(pairs->name);
        *value = TextOf(pairs->value);
        return true;
    }

    WorkdataEvent& event_;
    Late<UTF8String> componentName_;
    Late<Pairs> pairs_;
};

}  // namespace

ZULWorkdataEventListener::ZULWorkdataEventListener(bool inProcess, const UTF8String& sessionId,
                                                   const UTF8String& componentId, const UTF8String& hostProductId,
                                                   const UTF8String& hostSessionId)
    : inProcess_(inProcess),
      sessionId_(sessionId),
      componentId_(componentId),
      hostProductId_(hostProductId),
      hostSessionId_(hostSessionId),
      fields_{inProcess_, TextOf(sessionId_), TextOf(componentId_), TextOf(hostProductId_), TextOf(hostSessionId_)} {
    __atomic_store_n(&listenerVtable, VtableOf(this), __ATOMIC_RELEASE);
}

ZULWorkdataEventListener::~ZULWorkdataEventListener() = default;

bool ZULWorkdataEventListener::IsOwn(const ITranslationEventListener* listener) {
    if (listener == nullptr) {
        return false;
    }
    const void* own = __atomic_load_n(&listenerVtable, __ATOMIC_ACQUIRE);
    return own != nullptr && VtableOf(listener) == own;
}

int ZULWorkdataEventListener::ListenerFlags() { return flags_; }

void ZULWorkdataEventListener::OnWorkdataEvent(WorkdataEvent* event) {
    if (event != nullptr) {
        static_cast<void>(HandleWorkdataEvent(event));  // the framework learns nothing of the send
    }
}

void ZULWorkdataEventListener::OnTranslationStarted(const UTF8String&) {}
void ZULWorkdataEventListener::OnTranslationFinished(const UTF8String&, int) {}
void ZULWorkdataEventListener::OnComponentStarted(const UTF8String&) {}
void ZULWorkdataEventListener::OnComponentFinished(const UTF8String&) {}
int ZULWorkdataEventListener::PendingWork() { return 0; }
void ZULWorkdataEventListener::OnShutdown() {}

int ZULWorkdataEventListener::HandleWorkdataEvent(WorkdataEvent* event) {
    if (event == nullptr) {
        return ZulHandleWorkdataEvent(&fields_, nullptr);
    }
    EventReading reading(*event);
    const ZulWorkdataEventReader reader = reading.Reader();
    return ZulHandleWorkdataEvent(&fields_, &reader);
}

}  // namespace MOR
