/*
 * Builds, parses and writes XML trees with pugixml, and stores typed values and statuses as
 * elements of such a tree. A DocImpl owns the nodes, while an Element is a light handle: a node
 * plus a shared pointer that keeps its document alive. Elements without a place hang below an
 * extra element, m_limbo, which stays last in the document and is kept out of RootElement and Xml.
 * Writing turns a QVariant into text with ToText; reading goes back through valueOf, which checks
 * the text against the stored VarType before the caller's variables change.
 */
#include "host/HostXml.h"

#include "host/HostUtils.h"
#include "platform/Error.h"
#include "platform/FileWrite.h"

#include <QFile>
#include <cfloat>
#include <cmath>
#include <pugixml.hpp>
#include <sstream>

namespace host {

namespace {

const QString kSource = QStringLiteral("HostXml");

// Keeps whitespace-only text of an element that has nothing else (a description of one blank).
constexpr unsigned kParseFlags = pugi::parse_default | pugi::parse_ws_pcdata_single;

std::string utf8(const QString& s)
{
    return s.toStdString();
}

QString fromUtf8(const char* s)
{
    return QString::fromUtf8(s);
}

class DocImpl;

// A handle, not the node itself: two Elements may stand for the same node, so compare node() and
// not the pointers. Names and values cross into pugixml as UTF-8, and a pointer from a temporary
// utf8() string is good only until the end of its statement.
class Element final : public IXmlElement {
public:
    Element(std::shared_ptr<DocImpl> doc, pugi::xml_node node) : m_doc(std::move(doc)), m_node(node) {}

    QString Name() const override { return fromUtf8(m_node.name()); }
    void SetName(const QString& name) override { m_node.set_name(utf8(name).c_str()); }
    QString GetAttribute(const QString& name) const override { return fromUtf8(m_node.attribute(utf8(name).c_str()).value()); }
    bool HasAttribute(const QString& name) const override { return bool(m_node.attribute(utf8(name).c_str())); }
    void SetAttribute(const QString& name, const QVariant& value) override;
    void RemoveAttribute(const QString& name) override;
    QStringList AttributeNames() const override;
    XmlElementsPtr ChildElements() const override;
    XmlElementPtr FindChild(const QString& name) const override;
    void AppendChild(const XmlElementPtr& child) override;
    bool HasChildren() const override { return bool(m_node.find_child([](pugi::xml_node n) { return n.type() == pugi::node_element; })); }
    // Reads the first text or CDATA child only; SetText therefore leaves at most one.
    QString Text() const override { return fromUtf8(m_node.text().get()); }
    void SetText(const QString& text) override;
    XmlElementPtr AddTextElement(const QString& name, const QString& text) override;
    XmlDocumentPtr Document() const override;

    const std::shared_ptr<DocImpl>& doc() const { return m_doc; }
    pugi::xml_node node() const { return m_node; }
    // Points the handle at a node of another document, after AppendChild or SetRootElement has
    // copied its element there. The caller's element then means the placed copy, and the source
    // node stays where it was.
    void rebind(std::shared_ptr<DocImpl> doc, pugi::xml_node node)
    {
        m_doc = std::move(doc);
        m_node = node;
    }

private:
    std::shared_ptr<DocImpl> m_doc;
    pugi::xml_node m_node;
};

// A snapshot: ChildElements gathers the handles once, so children added or moved later do not
// change the count or the positions.
class Elements final : public IXmlElements {
public:
    explicit Elements(std::vector<XmlElementPtr> items) : m_items(std::move(items)) {}
    int32_t Count() const override { return int32_t(m_items.size()); }
    XmlElementPtr Item(int32_t index) const override
    {
        if (index < 0 || index >= Count())
            return nullptr;
        return m_items[std::size_t(index)];
    }

private:
    std::vector<XmlElementPtr> m_items;
};

class DocImpl final : public IXmlFile, public std::enable_shared_from_this<DocImpl> {
public:
    // reset() may run here because it makes no handles; wrap() could not, since shared_from_this
    // needs a shared pointer that already owns the document.
    explicit DocImpl(QStringList refused = {}) : m_refused(std::move(refused)) { reset(); }

