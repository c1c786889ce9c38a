#pragma once
// The platform's error: what a failed call carries to its caller. Raised as a C++ exception.
#include <QString>
#include <cstdint>
#include <exception>
#include <string>

namespace platform {

// The fields of an error, in the order a copy keeps them.
struct ErrorInfo {
    int32_t number = 0;
    QString source;
    QString description;
    QString helpFile;
    int32_t helpContext = 0;
    int32_t lastDllError = 0;
};

class Error : public std::exception {
public:
    Error(int32_t number, QString source, QString description);
    explicit Error(ErrorInfo info);

    int32_t number() const { return m_info.number; }
    const QString& source() const { return m_info.source; }
    const QString& description() const { return m_info.description; }
    const QString& helpFile() const { return m_info.helpFile; }
    int32_t helpContext() const { return m_info.helpContext; }
    int32_t lastDllError() const { return m_info.lastDllError; }
    const ErrorInfo& info() const { return m_info; }

    const char* what() const noexcept override { return m_what.c_str(); }

private:
    ErrorInfo m_info;
    std::string m_what;
};

[[noreturn]] void raise(int32_t number, const QString& source, const QString& description);
[[noreturn]] void raise(const ErrorInfo& info);

// Error numbers of the platform layer itself (object-error range, above the system's own).
namespace errors {
constexpr int32_t ObjectErrorBase = int32_t(0x80040000);
constexpr int32_t RegistryCorrupt = int32_t(0x8004F001);           // the registry file cannot be read
constexpr int32_t RegistryWrite = int32_t(0x8004F002);             // the registry file cannot be written
constexpr int32_t XmlMalformed = int32_t(0x8004F010);              // an XML text or file is not well formed
constexpr int32_t XmlFileRead = int32_t(0x8004F011);               // an XML file cannot be opened
constexpr int32_t XmlFileWrite = int32_t(0x8004F012);              // an XML file cannot be written
constexpr int32_t XmlInvalidNode = int32_t(0x8004F013);            // an operation on a missing or foreign node
constexpr int32_t LoopDeadlock = int32_t(0x8004F020);              // a virtual-time wait with nothing left to happen
// The platform's own errors; in brackets each one's number within 0x800A0000.
constexpr int32_t InvalidProcedureCall = int32_t(0x800A0005);      // "Invalid procedure call or argument" (5)
constexpr int32_t Overflow = int32_t(0x800A0006);                  // "Overflow" (6)
constexpr int32_t SubscriptOutOfRange = int32_t(0x800A0009);       // "Subscript out of range" (9)
constexpr int32_t TypeMismatch = int32_t(0x800A000D);              // "Type mismatch" (13)
constexpr int32_t FileNotFound = int32_t(0x800A0035);              // "File not found" (53)
constexpr int32_t FileAccess = int32_t(0x800A004B);                // "Path/File access error" (75)
constexpr int32_t ObjectRequired = int32_t(0x800A01A8);            // "Object required" (424)
constexpr int32_t DuplicateKey = int32_t(0x800A01C9);              // "This key is already associated with an element of this collection" (457)
constexpr int32_t NoSuchControl = int32_t(0x800A0154);             // "Control array element doesn't exist" (340)
constexpr int32_t ElementNotFound = int32_t(0x800A8B11);           // the list and tree controls' "Element not found" (35601)
}  // namespace errors

// Runs one step whose failure the caller passes over ("errors are ignored and the next step
// runs"). Only our error type is swallowed. Returns whether the step succeeded.
template <class F>
bool ignoreErrors(F&& step)
{
    try {
        step();
        return true;
    } catch (const Error&) {
        return false;
    }
}

// "0x8004A462" for messages and test output.
QString hexNumber(int32_t number);

}  // namespace platform
