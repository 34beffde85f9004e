// The baselines' listener as the framework sees it, compiled for the Microsoft
// C++ ABI like the plug-in's framework side (cmake/ZulMsvcAbi.cmake): it reads
// the event with the framework's calls and hands the texts to a baseline's
// work, the fair one's (road_baseline.h) or the minimal one's (road_minimal.h).
#include "mor/name_value_pair_set.h"
#include "mor/translation_event_listener.h"
#include "mor/utf16_string.h"
#include "mor/utf8_string.h"
#include "mor/workdata_event.h"
#include "road_baseline.h"

namespace {

struct InPlace {};

}  // namespace

// A construction in storage the caller holds; the constructor cannot throw
// here, so no matching delete is needed.
inline void* operator new(size_t, void* where, InPlace) noexcept { return where; }

namespace {

class BaselineListener final : public MOR::ITranslationEventListener {
public:
    BaselineListener(const RoadBaselineFields* fields, RoadBaselineWork work) : fields_(fields), work_(work) {}

    int ListenerFlags() override { return 15; }

    void OnWorkdataEvent(MOR::WorkdataEvent* event) override {
        if (event == nullptr) {
            return;
        }
        const MOR::UTF8String componentName = event->ComponentName();
        Pairs pairs;
        event->GetNameValuePairs(pairs.set);
        const RoadBaselinePairs reader{&pairs, &Count, &At};
        static_cast<void>(work_(fields_, componentName.Value(), &reader));  // the framework learns nothing
    }

    void OnTranslationStarted(const MOR::UTF8String&) override {}
    void OnTranslationFinished(const MOR::UTF8String&, int) override {}
    void OnComponentStarted(const MOR::UTF8String&) override {}
    void OnComponentFinished(const MOR::UTF8String&) override {}
    int PendingWork() override { return 0; }
    void OnShutdown() override {}

private:
    struct Pairs {
        MOR::NameValuePairSetW set;
        MOR::UTF16String name;
        MOR::UTF16String value;
    };

    static size_t Count(void* context) { return static_cast<Pairs*>(context)->set.Size(); }

    static bool At(void* context, size_t index, const wchar_t** name, const wchar_t** value) {
        Pairs& pairs = *static_cast<Pairs*>(context);
        if (!pairs.set.At(index, pairs.name, pairs.value)) {
            return false;
        }
        *name = pairs.name.Value();
        *value = pairs.value.Value();
        return true;
    }

    const RoadBaselineFields* fields_;
    RoadBaselineWork work_;
};

}  // namespace

extern "C" {

size_t RoadBaselineListenerSize(void) noexcept { return sizeof(BaselineListener); }

MorStandInListener* RoadBaselineListenerMake(void* storage, const RoadBaselineFields* fields,
                                             RoadBaselineWork work) noexcept {
    MOR::ITranslationEventListener* listener = new (storage, InPlace{}) BaselineListener(fields, work);
    return reinterpret_cast<MorStandInListener*>(listener);
}

void RoadBaselineListenerDestroy(MorStandInListener* listener) noexcept {
    reinterpret_cast<MOR::ITranslationEventListener*>(listener)->~ITranslationEventListener();
}

}  // extern "C"
