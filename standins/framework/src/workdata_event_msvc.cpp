#include "mor/workdata_event.h"

namespace MOR {

WorkdataEvent::WorkdataEvent(const char* componentName) : componentName_(componentName) {}
WorkdataEvent::~WorkdataEvent() = default;

UTF8String WorkdataEvent::ComponentName() const { return componentName_; }

void WorkdataEvent::GetNameValuePairs(NameValuePairSetW& pairs) { pairs = pairs_; }

void WorkdataEvent::AddNameValuePair(const wchar_t* name, const wchar_t* value) { pairs_.Add(name, value); }

}  // namespace MOR
