#include "storage/internal/text_case.h"

#include <clocale>
#include <cwctype>

namespace Quellon::ZULDesktopSDK {

namespace {

// The plain C locale folds only A-Z, and the global locale is the host's to set,
// so case folding uses a private C.UTF-8 character class for the whole process.
class Utf8CharacterClass {
public:
    Utf8CharacterClass() : locale_(newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr))) {}
    ~Utf8CharacterClass() {
        if (locale_ != static_cast<locale_t>(nullptr)) {
            freelocale(locale_);
        }
    }
    Utf8CharacterClass(const Utf8CharacterClass&) = delete;
    Utf8CharacterClass& operator=(const Utf8CharacterClass&) = delete;

    wint_t Lower(wint_t c) const {
        return locale_ != static_cast<locale_t>(nullptr) ? towlower_l(c, locale_) : towlower(c);
    }

private:
    locale_t locale_;
};

const Utf8CharacterClass& CharacterClass() {
    static const Utf8CharacterClass characterClass;
    return characterClass;
}

}  // namespace

int CompareNoCase(const wchar_t* a, const wchar_t* b) {
    const Utf8CharacterClass& characterClass = CharacterClass();
    for (;; ++a, ++b) {
        const wint_t left = characterClass.Lower(static_cast<wint_t>(*a));
        const wint_t right = characterClass.Lower(static_cast<wint_t>(*b));
        if (left != right) {
            return left < right ? -1 : 1;
        }
        if (left == 0) {
            return 0;
        }
    }
}

}  // namespace Quellon::ZULDesktopSDK
