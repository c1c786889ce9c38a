#pragma once
// The host's error service. Raise throws a host-numbered error whose text belongs to the host;
// Forward passes on an error that a plug-in operation did not raise itself.
#include "platform/Error.h"

#include <QVariant>
#include <QVariantList>

namespace host {

// The host's error numbers, each named once here; Text gives their texts.
namespace HostErrors {
constexpr int32_t NotInitialized = int32_t(0x8004A229);        // an IPlugIn operation asked before Initialize
constexpr int32_t TemplateNotFound = int32_t(0x8004A22A);      // the template file does not exist
constexpr int32_t TemplateInvalid = int32_t(0x8004A22C);       // the template file is no template
constexpr int32_t TemplatesUnavailable = int32_t(0x8004A233);  // no template tests to give
constexpr int32_t KeyNotOpen = int32_t(0x8004A28E);            // a registry key cannot be opened
constexpr int32_t TemplateUnreadable = int32_t(0x8004A28F);    // any other failure reading the template file
constexpr int32_t HostNotice = int32_t(0x80048ACD);            // the host's notice, passed over while templates load
constexpr int32_t WrongElement = int32_t(0x8004A3C2);          // unexpected element or plug-in name while loading
constexpr int32_t ElementNotCreated = int32_t(0x8004A3C3);     // a document makes no element while saving
constexpr int32_t MissingID = int32_t(0x8004A3C4);             // an element without "ID"
constexpr int32_t ResultLoadFailed = int32_t(0x8004A3EB);      // a result's element is not "ResultItem"
constexpr int32_t ResultSaveFailed = int32_t(0x8004A3EC);      // a result (or one of its measurements) cannot be saved
constexpr int32_t MeasurementLoadFailed = int32_t(0x8004A3FF); // a measurement's element or key is wrong
constexpr int32_t MeasurementNotCreated = int32_t(0x8004A400); // a document makes no measurement element
constexpr int32_t NotExpectedResult = int32_t(0x8004A4EE);     // a limits element is not "ExpectedResult"
constexpr int32_t RegistryReadFailed = int32_t(0x8004A68B);    // a registry value cannot be read (also a broken store)
constexpr int32_t RegistryWriteFailed = int32_t(0x8004A68D);   // a registry value cannot be written
constexpr int32_t RegistryNoValue = int32_t(0x8004A68E);       // a registry value does not exist
}  // namespace HostErrors

// Host errors of loading and keeping test elements.
namespace ElementErrors {
constexpr int32_t LoadFailed = int32_t(0x8004A2C0);        // a stored element names an unknown class or test ID
constexpr int32_t InvalidChild = int32_t(0x8004A2C1);      // a stored child where the element holds none
constexpr int32_t NoPlugIn = int32_t(0x8004A2C2);          // no plug-in makes elements of that plug-in ID
constexpr int32_t CannotAdd = int32_t(0x8004A2C3);         // an element cannot be added to this container
constexpr int32_t UnexpectedElement = int32_t(0x8004A2C8); // an element name other than "TestElement"
constexpr int32_t SaveFailed = int32_t(0x8004A2CD);        // the element cannot be written
constexpr int32_t NotContained = int32_t(0x8004A2F1);      // the element is not in this container
constexpr int32_t AlreadyContained = int32_t(0x8004A2F2);  // the element is already in this container
}  // namespace ElementErrors

// Host errors of the standards, beside the platform's own (platform::errors).
namespace StandardErrors {
constexpr int32_t InvalidElement = int32_t(0x8004A4F0);  // a standards element that cannot be read
}  // namespace StandardErrors

namespace HostErrors {

// Raises number with source. kind is the host's classification of the failure (1 passed on,
// 2, 3, 4 as the raising operation says); it travels in the error's help context.
// args fill the placeholders of the host's text for the number.
[[noreturn]] void Raise(const QString& moduleKey, int32_t number, const QString& source, int32_t kind,
                        const QVariantList& args = {});

// Raise, with what the error is about or why it was raised added to the host's text:
// "The test element cannot be loaded: it has no TestID."
[[noreturn]] void RaiseAbout(const QString& moduleKey, int32_t number, const QString& source, int32_t kind, const QString& detail);

// Raises error again with source as the place that passed it on; number and text are kept.
[[noreturn]] void Forward(const platform::Error& error, const QString& source);

// Raises a host-numbered error again as Raise does, with its number and source and the kind
// given; its text stays as it is (the host's text with what was added to it, such as the element
// it is about), or is the host's text when it has none.
[[noreturn]] void RaiseAgain(const platform::Error& error, int32_t kind);

// The host's text for one of its numbers, with args filled in; empty for an unknown number.
QString Text(int32_t number, const QVariantList& args = {});

}  // namespace HostErrors
}  // namespace host