    XmlElementPtr CreateElement(const QString& name) override
    {
        if (!creates(name))
            return nullptr;
        // A pugixml node lives only inside a tree, so a new element starts below the limbo until
        // AppendChild or SetRootElement moves it out.
        pugi::xml_node n = m_limbo.append_child(utf8(name).c_str());
        return wrap(n);
    }

    // Asked by CreateElement and AddTextElement before they add a node, so a refused name leaves
    // the tree unchanged. The comparison is case-sensitive.
    bool creates(const QString& name) const { return !m_refused.contains(name); }

    XmlElementPtr RootElement() const override
    {
        pugi::xml_node root = m_doc.document_element();
        // document_element() gives the first element at the top level. The limbo is the last one,
        // so meeting it here means that the document has no root.
        if (!root || root == m_limbo)
            return nullptr;
        return const_cast<DocImpl*>(this)->wrap(root);
    }

    void SetRootElement(const XmlElementPtr& element) override
    {
        // The cast gives null both for a null pointer and for an element of some other
        // implementation; either one raises.
        auto* e = dynamic_cast<Element*>(element.get());
        if (!e)
            platform::raise(platform::errors::XmlInvalidNode, kSource, QStringLiteral("No element to place as the document element."));
        pugi::xml_node old = m_doc.document_element();
        if (old == m_limbo)
            old = pugi::xml_node();
        if (e->doc().get() == this && e->node() == old)
            return;
        // The limbo of detached elements stays the last child; the root goes before it. The new
        // root leaves its place first (it may lie inside the old root); the old root then joins
        // the detached elements, so that elements still held from it stay valid.
        pugi::xml_node placed = e->doc().get() == this ? m_doc.insert_move_before(e->node(), m_limbo)
                                                       : m_doc.insert_copy_before(e->node(), m_limbo);
        // After a move the node is the same one; after a copy this turns the caller's handle to
        // the copy.
        e->rebind(shared_from_this(), placed);
        if (old)
            m_limbo.append_move(old);
    }

    QString Xml() const override
    {
        std::ostringstream out;
        // The root is copied into a document of its own so that the limbo and its detached
        // elements stay out of the text.
        pugi::xml_document copy;
        if (pugi::xml_node root = m_doc.document_element(); root && root != m_limbo)
            copy.append_copy(root);
        copy.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
        // A reader turns a bare CR into a line feed; as a character reference it survives.
        // Attribute values are escaped already, so a CR here stands in a text.
        std::string text = out.str();
        std::string escaped;
        escaped.reserve(text.size());
        // Going byte by byte is enough: in UTF-8 the byte of a CR is not part of any longer
        // character. The text "a\rb" leaves here as "a&#13;b".
        for (char c : text) {
            if (c == '\r')
                escaped += "&#13;";
            else
                escaped += c;
        }
        return QString::fromStdString(escaped);
    }

    void Load(const QString& path) override
    {
        QFile f(path);
        if (!f.exists())
            platform::raise(platform::errors::FileNotFound, kSource, QStringLiteral("File not found: %1").arg(path));
        if (!f.open(QIODevice::ReadOnly))
            platform::raise(platform::errors::FileAccess, kSource, QStringLiteral("Path/File access error: %1 (%2)").arg(path, f.errorString()));
        parse(f.readAll(), path);
    }

    void LoadXml(const QString& text) override { parse(text.toUtf8(), QStringLiteral("text")); }

    void Save(const QString& path) const override
    {
        // replaceFile answers with the reason of a failure; an empty text means that the file was
        // written.
        const QString why = platform::replaceFile(path, Xml().toUtf8());
        if (!why.isEmpty())
            platform::raise(platform::errors::XmlFileWrite, kSource, QStringLiteral("The file %1 cannot be written: %2").arg(path, why));
    }

