#pragma once

#include "connection/internal/framework_boundary.h"
#include "mor/translation_event_listener.h"
#include "mor/utf8_string.h"
#include "mor/workdata_event.h"

namespace MOR {

// Turns every workdata event of one translation component into one analytics
// event ("TrackEvent") in the session the framework named when the listener
// was made; the work is done behind the boundary (workdata_event_tracking.h).
// Made by ZULEventListenerFactory, owned by the framework until it hands the
// listener back to ReleaseListener. Thread safety: the fields never change
// after construction and every event builds its own facets, so events may
// arrive on any number of threads at once.
class ZULWorkdataEventListener final : public ITranslationEventListener {
public:
    // What the connector reported when the listener was made, kept for its whole life.
    ZULWorkdataEventListener(bool inProcess, const UTF8String& sessionId, const UTF8String& componentId,
                             const UTF8String& hostProductId, const UTF8String& hostSessionId);
    ~ZULWorkdataEventListener() override;
    ZULWorkdataEventListener(const ZULWorkdataEventListener&) = delete;
    ZULWorkdataEventListener& operator=(const ZULWorkdataEventListener&) = delete;

    // Always 15.
    int ListenerFlags() override;
    // HandleWorkdataEvent for a non-null event; its code goes nowhere.
    void OnWorkdataEvent(WorkdataEvent* event) override;
    // The other notifications do nothing.
    void OnTranslationStarted(const UTF8String& jobId) override;
    void OnTranslationFinished(const UTF8String& jobId, int result) override;
    void OnComponentStarted(const UTF8String& componentName) override;
    void OnComponentFinished(const UTF8String& componentName) override;
    // Always 0: nothing is ever pending.
    int PendingWork() override;
    void OnShutdown() override;

    // −1, with nothing read, built or sent, for a null event or a listener
    // made without a session id or component id; −1 too when the event was
    // dropped because something behind the boundary failed; otherwise
    // TrackEvent's code. The event is only read.
    [[nodiscard]] int HandleWorkdataEvent(WorkdataEvent* event);

    // True when listener is a ZULWorkdataEventListener: the dynamic type test
    // of ReleaseListener, without RTTI (see the definition).
    static bool IsOwn(const ITranslationEventListener* listener);

private:
    const bool inProcess_;
    const UTF8String sessionId_;
    const UTF8String componentId_;
    const UTF8String hostProductId_;
    const UTF8String hostSessionId_;
    const int flags_ = 15;
    // The fields above as the work behind the boundary reads them.
    ZulListenerFields fields_;
};

}  // namespace MOR
