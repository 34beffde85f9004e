// Export macro of the framework API library mor_api-i.dll.
#pragma once

#ifdef MOR_API_BUILDING
#define MOR_API __declspec(dllexport)
#else
#define MOR_API __declspec(dllimport)
#endif