    XmlElementPtr wrap(pugi::xml_node n) { return std::make_shared<Element>(shared_from_this(), n); }
    
private:
    // Frees the whole tree and sets up an empty one with its limbo. Elements taken from the
    // document before a load refer to the old nodes, so take them anew afterwards.
    void reset()
    {
        m_doc.reset();
        m_limbo = m_doc.append_child(pugi::node_element);
        m_limbo.set_name("_detached_");
    }

    void parse(const QByteArray& bytes, const QString& where)
    {
        // Parsing goes into a separate document, so malformed input raises while the present tree
        // is still whole. Only then is the tree replaced, and of the parsed one just the document
        // element is taken over.
        pugi::xml_document parsed;
        // The encoding is fixed to UTF-8, so one named in the file's XML declaration has no
        // effect.
        const pugi::xml_parse_result r = parsed.load_buffer(bytes.constData(), std::size_t(bytes.size()), kParseFlags, pugi::encoding_utf8);
        if (!r || !parsed.document_element()) {
            // Report the place as line and column, as an editor shows it.
            int line = 1, column = 1;
            for (qsizetype i = 0; i < std::min<qsizetype>(r.offset, bytes.size()); ++i) {
                if (bytes[i] == '\n') {
                    ++line;
                    column = 1;
                } else {
                    ++column;
                }
            }
            const QString why = r ? QStringLiteral("no document element") : QString::fromUtf8(r.description());
            platform::raise(platform::errors::XmlMalformed, kSource,
                            QStringLiteral("The XML of %1 is not well formed: %2 at line %3, column %4.").arg(where, why).arg(line).arg(column));
        }
        reset();
        // Inserted before the limbo, which must stay the last element for RootElement to find the
        // root.
        m_doc.insert_copy_before(parsed.document_element(), m_limbo);
    }

    pugi::xml_document m_doc;
    pugi::xml_node m_limbo;
    QStringList m_refused;
};

void Element::SetAttribute(const QString& name, const QVariant& value)
{
    // Kept in a variable because both the search and the append use its characters.
    const std::string n = utf8(name);
    pugi::xml_attribute a = m_node.attribute(n.c_str());
    if (!a)
        a = m_node.append_attribute(n.c_str());
    a.set_value(utf8(HostUtils::ToText(value)).c_str());
}

void Element::RemoveAttribute(const QString& name)
{
    m_node.remove_attribute(utf8(name).c_str());
}

QStringList Element::AttributeNames() const
{
    QStringList out;
    for (pugi::xml_attribute a : m_node.attributes())
        out << fromUtf8(a.name());
    return out;
}

XmlElementsPtr Element::ChildElements() const
{
    std::vector<XmlElementPtr> items;
    for (pugi::xml_node c : m_node.children())
        if (c.type() == pugi::node_element)
            items.push_back(m_doc->wrap(c));
    return std::make_shared<Elements>(std::move(items));
}

XmlElementPtr Element::FindChild(const QString& name) const
{
    pugi::xml_node c = m_node.child(utf8(name).c_str());
    return c ? m_doc->wrap(c) : nullptr;
}

void Element::AppendChild(const XmlElementPtr& child)
{
    auto* e = dynamic_cast<Element*>(child.get());
    if (!e)
        platform::raise(platform::errors::XmlInvalidNode, kSource, QStringLiteral("No element to append to \"%1\".").arg(Name()));
    // Within one document the node itself moves, so other handles to it stay valid. A copy from
    // another document cannot form a loop, so only this branch looks for one.
    if (e->doc() == m_doc) {
        // An ancestor cannot become its own descendant.
        for (pugi::xml_node p = m_node; p; p = p.parent())
            if (p == e->node())
                platform::raise(platform::errors::XmlInvalidNode, kSource, QStringLiteral("An element cannot be appended below itself."));
        m_node.append_move(e->node());
    } else {
        e->rebind(m_doc, m_node.append_copy(e->node()));
    }
}

void Element::SetText(const QString& text)
{
    // Replace every text child by one.
    for (pugi::xml_node c = m_node.first_child(); c;) {
        // Fetched before the removal, which takes c and its links away.
        pugi::xml_node next = c.next_sibling();
        if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata)
            m_node.remove_child(c);
        c = next;
    }
    // The text goes before the child elements. An empty text gets no node, and Text() reads that
    // as empty again.
    if (!text.isEmpty())
        m_node.prepend_child(pugi::node_pcdata).set_value(utf8(text).c_str());
}

XmlElementPtr Element::AddTextElement(const QString& name, const QString& text)
{
    if (!m_doc->creates(name))
        return nullptr;
    pugi::xml_node c = m_node.append_child(utf8(name).c_str());
    if (!text.isEmpty())
        c.append_child(pugi::node_pcdata).set_value(utf8(text).c_str());
    return m_doc->wrap(c);
}

XmlDocumentPtr Element::Document() const
{
    return m_doc;
}

// The codes of a value's "VarType" attribute: which type the stored text reads back as.
enum VarType { vtEmpty = 0, vtNull = 1, vtInteger = 2, vtLong = 3, vtSingle = 4, vtDouble = 5, vtString = 8, vtBoolean = 11, vtByte = 17 };

// The code fixes what ReadValue gives back: a 16-bit short is vtInteger and a 32-bit int is
// vtLong. Types without a code are stored as texts, so a qlonglong 7 is written as "7" with code 8
// and comes back as a text, not a number.
int varTypeOf(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::UnknownType: return vtEmpty;
    case QMetaType::Nullptr: return vtNull;
    case QMetaType::Short: return vtInteger;
    case QMetaType::Int: return vtLong;
    case QMetaType::Float: return vtSingle;
    case QMetaType::Double: return vtDouble;
    case QMetaType::Bool: return vtBoolean;
    case QMetaType::UChar: return vtByte;
    default: return vtString;
    }
}

