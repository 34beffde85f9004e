// The stand-in connector: each call is recorded and answered by the MinGW-built
// state (connector_state.cpp), which sees the texts' Value() only.
#include "mor/zul_connector.h"

#include "standin_state.h"
#include "mor/framework_standin.h"

namespace MOR {

namespace {

void MakeString(void* context, const char* text) { *static_cast<UTF8String*>(context) = UTF8String(text); }

UTF8String Query(MorStandInConnectorCallKind kind) {
    UTF8String answer;
    MorStateQuery(kind, &MakeString, &answer);
    return answer;
}

}  // namespace

ZULConnectionStatusEnum ZULConnector::Initialize(bool flag, const UTF8String& first, const UTF8String& second,
                                                 ITranslationEventListenerFactory* factory,
                                                 IZULSessionManager* sessionManager) {
    return static_cast<ZULConnectionStatusEnum>(
        MorStateInitialize(flag, first.Value(), second.Value(), factory, sessionManager));
}

void ZULConnector::UnInitialize() { MorStateUnInitialize(); }

UTF8String ZULConnector::HostZULSessionId() { return Query(MorStandInHostZULSessionId); }
UTF8String ZULConnector::HostProductId() { return Query(MorStandInHostProductId); }
UTF8String ZULConnector::ZULSessionIdForMOR() { return Query(MorStandInZULSessionIdForMOR); }
bool ZULConnector::IsInProcess() { return MorStateIsInProcess(); }

}  // namespace MOR
