/*
 * Passes a command to a library through two function pointers and turns its answer into a code.
 * SendMessage goes through Exchange and the virtual SendText, which copies the answer for parsing;
 * SendMessageForCode goes straight to CallLibrary and picks out the code while the library's text
 * is still alive. The pointers are shared atomics, so CallLibrary loads them in an order that
 * matches how they are published.
 */
#include "libraries/message_sender.h"

#include "json/json_text.h"
#include "libraries/return_codes.h"

#include <algorithm>
#include <cstdint>

namespace Quellon::ZULDesktopSDK {

namespace {
constexpr const char* kReturnCodeMember = "_returnCode";
}  // namespace

MessageSender::MessageSender(ProcessMessageFunction process, FreeMessageFunction free) noexcept
    : process_(process), free_(free) {}

// Only forgets the functions; a derived class that owns a library has already run its own
// destructor by now.
MessageSender::~MessageSender() { ClearMessageFunctions(); }

bool MessageSender::Exchange(const std::string& command, const JsonValue& request, std::string& answerText) {
    const std::string requestText = request.IsNull() ? std::string() : ToJsonText(request);
    if (!SendText(command, requestText, answerText)) {
        return false;
    }
    // The answer is read where it is, as far as its first NUL.
    answerText.resize(std::min(answerText.find('\0'), answerText.size()));
    return true;
}

int MessageSender::SendMessage(const std::string& command, JsonValue& request, JsonValue& answer) {
    std::string answerText;
    if (!Exchange(command, request, answerText)) {
        return kNoMessageFunction;
    }
    // An unparsable answer leaves a Null node, an empty one a null handle;
    // both lack "_returnCode", which is all that is asked of the answer here.
    answer = JsonValue();
    if (!answerText.empty()) {
        static_cast<void>(ParseJsonText(answerText, answer));
    }
    if (!HasMember(answer, kReturnCodeMember)) {
        return kNoUsableAnswer;
    }
    return AsInt(FindMember(answer, kReturnCodeMember));
}

int MessageSender::SendMessageForCode(const std::string& command, JsonValue& request) {
    const JsonText requestText(request);
    bool found = false;
    std::int32_t code = 0;
    // A null request goes out as the empty text, as in Exchange, so both ways of sending give the
    // library the same input.
    const bool called = CallLibrary(command.c_str(), request.IsNull() ? "" : requestText.CStr(),
                                    [&](const char* answer) { found = ReadMemberAsInt(answer, kReturnCodeMember, code); });
    if (!called) {
        return kNoMessageFunction;
    }
    // A separate flag is needed because 0 is a possible code: a member holding 0 returns 0, a
    // missing one returns kNoUsableAnswer.
    return found ? code : kNoUsableAnswer;
}

// This template can be defined here because its callers are in this file; a caller elsewhere would
// need the definition in the header.
template <typename Read>
bool MessageSender::CallLibrary(const char* command, const char* requestText, Read&& read) {
    // Loaded once into a local, so the null check and the call use the same pointer even if
    // another thread clears it in between.
    const ProcessMessageFunction process = ProcessFunction();
    if (process == nullptr) {
        return false;
    }
    // Read after the process function: published before it, so never older.
    const FreeMessageFunction free = free_.load(std::memory_order_acquire);
    const char* answer = process(command, requestText);
    // The answer goes back to the library even when reading it throws.
    struct Release {
        FreeMessageFunction free;
        const char* answer;
        ~Release() {
            if (free != nullptr) {
                free(answer);
            }
        }
    } release{free, answer};
    // read also runs for a null answer and has to cope with it.
    read(answer);
    return true;
}

bool MessageSender::SendText(const std::string& command, const std::string& requestText, std::string& answerText) {
    // Emptied first, so that a missing process function and a null answer both leave no old text
    // behind.
    answerText.clear();
    return CallLibrary(command.c_str(), requestText.c_str(), [&](const char* answer) {
        // Assigning a null pointer to a std::string is undefined, so a null answer is skipped.
        if (answer != nullptr) {
            answerText.assign(answer);
        }
    });
}

ProcessMessageFunction MessageSender::ProcessFunction() const noexcept {
    return process_.load(std::memory_order_acquire);
}

void MessageSender::PublishMessageFunctions(ProcessMessageFunction process, FreeMessageFunction free) noexcept {
    free_.store(free, std::memory_order_release);
    process_.store(process, std::memory_order_release);
}

void MessageSender::ClearMessageFunctions() noexcept {
    process_.store(nullptr, std::memory_order_release);
    free_.store(nullptr, std::memory_order_release);
}

}  // namespace Quellon::ZULDesktopSDK
