// The object through which every command reaches an SDK library: it holds
// the library's message functions and passes one JSON command through them.
#pragma once

#ifdef _WIN32
// winuser.h maps SendMessage to SendMessageW; with windows.h included first
// and the macro undone, the sender's operation has its own name in every file
// that sees this header, whatever it includes later.
#include "base/windows_first.h"
#undef SendMessage
#endif

#include "json/json_value.h"
#include "libraries/entry_points.h"

#include <atomic>
#include <string>

namespace Quellon::ZULDesktopSDK {

// A sender over two message functions. Thread safety: any number of threads
// may send at once; sending takes no lock, and calls into the process
// function are not serialised. The functions are published with release
// ordering and read with acquire ordering, so a thread that sees a function
// also sees everything its publisher did before publishing it.
class MessageSender {
public:
    // A sender over functions the caller supplies (either may be null); no library.
    MessageSender(ProcessMessageFunction process, FreeMessageFunction free) noexcept;

    // The virtual operations are declared in their slot order: SendMessage,
    // SendText, the destructor; derived classes add theirs after these.

    // One command exchange: the request as JSON text (the empty text for a
    // null request), sent with SendText, the answer parsed into answer (a Null
    // node for text that does not parse, null for an empty answer). Returns 8
    // when there is no process function (answer untouched), 2 when the answer
    // has no "_returnCode", else that member as a 32-bit integer. request and
    // answer may be the same handle: the request text is taken first.
    [[nodiscard]] virtual int SendMessage(const std::string& command, JsonValue& request, JsonValue& answer);

    // The raw exchange: answerText becomes the process function's answer up
    // to its first NUL ("" for a null answer), which is then handed to the
    // free function (null included). False, with answerText empty, when there
    // is no process function.
    [[nodiscard]] virtual bool SendText(const std::string& command, const std::string& requestText,
                                        std::string& answerText);

    // SendMessage for a caller that asks the answer nothing but its code: the
    // same request text to the process function, the answer to the free
    // function, and the same code, the answer read for its "_returnCode"
    // alone (ReadMemberAsInt) where the library returned it, before it is
    // freed, instead of copied and parsed into a value that is thrown away.
    // Neither text takes a heap block for a request of up to a kilobyte.
    [[nodiscard]] int SendMessageForCode(const std::string& command, JsonValue& request);

    virtual ~MessageSender();

    MessageSender(const MessageSender&) = delete;
    MessageSender& operator=(const MessageSender&) = delete;

protected:
    // The process function now, read with acquire ordering; null when none.
    [[nodiscard]] ProcessMessageFunction ProcessFunction() const noexcept;

    // Makes both functions visible to every sending thread: the free function
    // first, then the process function with release ordering.
    void PublishMessageFunctions(ProcessMessageFunction process, FreeMessageFunction free) noexcept;

    // Clears both; the process function first, so that no new send starts.
    void ClearMessageFunctions() noexcept;

private:
    // The request as JSON text (the empty text for a null request) through
    // SendText, and the answer up to its first NUL; false when there is no
    // process function.
    [[nodiscard]] bool Exchange(const std::string& command, const JsonValue& request, std::string& answerText);

    // The raw exchange of SendText: the process function called with both
    // texts, its answer (null included) handed to read while the library still
    // holds it, then to the free function, also when read throws. False, with
    // nothing called, when there is no process function.
    template <typename Read>
    [[nodiscard]] bool CallLibrary(const char* command, const char* requestText, Read&& read);

    std::atomic<ProcessMessageFunction> process_;
    std::atomic<FreeMessageFunction> free_;
};

}  // namespace Quellon::ZULDesktopSDK
