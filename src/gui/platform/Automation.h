#pragma once

#include <QString>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <variant>
#include <vector>

// Late-bound automation: objects that answer method calls, property reads and property
// writes by member name, reached by a program name ("Excel.Application"). The program's
// implementation is an in-program spreadsheet (SheetAutomation); tests record the calls.

class AutomationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The automation server could not be started at all (it is not there).
class AutomationStartError : public AutomationError {
public:
    using AutomationError::AutomationError;
};

// The automation server has no private place for the files it writes, so it does not start:
// nothing is written anywhere else. The text says why, for the user (UTF-8, Japanese).
class AutomationPlaceError : public AutomationError {
public:
    using AutomationError::AutomationError;
};

// The spreadsheet made its workbook but could not show it: no program opened the file it
// was written to, which stays at `file`.
class AutomationShowError : public AutomationError {
public:
    AutomationShowError(const std::string& what, std::filesystem::path file)
        : AutomationError(what), file_(std::move(file)) {}
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
};

class AutoObject;
using AutoRef = std::shared_ptr<AutoObject>;

// Nothing, a flag, a 32-bit number, a text or an object.
struct AutoValue : std::variant<std::monostate, bool, int, QString, AutoRef> {
    using variant::variant;
    AutoValue(const char* text) : variant(QString::fromUtf8(text)) {}
    // The object, the number or the text; AutomationError when it is something else.
    AutoRef object() const;
    int number() const;
    QString text() const;
};

class AutoObject {
public:
    virtual ~AutoObject() = default;
    // A method call or a property read, with its arguments (Cells(1, 1), WorkBooks(2)).
    virtual AutoValue invoke(const QString& member, const std::vector<AutoValue>& args = {}) = 0;
    virtual void put(const QString& member, const AutoValue& value) = 0;
};

class Automation {
public:
    virtual ~Automation() = default;
    // The running instance; AutomationError when there is none.
    virtual AutoRef GetActiveOleObject(const QString& progId) = 0;
    // A new instance; AutomationStartError when the server cannot be started.
    virtual AutoRef CreateOleObject(const QString& progId) = 0;
};
