#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/text_conversion.h"
#include "libraries/internal/export_suffix.h"
#include "libraries/process_termination.h"

namespace Quellon::ZULDesktopSDK {

LibraryMessageSender::LibraryMessageSender(const char* libraryFile, const char* suffix, const char* binFolder)
    : MessageSender(nullptr, nullptr),
      initializeName_(kInitializeName),
      initializeExName_(kInitializeExName),
      finalizeName_(kFinalizeName),
      processName_(kProcessMessageName),
      freeName_(kFreeMessageName),
      libraryFile_(Utf8CStrToWide(libraryFile)),
      sdkBinFolder_(Utf8CStrToWide(binFolder)) {
    std::string derivedSuffix;
    if (suffix == nullptr && libraryFile != nullptr) {
        derivedSuffix = ExportSuffixFromFile(libraryFile_);
        suffix = derivedSuffix.c_str();
    }
    if (suffix != nullptr) {
        for (std::string* name : {&initializeName_, &initializeExName_, &finalizeName_, &processName_, &freeName_}) {
            *name = SuffixedName(name->c_str(), suffix);
        }
    }
}

LibraryMessageSender::~LibraryMessageSender() {
    if (ProcessIsTerminating()) {
        // The library's own DLL_PROCESS_DETACH has run: neither "Finalize" nor
        // FreeLibrary may reach it, and the process takes the module with it.
        ClearMessageFunctions();
        static_cast<void>(module_.release());  // left to the ending process on purpose
        return;
    }
    Unload();
}

int LibraryMessageSender::LoadAndSend(const std::string& command, JsonValue& request, JsonValue& answer) {
    const int loaded = EnsureLoaded();
    if (loaded != 0) {
        return loaded;
    }
    return SendMessage(command, request, answer);
}

int LibraryMessageSender::LoadAndSendForCode(const std::string& command, JsonValue& request) {
    const int loaded = EnsureLoaded();
    if (loaded != 0) {
        return loaded;
    }
    return SendMessageForCode(command, request);
}

int LibraryMessageSender::EnsureLoaded() {
    if (ProcessFunction() != nullptr) {
        return 0;
    }
    std::int32_t status = status_.load(std::memory_order_acquire);
    if (IsBlockingStatus(status)) {
        return status;
    }
    RecursiveLock::Guard guard(&lock_);
    status = status_.load(std::memory_order_acquire);
    if (!guard.Acquired()) {
        // Never load without the lock: two threads could load and initialise
        // the library twice.
        return status != 0 ? status : kLibraryNotLoaded;
    }
    if (IsBlockingStatus(status)) {
        return status;
    }
    if (ProcessFunction() == nullptr && !SearchAndLoad()) {
        status = status_.load(std::memory_order_acquire);
        return status != 0 ? status : kLibraryNotLoaded;
    }
    return 0;
}

bool LibraryMessageSender::IsLoadBlocked() const { return IsBlockingStatus(Status()); }

EntryPointNames LibraryMessageSender::Names() const {
    return EntryPointNames{initializeName_, initializeExName_, finalizeName_, processName_, freeName_};
}

SenderState LibraryMessageSender::State() const {
    if (ProcessFunction() != nullptr) {
        return SenderState::Loaded;
    }
    return IsLoadBlocked() ? SenderState::Blocked : SenderState::Idle;
}

std::int32_t LibraryMessageSender::Status() const { return status_.load(std::memory_order_acquire); }

void LibraryMessageSender::SetSdkBinFolder(const std::wstring& folder) { sdkBinFolder_ = folder; }

void LibraryMessageSender::SetSdkDataFolder(const std::wstring& folder) { sdkDataFolder_ = folder; }

}  // namespace Quellon::ZULDesktopSDK