// Being noreturn, this can end a branch of valueOf that has no value to return; overflow works the
// same way.
[[noreturn]] void mismatch(const QString& what, const QString& text)
{
    platform::raise(platform::errors::TypeMismatch, kSource, QStringLiteral("Type mismatch: %1 \"%2\" is not valid.").arg(what, text));
}

[[noreturn]] void overflow(const QString& what, const QString& text)
{
    platform::raise(platform::errors::Overflow, kSource, QStringLiteral("Overflow: %1 \"%2\" does not fit its type.").arg(what, text));
}

// A stored number: blanks around it are allowed, anything else that is no number is not.
double numberIn(const QString& text, const QString& what)
{
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok) {
        // A number too large for a double fails with infinity as its result, so "1e999" is an
        // overflow, while "abc" fails with 0 and is a mismatch.
        if (std::isinf(d))
            overflow(what, text);
        mismatch(what, text);
    }
    return d;
}

// A whole number within [low, high]; a fraction rounds half to even.
int32_t wholeIn(const QString& text, const QString& what, double low, double high)
{
    const double d = numberIn(text, what);
    // Rounding comes before the range check, in the default mode of half to even: 2.5 gives 2 and
    // 3.5 gives 4. For a Byte, "255.4" is accepted as 255, but "255.5" becomes 256 and overflows.
    const double r = std::nearbyint(d);
    // Written as a negated test so that a NaN, for which both comparisons are false, raises as
    // well. The cast below needs this, because converting a double outside the range of int32_t is
    // undefined.
    if (!(r >= low && r <= high))
        overflow(what, text);
    return int32_t(r);
}

int32_t longIn(const QString& text, const QString& what)
{
    return wholeIn(text, what, -2147483648.0, 2147483647.0);
}

