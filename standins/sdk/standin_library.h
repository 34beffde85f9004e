/* The SDK library this stand-in stands for. */
#pragma once

/* Its name as the build gives it (ZUL_SDK_LIBRARY): ZulSDKCore, ZulSDKUI or
 * BeaconCore. Defined in zul_sdk_standin.c, the one file built per library. */
extern const char kStandInLibraryName[];
