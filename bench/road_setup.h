// What the whole road's benchmarks share: the framework (the stand-in
// mor_api-i.dll) connected to the plug-in's code, which these programs hold
// themselves (road_plugin_connect_msvc.cpp); workdata events of the framework;
// listeners made by the plug-in's factory; the fair baseline's listeners
// (road_baseline.h) and the minimal ones (road_minimal.h); the direct baseline,
// which is given the event's texts ready and reads no event; and the check that
// all of them send the same bytes.
// Windows only. Each program runs in an installation folder of its own (the
// framework's library and the stand-in core library beside it), which the
// library search finds as this module's folder.
#pragma once

#include <string>
#include <vector>

#include "road_baseline.h"
#include "road_minimal.h"

namespace Quellon::ZULDesktopSDK::Bench {

// The texts of the listeners and the one event every side sends.
extern const RoadBaselineFields kRoadFields;

// Sets the connector's answers (a session, in process, a host product id) and
// connects the plug-in, once per process. False, with the reason printed,
// when the plug-in did not register its objects.
[[nodiscard]] bool ConnectThePlugIn();

// One workdata event of the framework: the benchmark's, with its three pairs,
// or one given. Each thread delivers events of its own: the stand-in framework
// counts pair reads in it.
class FrameworkEvent {
public:
    FrameworkEvent();
    // A null name or value is given to the framework as null.
    struct Pair {
        const wchar_t* name;
        const wchar_t* value;
    };
    FrameworkEvent(const char* componentName, const std::vector<Pair>& pairs);
    ~FrameworkEvent();
    FrameworkEvent(const FrameworkEvent&) = delete;
    FrameworkEvent& operator=(const FrameworkEvent&) = delete;

    MorStandInEvent* Get() const { return event_; }

private:
    MorStandInEvent* event_;
};

// A listener made by the plug-in's factory after ConnectThePlugIn, released
// to it at the end. Any thread may deliver events to it.
class PlugInListener {
public:
    PlugInListener();
    ~PlugInListener();
    PlugInListener(const PlugInListener&) = delete;
    PlugInListener& operator=(const PlugInListener&) = delete;

    [[nodiscard]] bool Made() const { return listener_ != nullptr; }
    // OnWorkdataEvent, as the framework delivers an event; the code goes nowhere.
    void Deliver(const FrameworkEvent& event) const { MorStandInDeliverEvent(listener_, event.Get()); }

private:
    MorStandInListener* listener_ = nullptr;
};

// Which baseline a BaselineListener hands its events to.
enum class BaselineKind { kFair, kMinimal };

// A listener of the fair or the minimal baseline, with the fields of
// kRoadFields or others given (which must outlive it). Any thread may deliver
// events to it.
class BaselineListener {
public:
    explicit BaselineListener(BaselineKind kind = BaselineKind::kFair, const RoadBaselineFields* fields = &kRoadFields);
    ~BaselineListener();
    BaselineListener(const BaselineListener&) = delete;
    BaselineListener& operator=(const BaselineListener&) = delete;

    void Deliver(const FrameworkEvent& event) const { MorStandInDeliverEvent(listener_, event.Get()); }

private:
    alignas(16) unsigned char storage_[64];
    MorStandInListener* listener_;
};

// The direct baseline: the event's texts given ready (nothing read from the
// event, no conversion, no ordering), the request written with RapidJSON's
// writer, the same call, the answer parsed with RapidJSON; its code.
int SendDirectly();
// The request the direct baseline writes.
std::string WriteRequestDirectly();

// Everything the measurement needs, checked: the configuration start-up
// changes nothing here, the library comes from this installation, and with
// the library's journal on for one load the road (through listener), the fair
// baseline (through baseline), the direct baseline and the minimal one
// (through minimal) each send exactly the same request for event; on a few odd
// events (texts to escape, text beyond ASCII, repeated pair names, empty
// names and values, no pairs, many pairs, a listener out of process) the fair
// and the minimal baselines each send exactly what the road sends; each
// answer goes back to the library, and the baselines read code 0. Afterwards
// the library is loaded again without journal or script, and the baselines
// are bound to it. False, with the reason printed, otherwise.
[[nodiscard]] bool PrepareTheRoad(const PlugInListener& listener, const BaselineListener& baseline,
                                  const BaselineListener& minimal, const FrameworkEvent& event);

}  // namespace Quellon::ZULDesktopSDK::Bench
