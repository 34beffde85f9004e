// The heap-held data of the stand-in's framework classes, in MinGW-built code:
// their blocks and the pair lists of NameValuePairSetW.
#include "standin_state.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct MorStatePairs {
    // A null name is kept as null; values are never null.
    std::vector<std::pair<std::optional<std::wstring>, std::wstring>> items;
};

extern "C" {

// operator new throws when there is no memory, which ends the process here:
// these functions are noexcept.
void* MorStateAllocate(size_t size) noexcept { return ::operator new(size); }
void MorStateRelease(void* block) noexcept { ::operator delete(block); }

MorStatePairs* MorStatePairsNew() noexcept { return new MorStatePairs; }
MorStatePairs* MorStatePairsCopy(const MorStatePairs* pairs) noexcept { return new MorStatePairs(*pairs); }
void MorStatePairsAssign(MorStatePairs* to, const MorStatePairs* from) noexcept {
    if (to != from) to->items = from->items;
}
void MorStatePairsFree(MorStatePairs* pairs) noexcept { delete pairs; }

size_t MorStatePairsSize(const MorStatePairs* pairs) noexcept { return pairs->items.size(); }

bool MorStatePairsAt(const MorStatePairs* pairs, size_t index, const wchar_t** name, const wchar_t** value) noexcept {
    if (index >= pairs->items.size()) {
        return false;
    }
    const auto& pair = pairs->items[index];
    *name = pair.first ? pair.first->c_str() : nullptr;
    *value = pair.second.c_str();
    return true;
}

void MorStatePairsAdd(MorStatePairs* pairs, const wchar_t* name, const wchar_t* value) noexcept {
    std::optional<std::wstring> kept;
    if (name != nullptr) kept.emplace(name);
    pairs->items.emplace_back(std::move(kept), value != nullptr ? value : L"");
}

void MorStatePairsClear(MorStatePairs* pairs) noexcept { pairs->items.clear(); }

}  // extern "C"
