#pragma once

#include "mor/mor_api.h"
#include "mor/utf8_string.h"
#include "mor/workdata_event.h"

namespace MOR {

// Implemented by plug-ins; the framework calls it from any of its threads.
class MOR_API ITranslationEventListener {
public:
    ITranslationEventListener();
    virtual ~ITranslationEventListener();

    // Which notifications the listener wants; the framework delivers all of them here.
    virtual int ListenerFlags() = 0;
    virtual void OnWorkdataEvent(WorkdataEvent* event) = 0;
    virtual void OnTranslationStarted(const UTF8String& jobId) = 0;
    virtual void OnTranslationFinished(const UTF8String& jobId, int result) = 0;
    virtual void OnComponentStarted(const UTF8String& componentName) = 0;
    virtual void OnComponentFinished(const UTF8String& componentName) = 0;
    // The framework's poll of the listener's state; 0 means idle.
    virtual int PendingWork() = 0;
    virtual void OnShutdown() = 0;

protected:
    ITranslationEventListener(const ITranslationEventListener&);
    ITranslationEventListener& operator=(const ITranslationEventListener&);
};

}  // namespace MOR
