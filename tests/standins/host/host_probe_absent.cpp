// A library that the host tests leave out of the host's folder.
extern "C" __declspec(dllexport) int HostProbeAbsentValue() { return 7; }
