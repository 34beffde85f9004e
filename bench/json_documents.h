// The JSON texts the JSON model is measured on, made the same way every run:
// three large documents (one mostly numbers, one mostly objects, one mostly
// texts) and the SDK's small answers. Each is written as the model writes it
// back, apart from indentation: members in key byte order, no repeated key,
// no empty array, integers below 2^53 and no integral number written as a
// fraction, so that RapidJSON writing its own document of the text and the
// model writing its value give the same bytes.
#pragma once

#include <string>
#include <vector>

#include "json/json_value.h"

namespace Quellon::ZULDesktopSDK::Bench {

// A document with a name for the figure lines.
struct JsonDocument {
    const char* name;
    std::string text;
};

// Polygons of coordinate pairs, each number with fifteen decimals: about 2 MiB.
std::string NumbersDocument();
// A catalogue of events and performances, objects of a few members each,
// keyed by identifiers and nested in arrays: about 1.6 MiB.
std::string ObjectsDocument();
// Messages of a social network with their authors: mostly texts, some beyond
// ASCII and some with escapes: about 600 KiB.
std::string StringsDocument();

// The three large documents, each made once.
const std::vector<JsonDocument>& LargeDocuments();

// The payload of one tracked event as TrackEvent sends it (587 bytes of text).
JsonValue TrackedEventPayload();

// Answers of the SDK's libraries to the commands the plug-in and the client
// send: a bare return code, a session id, a version, a few results.
const std::vector<std::string>& SmallAnswers();

}  // namespace Quellon::ZULDesktopSDK::Bench
