// The interfaces' constructors and destructors live in the framework library,
// so their vtables are emitted here once.
#include "mor/translation_event_listener.h"
#include "mor/translation_event_listener_factory.h"
#include "mor/zul_session_manager_interface.h"

namespace MOR {

ITranslationEventListener::ITranslationEventListener() = default;
ITranslationEventListener::~ITranslationEventListener() = default;
ITranslationEventListener::ITranslationEventListener(const ITranslationEventListener&) = default;
ITranslationEventListener& ITranslationEventListener::operator=(const ITranslationEventListener&) = default;

ITranslationEventListenerFactory::ITranslationEventListenerFactory() = default;
ITranslationEventListenerFactory::~ITranslationEventListenerFactory() = default;
ITranslationEventListenerFactory::ITranslationEventListenerFactory(const ITranslationEventListenerFactory&) = default;
ITranslationEventListenerFactory& ITranslationEventListenerFactory::operator=(
    const ITranslationEventListenerFactory&) = default;

IZULSessionManager::IZULSessionManager() = default;
IZULSessionManager::~IZULSessionManager() = default;
IZULSessionManager::IZULSessionManager(const IZULSessionManager&) = default;
IZULSessionManager& IZULSessionManager::operator=(const IZULSessionManager&) = default;

}  // namespace MOR
