// A DLL that imports host_probe_absent.dll, so that it cannot load where that
// library is missing.
extern "C" __declspec(dllimport) int HostProbeAbsentValue();

extern "C" __declspec(dllexport) int HostProbeNeedsAbsent() { return HostProbeAbsentValue(); }
