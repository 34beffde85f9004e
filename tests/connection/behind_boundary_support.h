// Test support for the plug-in's work behind the framework boundary, natively
// and under Wine: the framework's side played by plain test data (texts in
// the narrow interface's form, an event reader that logs what it is asked),
// and senders that throw as an allocation failure would.
#pragma once

#include "commands/command_senders.h"
#include "connection/internal/framework_boundary.h"

#include <cstring>
#include <new>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace BehindBoundarySupport {

using Utf16 = std::basic_string<ZulUtf16Unit>;

// UTF-16 units of a literal (u"..." gives char16_t; on Windows the interface's unit is wchar_t).
inline Utf16 Units(const char16_t* text) {
    Utf16 units;
    for (; *text != u'\0'; ++text) units.push_back(static_cast<ZulUtf16Unit>(*text));
    return units;
}

// A text of the interface pointing into text (null for nullptr).
inline ZulText TextOf(const char* text) { return ZulText{text, text != nullptr ? std::strlen(text) : 0}; }

// The fields of a listener; the texts are copied and kept here.
class Listener {
public:
    Listener(bool inProcess, const char* sessionId, const char* componentId, const char* hostProductId = nullptr,
             const char* hostSessionId = nullptr)
        : sessionId_(Keep(sessionId)),
          componentId_(Keep(componentId)),
          hostProductId_(Keep(hostProductId)),
          hostSessionId_(Keep(hostSessionId)),
          fields_{inProcess, Text(sessionId_), Text(componentId_), Text(hostProductId_), Text(hostSessionId_)} {}
    Listener(const Listener&) = delete;
    Listener& operator=(const Listener&) = delete;

    const ZulListenerFields& Fields() const { return fields_; }

private:
    static std::optional<std::string> Keep(const char* text) {
        return text != nullptr ? std::optional<std::string>(text) : std::nullopt;
    }
    static ZulText Text(const std::optional<std::string>& text) {
        return text ? ZulText{text->c_str(), text->size()} : ZulText{nullptr, 0};
    }

    const std::optional<std::string> sessionId_;
    const std::optional<std::string> componentId_;
    const std::optional<std::string> hostProductId_;
    const std::optional<std::string> hostSessionId_;
    const ZulListenerFields fields_;
};

// One event as the framework's side would hand it over; it logs every
// question it is asked ("name", "count", "pair <index>") in order.
class Event {
public:
    explicit Event(std::optional<std::string> componentName) : componentName_(std::move(componentName)) {}

    // A pair; a null name stays null, a null value reaches the reader as a null text.
    Event& Pair(std::optional<Utf16> name, std::optional<Utf16> value) {
        pairs_.emplace_back(std::move(name), std::move(value));
        return *this;
    }
    // From the count-th question for the count on, the event holds one more pair.
    Event& GrowAfter(int countQuestions, std::optional<Utf16> name, std::optional<Utf16> value) {
        growAfter_ = countQuestions;
        late_ = {std::move(name), std::move(value)};
        return *this;
    }
    // pairAt answers false for this index.
    Event& RefuseIndex(size_t index) {
        refused_ = index;
        return *this;
    }

    ZulWorkdataEventReader Reader() { return ZulWorkdataEventReader{this, &ComponentName, &PairCount, &PairAt}; }
    const std::vector<std::string>& Questions() const { return questions_; }

private:
    using Entry = std::pair<std::optional<Utf16>, std::optional<Utf16>>;

    static Event& Of(void* context) { return *static_cast<Event*>(context); }
    static ZulUtf16Text Text(const std::optional<Utf16>& text) {
        return text ? ZulUtf16Text{text->c_str(), text->size()} : ZulUtf16Text{nullptr, 0};
    }

    static void ComponentName(void* context, ZulText* name) {
        Event& event = Of(context);
        event.questions_.push_back("name");
        *name = event.componentName_ ? ZulText{event.componentName_->c_str(), event.componentName_->size()}
                                     : ZulText{nullptr, 0};
    }
    static size_t PairCount(void* context) {
        Event& event = Of(context);
        event.questions_.push_back("count");
        if (++event.countQuestions_ == event.growAfter_) event.pairs_.push_back(event.late_);
        return event.pairs_.size();
    }
    static bool PairAt(void* context, size_t index, ZulUtf16Text* name, ZulUtf16Text* value) {
        Event& event = Of(context);
        event.questions_.push_back("pair " + std::to_string(index));
        if (index >= event.pairs_.size() || index == event.refused_) return false;
        *name = Text(event.pairs_[index].first);
        *value = Text(event.pairs_[index].second);
        return true;
    }

    std::optional<std::string> componentName_;
    std::vector<Entry> pairs_;
    std::vector<std::string> questions_;
    int countQuestions_ = 0;
    int growAfter_ = -1;
    Entry late_;
    size_t refused_ = static_cast<size_t>(-1);
};

// Senders whose every send throws std::bad_alloc, as an allocation failure on
// the road to the library would; they count the sends.
class ThrowingSenders final : public Quellon::ZULDesktopSDK::CommandSenders {
public:
    int LoadAndSend(Quellon::ZULDesktopSDK::SdkLibrary, const std::string&, Quellon::ZULDesktopSDK::JsonValue&,
                    Quellon::ZULDesktopSDK::JsonValue&) override {
        ++sends;
        throw std::bad_alloc();
    }
    bool HasMessageFunction(Quellon::ZULDesktopSDK::SdkLibrary) override { return false; }

    int sends = 0;
};

}  // namespace BehindBoundarySupport
