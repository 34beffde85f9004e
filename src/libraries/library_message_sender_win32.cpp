#include "base/windows_first.h"

#include "libraries/library_message_sender.h"

#include "json/text_conversion.h"
#include "libraries/entry_point_lookup.h"
#include "libraries/export_suffix.h"
#include "libraries/library_modules.h"
#include "libraries/process_termination.h"

#include <utility>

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

void LibraryMessageSender::Unload() {
    if (ProcessFunction() == nullptr) {
        return;
    }
    // No new command may start once "Finalize" is on its way.
    ClearMessageFunctions();
    const bool wasLoaded = std::exchange(loaded_, false);
    const FinalizeFunction finalize = std::exchange(finalize_, nullptr);
    initialize_ = nullptr;
    initializeEx_ = nullptr;
    if (wasLoaded && module_) {
        if (finalize != nullptr) {
            static_cast<void>(finalize());  // its result has no meaning
        }
        static_cast<void>(ReleaseModule(module_));  // nothing is left to do when Windows refuses
    }
    module_.reset();
    loadedFolder_.clear();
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

bool LibraryMessageSender::BindLibrary(UniqueModule module) {
    // Into locals first: the message functions become visible to other
    // threads only once the initialisation has returned and accepted.
    const HMODULE handle = module.get();
    const auto initialize = LookUpEntryPoint<InitializeFunction>(handle, initializeName_);
    const auto initializeEx = LookUpEntryPoint<InitializeExFunction>(handle, initializeExName_);
    const auto finalize = LookUpEntryPoint<FinalizeFunction>(handle, finalizeName_);
    const auto free = LookUpEntryPoint<FreeMessageFunction>(handle, freeName_);
    const auto process = LookUpEntryPoint<ProcessMessageFunction>(handle, processName_);
    const ExportedEntryPoints exports{initialize != nullptr, initializeEx != nullptr, finalize != nullptr,
                                      process != nullptr, free != nullptr};
    initialize_ = initialize;
    initializeEx_ = initializeEx;
    finalize_ = finalize;
    loaded_ = true;

    const Initialisation initialisation = InitialisationOf(exports);
    switch (initialisation) {
        case Initialisation::InitializeEx:
            status_.store(initializeEx(initializeExArgument_.c_str()), std::memory_order_release);
            break;
        case Initialisation::Initialize:
            status_.store(initialize(), std::memory_order_release);
            break;
        case Initialisation::None:
            break;
    }

    if (!GivesMessageFunction(exports)) {
        // Counts as not loaded, so no Unload would ever reach it: released
        // now, before the walk tries its next copy, and finalised first when
        // it was initialised, as every library is before it goes.
        initialize_ = nullptr;
        initializeEx_ = nullptr;
        finalize_ = nullptr;
        if (initialisation != Initialisation::None && finalize != nullptr) {
            static_cast<void>(finalize());  // its result has no meaning
        }
        static_cast<void>(ReleaseModule(module));  // nothing is left to do when Windows refuses
        return false;
    }
    if (status_.load(std::memory_order_relaxed) == kInitializationRefused) {
        loaded_ = false;
        initialize_ = nullptr;
        initializeEx_ = nullptr;
        finalize_ = nullptr;
        if (finalize != nullptr) {
            static_cast<void>(finalize());  // its result has no meaning
        }
        static_cast<void>(ReleaseModule(module));  // nothing is left to do when Windows refuses
        return true;
    }
    module_ = std::move(module);
    PublishMessageFunctions(process, free);
    return true;
}

}  // namespace Quellon::ZULDesktopSDK
