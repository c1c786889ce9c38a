#pragma once
// The host's XML object model: documents, elements, attributes and text children, written in the
// order they were made and read back with whitespace-only text kept.
//
// Typed values and statuses are child elements of their own:
//   <Value Type="1" VarType="4">12.5</Value>     Type: the caller's value-type code;
//                                                VarType: the Variant's type (0 Empty, 2 Integer,
//                                                3 Long, 4 Single, 5 Double, 8 String, 11 Boolean)
//   <Status>2</Status>                           the status as a decimal number
// Numbers are written locale-independently with "." and the shortest text that reads back to the
// same number; a text is written as it stands, blanks included, a carriage return as "&#13;" so
// that a reader keeps it. Reading is strict, because a stored reading must not change without a
// word: a text that is no number of its type raises platform::errors::TypeMismatch, a number
// that does not fit it platform::errors::Overflow (blanks around a number are allowed and a
// fraction of a whole-number type rounds half to even); the value and its type are then left as
// they were. A missing "Type" reads as 0, a missing "VarType" as a text.
#include "host/HostInterfaces.h"

#include <QStringList>

namespace host {

class IXmlElements;
using XmlElementsPtr = std::shared_ptr<IXmlElements>;

class IXmlElement : public virtual IUnknown {
public:
    virtual QString Name() const = 0;
    virtual void SetName(const QString& name) = 0;
    // The attribute's text; empty when it is missing (HasAttribute tells the two apart).
    virtual QString GetAttribute(const QString& name) const = 0;
    virtual bool HasAttribute(const QString& name) const = 0;
    // Writes the value's text (HostUtils::ToText); a new attribute goes after the existing ones.
    virtual void SetAttribute(const QString& name, const QVariant& value) = 0;
    // Removes the attribute; a missing one is no error.
    virtual void RemoveAttribute(const QString& name) = 0;
    virtual QStringList AttributeNames() const = 0;
    virtual XmlElementsPtr ChildElements() const = 0;
    // The first child element of that name (case-sensitive), or null.
    virtual XmlElementPtr FindChild(const QString& name) const = 0;
    // Moves child under this element (a child of another document is copied).
    virtual void AppendChild(const XmlElementPtr& child) = 0;
    // Whether the element has child elements.
    virtual bool HasChildren() const = 0;
    virtual QString Text() const = 0;
    virtual void SetText(const QString& text) = 0;
    // Appends a child element holding text and returns it; null when the document makes no
    // element of that name.
    virtual XmlElementPtr AddTextElement(const QString& name, const QString& text) = 0;
    virtual XmlDocumentPtr Document() const = 0;
};

class IXmlElements : public virtual IUnknown {
public:
    virtual int32_t Count() const = 0;
    // Position from 0; null outside the range.
    virtual XmlElementPtr Item(int32_t index) const = 0;
};

class IXmlDocument : public virtual IUnknown {
public:
    // A new element of this document, not yet placed anywhere; null when the document cannot
    // make it.
    virtual XmlElementPtr CreateElement(const QString& name) = 0;
    // The document element, or null for an empty document.
    virtual XmlElementPtr RootElement() const = 0;
    // Makes element (of this document or copied from another) the document element; the element
    // that was the root is detached. Placing the root again changes nothing; an element inside
    // the root is moved out of it first.
    virtual void SetRootElement(const XmlElementPtr& element) = 0;
    // The whole document as text.
    virtual QString Xml() const = 0;
};

class IXmlFile : public virtual IXmlDocument {
public:
    // Replaces the document by the file's. A missing file raises platform::errors::FileNotFound,
    // an unreadable one FileAccess, a malformed one XmlMalformed (with line and column).
    virtual void Load(const QString& path) = 0;
    // Parses text; a malformed text raises platform::errors::XmlMalformed.
    virtual void LoadXml(const QString& text) = 0;
    // Writes the document; a failure raises platform::errors::XmlFileWrite.
    virtual void Save(const QString& path) const = 0;
};

namespace HostXml {

std::shared_ptr<IXmlFile> CreateDocument();
// A document that creates no element of the names given (CreateElement and AddTextElement give
// null), as a host that cannot make them: the savers' failure paths are tried with it.
std::shared_ptr<IXmlFile> CreateRefusingDocument(const QStringList& refusedNames);

// Both writers give null when the document makes no element.
XmlElementPtr WriteValue(const XmlDocumentPtr& document, const QVariant& value, int32_t valueType);
void ReadValue(const XmlElementPtr& element, QVariant& value, int32_t& valueType);
XmlElementPtr WriteStatus(const XmlDocumentPtr& document, int32_t status, const QString& text);
// text receives the status text written beside the number (empty when none was written). The
// number must be a whole number, as for a value.
void ReadStatus(const XmlElementPtr& element, int32_t& status, QString& text);

}  // namespace HostXml

}  // namespace host
