// The work behind ZULWorkdataEventListener: one workdata event becomes one
// analytics event, a core facet of type and scope "C" with a component facet
// that names the component and carries the event's attributes, sent with
// "TrackEvent" in the listener's session. Portable, over any CommandSenders
// (the registry's in the plug-in). No state: events may arrive on any number
// of threads at once, for one listener or several.
#pragma once

#include "commands/command_senders.h"
#include "connection/internal/framework_boundary.h"

namespace ZulPlugin {

// −1 with nothing read, built or sent for a null event, or for a listener
// without a session id or component id. Otherwise the event is read (its
// component name, then its pairs, the count asked again after every pair) and
// sent, and the result is the code of "TrackEvent"; −1 as well when anything
// thrown inside (an allocation failure) dropped the event.
[[nodiscard]] int TrackWorkdataEvent(Quellon::ZULDesktopSDK::CommandSenders& senders,
                                     const ZulListenerFields& listener, const ZulWorkdataEventReader* event) noexcept;

}  // namespace ZulPlugin
