#pragma once
// Drives a shown dialog as the operator does: a button, Enter or Esc with no button focused, or
// the close box, at a time on the loop's clock; and the readings and limits the dialogs show.
#include "platform/MessageLoop.h"
#include "platform/Modal.h"
#include "platform/Operator.h"
#include "plugin/core/CMeasurement.h"
#include "support/FakeLimits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>
#include <gtest/gtest.h>

enum class Way { Button, Enter, Esc, CloseBox };

inline std::ostream& operator<<(std::ostream& o, Way w)
{
    const char* names[] = {"button", "Enter", "Esc", "close box"};
    return o << names[int(w)];
}

// One way of answering a dialog and the answer it gives.
struct WayCase {
    Way way;
    const char* button;  // for Way::Button
    int32_t answer;
    friend std::ostream& operator<<(std::ostream& o, const WayCase& c) { return o << c.way << ' ' << c.button; }
};

inline void press(QWidget* w, int key)
{
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &down);
}

inline void act(QWidget* dialog, Way way, const QString& button)
{
    switch (way) {
    case Way::Button:
        if (auto* b = dialog->findChild<QAbstractButton*>(button))
            b->click();
        break;
    case Way::Enter: press(dialog, Qt::Key_Return); break;
    case Way::Esc: press(dialog, Qt::Key_Escape); break;
    case Way::CloseBox: dialog->close(); break;
    }
}

// Answers dialog afterMs from now in the given way; button names the button for Way::Button.
inline void answerAfter(QWidget* dialog, int afterMs, Way way, const QString& button = {})
{
    QPointer<QWidget> guard(dialog);
    platform::loop().singleShot(afterMs, [guard, way, button] {
        if (guard && guard->isVisible())
            act(guard, way, button);
    });
}

// The scripted operator, answering every window shown in one way afterMs after it appears: a
// button as the operator of the platform clicks it, a key, or the close box.
class AnsweringOperator {
public:
    AnsweringOperator(Way way, const QString& button, int afterMs)
        : m_operator([way, button, afterMs](const platform::ShownWindow&) -> std::optional<platform::OperatorAnswer> {
              if (way == Way::Button)
                  return platform::OperatorAnswer{button, afterMs};
              platform::loop().singleShot(afterMs, [way] {
                  if (QWidget* top = platform::topModal())
                      act(top, way, QString());
              });
              return std::nullopt;
          })
    {
    }
    const std::vector<platform::ShownWindow>& shown() const { return m_operator.shown(); }

private:
    platform::Operator m_operator;
};

// What a measurement is made from: its value in a display pattern.
class SourceReading final : public host::IMeasurement {
public:
    SourceReading(double value, QString format) : m_value(value), m_format(std::move(format)) {}
    QString Description() override { return {}; }
    QString Key() override { return {}; }
    QString LimitKey() override { return {}; }
    int32_t Status() override { return 0; }
    QString Unit() override { return QStringLiteral("Ohm"); }
    QVariant Value() override { return m_value; }
    QVariant PresetValue() override { return {}; }
    int32_t ValueType() override { return 1; }
    QString ValueFormat() override { return m_format; }
    QString Flags() override { return {}; }
    QString ToolTipText() override { return {}; }
    void Load(const host::XmlElementPtr&, const host::LoadContextPtr&) override {}
    host::XmlElementPtr Save(const host::XmlDocumentPtr&) override { return nullptr; }

private:
    double m_value;
    QString m_format;
};

// A reading of key "::ST" evaluated against the test's limits; flags "O" makes it an overflow.
inline std::shared_ptr<plugin::CMeasurement> reading(const std::shared_ptr<InfoElement>& test, double value,
                                                     const QString& format = QStringLiteral("0.000"), const QString& flags = {})
{
    auto m = std::make_shared<plugin::CMeasurement>();
    m->Init(QStringLiteral("::ST"), QStringLiteral("Protective earth"), 0, std::make_shared<SourceReading>(value, format), false);
    m->setFlags(flags);
    m->EvaluateLimits(test->limits, test->limits->Standards());
    return m;
}

// A reading shown against its limits: what each display, the sign and the unit show.
struct ReadingCase {
    const char* name;
    std::vector<host::StandardPtr> standards;
    double value;
    const char* format;
    const char* flags;
    const char* reading;
    int readingDecimals;
    const char* sign;
    const char* limit;
    int limitDecimals;
    friend std::ostream& operator<<(std::ostream& o, const ReadingCase& c) { return o << c.name; }
};

inline std::string caseName(const testing::TestParamInfo<ReadingCase>& info)
{
    return info.param.name;
}
