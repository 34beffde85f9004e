#include "mor/name_value_pair_set.h"

#include <utility>
#include <vector>

namespace MOR {

struct NameValuePairSetW::Pairs {
    std::vector<std::pair<UTF16String, UTF16String>> items;
};

NameValuePairSetW::NameValuePairSetW() : pairs_(new Pairs) {}
NameValuePairSetW::NameValuePairSetW(const NameValuePairSetW& other) : pairs_(new Pairs(*other.pairs_)) {}

NameValuePairSetW& NameValuePairSetW::operator=(const NameValuePairSetW& other) {
    if (this != &other) {
        pairs_->items = other.pairs_->items;
    }
    return *this;
}

NameValuePairSetW::~NameValuePairSetW() { delete pairs_; }

std::size_t NameValuePairSetW::Size() const { return pairs_->items.size(); }

bool NameValuePairSetW::At(std::size_t index, UTF16String& name, UTF16String& value) const {
    if (index >= pairs_->items.size()) {
        return false;
    }
    name = pairs_->items[index].first;
    value = pairs_->items[index].second;
    return true;
}

void NameValuePairSetW::Add(const wchar_t* name, const wchar_t* value) {
    pairs_->items.emplace_back(UTF16String(name), UTF16String(value != nullptr ? value : L""));
}

void NameValuePairSetW::Clear() { pairs_->items.clear(); }

}  // namespace MOR
