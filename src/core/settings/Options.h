#pragma once

#include "core/generator/PasswordGenerator.h"
#include "core/ini/IniBindings.h"

#include <array>
#include <filesystem>
#include <span>
#include <string>

// The user's options, kept in data/option.dat. Every member starts at its factory value.
struct Options {
    // Shift+Enter shows the password in the main window for viewPasswordMsec.
    bool viewPassword = true;
    int viewPasswordMsec = 500;
    // The editing dialogs show passwords (else as asterisks).
    bool showPasswordWhenEditing = true;
    // The vault is sealed (encrypted). What a file says here is only a memory of the last run:
    // whether the vault is sealed belongs to the vault.
    bool encrypt = false;
    // Seconds after a copy until the clipboard is cleared, minutes without input until the
    // main window locks; 0: never.
    int clipboardClearSeconds = 0;
    int idleLockMinutes = 0;

    // A shown entry's password is copied at once; a copy plays a sound; the clipboard is
    // emptied when the program ends.
    bool copyPasswordOnShow = false;
    bool copySound = false;
    bool clearClipboardAtEnd = true;

    // A new entry gets a generated password; what the generator draws from.
    bool autoPassword = false;
    bool lowerCase = true, upperCase = true, digits = true, marks = false;
    int passwordLength = 8;           // 0: 8 to 12, a new length for every password
    std::string markText = "!#$%\\@"; // CP932

    // The table editor's columns after the title: login name, password, web address, mail
    // address, genre, registered, updated.
    bool listLogin = true, listPassword = true, listWeb = true, listMail = true, listGenre = true,
         listRegistered = true, listUpdated = true;

    std::array<bool, 7> listColumns() const {
        return {listLogin, listPassword, listWeb, listMail, listGenre, listRegistered, listUpdated};
    }
    GeneratorSettings generatorSettings() const {
        return {lowerCase, upperCase, digits, marks, markText, passwordLength};
    }
    // The options dialog's "Default": the factory values, except those a reset should not
    // quietly lower or that are not a matter of taste (the encryption, the clipboard clearing,
    // the idle lock, the password length).
    Options withFactoryValues() const;

    bool operator==(const Options&) const = default;
};

// The option.dat keys, in the order they are written (the order of the file as it always was,
// so the same choices write the same bytes).
std::span<const IniBinding<Options>> optionBindings();

// FileError when the file cannot be read; a missing file leaves the factory values, and a key
// the file lacks keeps its value.
Options readOptionsFile(const std::filesystem::path& file, Options options = {});
// FileError when the file cannot be read or written; it is then as it was.
void writeOptionsFile(const std::filesystem::path& file, const Options& options);
// Writes the encryption option alone, keeping what else the file holds (a missing file gets
// that one key); FileError as writeOptionsFile.
void writeEncryptOption(const std::filesystem::path& file, bool encrypt);
