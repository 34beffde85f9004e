// A whole diagnosis made in scratch folders that stand for the SDK's folders,
// the plug-in's and the host's, for the tests of the report and the JSON (one
// data folder, whatever the write probe answers):
//   slp.json     the host's folder -> "sdk" (exact)
//   core         5.3.2.0 in sdk-bin\sdk (chosen, 51) and in the plug-in's folder
//                (1); a newer 5.3.4.0 in sdk-bin signed by the expected signer,
//                so it is loaded first
//   UI           no copy
//   beacon       5.3.2.0 in the host's folder
//   environment  shipped in the plug-in's folder, no mirror yet
//   plug-in      the probe plug-in as ZULConnection.dll, which loads
#pragma once

#include "base/windows_first.h"

#include "diagnosis.h"
#include "json/json_text.h"
#include "json/json_value.h"
#include "json/text_conversion.h"
#include "support/platform_files.h"
#include "support/scratch_folder.h"
#include "support/standin_copies.h"

#include <gtest/gtest.h>

#include <string>

namespace DoctorTestSupport {

class ScratchDiagnosis {
public:
    ScratchDiagnosis() {
        using namespace Quellon::ZULDesktopSDK;
        using namespace TestSupport;
        MakeFolders(plugin);
        MakeFolders(host);
        folders_.sdkBinFolder = bin;
        folders_.beaconBinFolder = scratch_ / L"beacon-bin";
        folders_.roamingAppData = scratch_ / L"roaming";
        folders_.candidate = data;
        folders_.writeProbeFolder = scratch_.Path();
        folders_.writeAccessHint = true;
        folders_.dataFolders.push_back(Doctor::DataFolderChoice{Doctor::WriteProbeCase::Either, data});
        MakeFolders(data);
        MakeFolders(other);
        JsonValue slp;
        Member(Member(Member(slp, "ProductLibraryPath"), WideToUtf8(host).c_str()), "ZUL") = JsonValue::FromText("sdk");
        EXPECT_TRUE(WriteFileBytes(data + L"\\slp.json", ToJsonText(slp)));
        chosenCore = PlaceStandIn(bin + L"\\sdk", L"5.3.2.0");
        pluginCore = PlaceStandIn(plugin, L"5.3.2.0");
        binCore = PlaceSignedCopy(bin, L"expected", L"5.3.4.0");
        hostBeacon = PlaceStandIn(host, L"5.3.2.0", L"full", L"BeaconCore");
        shippedEnvironment = plugin + L"\\zuldesktopsdk.env";
        EXPECT_TRUE(WriteFileBytes(shippedEnvironment, "env=1\n"));

        // The probe plug-in, which exports the plug-in's entry points and imports system DLLs alone.
        const std::wstring pluginFile =
            CopyInto(TestProgramFolder() + L"\\doctor_probe_plugin.dll", plugin, L"ZULConnection.dll");
        const Doctor::DoctorSubject subject = Doctor::MakeSubject(pluginFile, host + L"\\host.exe");
        diagnosis.subject = subject;
        diagnosis.plugin = Doctor::DiagnosePlugin(subject.pluginFile, subject.pluginFolder, subject.hostFolder);
        diagnosis.folders = folders_;
        diagnosis.outcomes.push_back(Doctor::DiagnoseOutcome(subject, folders_, folders_.dataFolders.front()));
    }

private:
    TestSupport::ScratchFolder scratch_;
    Quellon::ZULDesktopSDK::Doctor::SdkFolders folders_;

public:
    const std::wstring plugin = scratch_ / L"plugin";
    const std::wstring host = scratch_ / L"host";
    const std::wstring bin = scratch_ / L"sdk-bin";
    const std::wstring data = scratch_ / L"sdk-data";
    const std::wstring other = scratch_ / L"other-data";  // exists, without slp.json
    std::wstring chosenCore;
    std::wstring pluginCore;
    std::wstring binCore;
    std::wstring hostBeacon;
    std::wstring shippedEnvironment;
    Quellon::ZULDesktopSDK::Doctor::Diagnosis diagnosis;
};

}  // namespace DoctorTestSupport
