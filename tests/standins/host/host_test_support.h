// What the host's tests share: host services that reach nothing, steps made
// from JSON, and SDK arrivals made from journal lines.
#pragma once

#include "base/windows_first.h"

#include "object_names.h"
#include "plugin_library.h"
#include "sdk_journal.h"
#include "step.h"

#include <rapidjson/document.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace HostTestSupport {

// Host services for a step that runs no steps, loads nothing and reads no
// journal: what a check or a record needs of a host.
class QuietHost final : public MOR::Host::HostServices {
public:
    MOR::Host::PluginLibrary& Plugin() override { return plugin_; }
    MOR::Host::SdkJournal& Journal() override { return journal_; }
    int RunSteps(const rapidjson::Value&, MOR::Host::Scope&, rapidjson::Value&, MOR::Host::Allocator&, bool,
                 int) override {
        return 0;
    }
    MorStandInListener* AdoptForeignListener() override { return nullptr; }
    MOR::Host::ObjectNames& Names() override { return names_; }
    void CollectSdkArrivals(MOR::Host::Step&) override {}

private:
    MOR::Host::PluginLibrary plugin_{L"Z:\\nowhere\\ZULConnection.dll"};
    MOR::Host::SdkJournal journal_{L"Z:\\nowhere"};
    MOR::Host::ObjectNames names_;
};

// A step of the given definition (a JSON object's text) at the top level of a scenario.
class StepUnderTest {
public:
    explicit StepUnderTest(const std::string& definition, bool detail = true) {
        definition_.Parse(definition.c_str(), definition.size());
        EXPECT_FALSE(definition_.HasParseError()) << definition;
        step_ = std::make_unique<MOR::Host::Step>(definition_, scope_, definition_.GetAllocator(), host_, detail, 0);
    }
    MOR::Host::Step& operator*() { return *step_; }
    MOR::Host::Step* operator->() { return step_.get(); }

private:
    rapidjson::Document definition_;
    MOR::Host::Scope scope_;
    QuietHost host_;
    std::unique_ptr<MOR::Host::Step> step_;
};

// Journal lines (JSON objects) as the host reads them.
inline std::vector<MOR::Host::SdkArrival> Arrivals(const std::vector<std::string>& lines) {
    std::vector<MOR::Host::SdkArrival> arrivals;
    for (const std::string& line : lines) {
        MOR::Host::SdkArrival arrival;
        arrival.record.Parse(line.c_str(), line.size());
        EXPECT_TRUE(!arrival.record.HasParseError() && arrival.record.IsObject()) << line;
        arrivals.push_back(std::move(arrival));
    }
    return arrivals;
}

}  // namespace HostTestSupport