// Turns stored text into a QVariant of exactly the type that varType names, or raises; the
// explicit template arguments keep short, int, float and uchar from being widened.
QVariant valueOf(int varType, const QString& text)
{
    const QString what = QStringLiteral("the value");
    switch (varType) {
    case vtEmpty:
    case vtNull:
        // ToText writes nothing for these two, so here even a blank is a mismatch.
        if (!text.isEmpty())
            mismatch(what, text);
        return varType == vtEmpty ? QVariant() : QVariant::fromValue(nullptr);
    case vtInteger: return QVariant::fromValue<short>(short(wholeIn(text, what, -32768.0, 32767.0)));
    case vtLong: return QVariant::fromValue<int>(longIn(text, what));
    case vtSingle: {
        const double d = numberIn(text, what);
        // Checked as a double, before narrowing: "1e39" is finite but above FLT_MAX and overflows.
        // An infinity passes, so the "inf" written for an infinite float can be read again.
        if (std::isfinite(d) && std::fabs(d) > double(FLT_MAX))
            overflow(what, text);
        return QVariant::fromValue<float>(float(d));
    }
    case vtDouble: return QVariant::fromValue<double>(numberIn(text, what));
    case vtBoolean:
        if (text.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            return QVariant(true);
        if (text.trimmed().compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            return QVariant(false);
        mismatch(what, text);
    case vtByte: return QVariant::fromValue<uchar>(uchar(wholeIn(text, what, 0.0, 255.0)));
    // Not trimmed, unlike the numbers and Booleans: blanks belong to a text.
    case vtString: return text;
    default: mismatch(QStringLiteral("the value type"), QString::number(varType));
    }
}

}  // namespace

namespace HostXml {

std::shared_ptr<IXmlFile> CreateDocument()
{
    return std::make_shared<DocImpl>();
}

std::shared_ptr<IXmlFile> CreateRefusingDocument(const QStringList& refusedNames)
{
    return std::make_shared<DocImpl>(refusedNames);
}

// The element comes back detached; the caller places it with AppendChild or SetRootElement.
XmlElementPtr WriteValue(const XmlDocumentPtr& document, const QVariant& value, int32_t valueType)
{
    XmlElementPtr e = document ? document->CreateElement(QStringLiteral("Value")) : nullptr;
    if (!e)
        return nullptr;
    e->SetAttribute(QStringLiteral("Type"), valueType);
    e->SetAttribute(QStringLiteral("VarType"), varTypeOf(value));
    e->SetText(HostUtils::ToText(value));
    return e;
}

void ReadValue(const XmlElementPtr& element, QVariant& value, int32_t& valueType)
{
    if (!element)
        return;
    const QString type = element->GetAttribute(QStringLiteral("Type"));
    // A missing and a blank "Type" both count as 0; other text must be a whole number.
    const int32_t readType = type.trimmed().isEmpty() ? 0 : longIn(type, QStringLiteral("the value's \"Type\""));
    int varType = vtString;
    // HasAttribute separates a missing "VarType", which means a text, from an empty one, which
    // longIn rejects as a mismatch.
    if (element->HasAttribute(QStringLiteral("VarType")))
        varType = longIn(element->GetAttribute(QStringLiteral("VarType")), QStringLiteral("the value's \"VarType\""));
    // The last step that can raise. The type waits in readType until it has passed, so value and
    // valueType change together or not at all.
    value = valueOf(varType, element->Text());
    valueType = readType;
}

XmlElementPtr WriteStatus(const XmlDocumentPtr& document, int32_t status, const QString& text)
{
    XmlElementPtr e = document ? document->CreateElement(QStringLiteral("Status")) : nullptr;
    if (!e)
        return nullptr;
    // The attribute is left out for an empty text; ReadStatus gets the same empty text from its
    // absence.
    if (!text.isEmpty())
        e->SetAttribute(QStringLiteral("Text"), text);
    e->SetText(QString::number(status));
    return e;
}

void ReadStatus(const XmlElementPtr& element, int32_t& status, QString& text)
{
    if (!element)
        return;
    // Converted first: if the number is not valid, this raises before status or text has changed.
    status = longIn(element->Text(), QStringLiteral("the status"));
    text = element->GetAttribute(QStringLiteral("Text"));
}

}  // namespace HostXml

}  // namespace host
