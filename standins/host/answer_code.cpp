#include "answer_code.h"

#include "json/json_value.h"
#include "libraries/message_sender.h"

namespace MOR::Host {

namespace {

// The answer the stand-in process function hands out: the sender calls it on
// the calling thread, within ReturnCodeOfAnswer.
thread_local const char* t_answer = nullptr;

const char* AnswerOnce(const char*, const char*) { return t_answer; }
void KeepAnswer(const char*) {}  // the answer belongs to the caller

}  // namespace

int ReturnCodeOfAnswer(const Text& answer) {
    t_answer = answer.CStr();
    Quellon::ZULDesktopSDK::MessageSender sender(&AnswerOnce, &KeepAnswer);
    Quellon::ZULDesktopSDK::JsonValue request;
    Quellon::ZULDesktopSDK::JsonValue parsed;
    const int code = sender.SendMessage(std::string(), request, parsed);
    t_answer = nullptr;
    return code;
}

}  // namespace MOR::Host
