/*
 * Binds each Options member to a section and key of option.dat through one constant table, which
 * readBindingsFile and writeBindingsFile walk in its order. writeEncryptOption hands over a span
 * of the encrypt entry alone, so only that key is written.
 */
#include "core/settings/Options.h"

#include <algorithm>
#include <iterator>

namespace {

using B = IniBinding<Options>;

// Each of the 23 members of Options has exactly one entry here, and writeEncryptOption depends on
// finding encrypt.
const B kBindings[] = {
    {"chkViewPW", "Checked", &Options::viewPassword},
    {"updViewPW", "Position", &Options::viewPasswordMsec, 1, 32767},
    {"chkCopyPW", "Checked", &Options::copyPasswordOnShow},
    {"chkCopySound", "Checked", &Options::copySound},
    {"chkAutoPW", "Checked", &Options::autoPassword},
    {"chkLC", "Checked", &Options::lowerCase},
    {"chkUC", "Checked", &Options::upperCase},
    {"chkNumber", "Checked", &Options::digits},
    {"chkMark", "Checked", &Options::marks},
    {"updPWDigit", "Position", &Options::passwordLength, 0, 100},
    {"txtUseMark", "Text", &Options::markText},
    {"chkList1", "Checked", &Options::listLogin},
    {"chkList2", "Checked", &Options::listPassword},
    {"chkList3", "Checked", &Options::listWeb},
    {"chkList4", "Checked", &Options::listMail},
    {"chkList5", "Checked", &Options::listGenre},
    {"chkList6", "Checked", &Options::listRegistered},
    {"chkList7", "Checked", &Options::listUpdated},
    {"chkClipboardFree", "Checked", &Options::clearClipboardAtEnd},
    // Added later than the others: files written without them still read as before.
    {"chkViewPWEdit", "Checked", &Options::showPasswordWhenEditing},
    {"chkEncrypt", "Checked", &Options::encrypt},
    {"updClipboardClear", "Position", &Options::clipboardClearSeconds, 0, 3600},
    {"updIdleLock", "Position", &Options::idleLockMinutes, 0, 1440},
};

} // namespace

// A default Options puts every member at its factory value, and then the four kept ones are copied
// from this one. For example, passwordLength 16 with copySound true gives 16 and false.
Options Options::withFactoryValues() const {
    Options reset;
    reset.encrypt = encrypt;
    reset.clipboardClearSeconds = clipboardClearSeconds;
    reset.idleLockMinutes = idleLockMinutes;
    reset.passwordLength = passwordLength;
    return reset;
}

std::span<const IniBinding<Options>> optionBindings() {
    return kBindings;
}

// Options is taken by value, so the caller's values are what keys missing from the file keep.
Options readOptionsFile(const std::filesystem::path& file, Options options) {
    readBindingsFile(file, optionBindings(), options);
    return options;
}

void writeOptionsFile(const std::filesystem::path& file, const Options& options) {
    writeBindingsFile(file, optionBindings(), options);
}

void writeEncryptOption(const std::filesystem::path& file, bool encrypt) {
    // The search cannot reach the end, because encrypt has an entry, so the one-element span below
    // always points into the table.
    const auto binding = std::find_if(std::begin(kBindings), std::end(kBindings), [](const B& b) {
        return b.member == B::Member(&Options::encrypt);
    });
    Options options;
    options.encrypt = encrypt;
    writeBindingsFile(file, std::span(binding, 1), options);
}
