#pragma once

#include "mor/mor_api.h"
#include "mor/name_value_pair_set.h"
#include "mor/utf8_string.h"

namespace MOR {

// One report of a translation component's work: the component's name and the
// event's attribute pairs.
class MOR_API WorkdataEvent {
public:
    explicit WorkdataEvent(const char* componentName);
    virtual ~WorkdataEvent();
    WorkdataEvent(const WorkdataEvent&) = delete;
    WorkdataEvent& operator=(const WorkdataEvent&) = delete;

    UTF8String ComponentName() const;
    // Replaces the content of pairs with this event's pairs, in their order.
    virtual void GetNameValuePairs(NameValuePairSetW& pairs);

    // Appends one attribute pair to the event (null value: "").
    void AddNameValuePair(const wchar_t* name, const wchar_t* value);

private:
    UTF8String componentName_;
    NameValuePairSetW pairs_;
};

}  // namespace MOR
