# A deployment lays out the plug-in DLL, the SDK client's headers, and the
# stand-ins apart from them (they are never shipped beside a real host).
include(GNUInstallDirs)
