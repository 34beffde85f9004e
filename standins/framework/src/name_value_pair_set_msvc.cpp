#include "mor/name_value_pair_set.h"

#include "standin_state.h"

namespace MOR {

// The set's Pairs is the state's pair list, which only MinGW-built code opens.

NameValuePairSetW::NameValuePairSetW() : pairs_(reinterpret_cast<Pairs*>(MorStatePairsNew())) {}
NameValuePairSetW::NameValuePairSetW(const NameValuePairSetW& other)
    : pairs_(reinterpret_cast<Pairs*>(MorStatePairsCopy(reinterpret_cast<const MorStatePairs*>(other.pairs_)))) {}

NameValuePairSetW& NameValuePairSetW::operator=(const NameValuePairSetW& other) {
    MorStatePairsAssign(reinterpret_cast<MorStatePairs*>(pairs_), reinterpret_cast<const MorStatePairs*>(other.pairs_));
    return *this;
}

NameValuePairSetW::~NameValuePairSetW() { MorStatePairsFree(reinterpret_cast<MorStatePairs*>(pairs_)); }

size_t NameValuePairSetW::Size() const { return MorStatePairsSize(reinterpret_cast<const MorStatePairs*>(pairs_)); }

bool NameValuePairSetW::At(size_t index, UTF16String& name, UTF16String& value) const {
    const wchar_t* nameText = nullptr;
    const wchar_t* valueText = nullptr;
    if (!MorStatePairsAt(reinterpret_cast<const MorStatePairs*>(pairs_), index, &nameText, &valueText)) {
        return false;
    }
    name = UTF16String(nameText);
    value = UTF16String(valueText);
    return true;
}

void NameValuePairSetW::Add(const wchar_t* name, const wchar_t* value) {
    MorStatePairsAdd(reinterpret_cast<MorStatePairs*>(pairs_), name, value);
}

void NameValuePairSetW::Clear() { MorStatePairsClear(reinterpret_cast<MorStatePairs*>(pairs_)); }

}  // namespace MOR
