#pragma once
// A results file whose stored statuses say more than its readings do, and the verdict that each
// of its rows has wherever it is shown: the report, the guide's result list and status panel.
// The device has one BF module of one lead (ECG); the elements are hand-written, so each is made
// from its template (limits included) when the file is read.
#include <QString>
#include <vector>

// Every stored status says passed, but:
//   400 (ID 3)  the protective earth of 5 Ohm, beyond its 0.2 Ohm
//   910 (ID 5)  a negative patient leakage
//   920 (ID 6)  a reading stored as text, "12.5": a number all the same
//   200 (ID 2)  the mains voltage, which no limit judges: recorded
// Group 900 (ID 4) keeps a summary row; group 100 (ID 1) holds everything.
inline const QString kStoredVerdicts = QStringLiteral(R"(<Sequence>
  <PlugInData PlugIn="ZUR880">
    <ModuleSetup>
      <Module ID="1" Class="2" Leads="1" FirstLead="1">
        <Item Name="Code" Caption="Code" Key="True">ECG</Item>
      </Module>
    </ModuleSetup>
  </PlugInData>
  <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="100" ID="1">
    <ResultItem><Status>1</Status></ResultItem>
    <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="200" ID="2">
      <ResultItem><Status>1</Status>
        <Measurement Key="::ST"><Description>Mains voltage</Description><Value Type="1" VarType="4">230.4</Value><Unit>V</Unit><Status>1</Status></Measurement>
      </ResultItem>
    </TestElement>
    <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestSingle" TestID="400" ID="3">
      <ResultItem><Status>1</Status>
        <Measurement Key="::ST"><Description>Protective earth</Description><Value Type="1" VarType="4">5</Value><Unit>Ohm</Unit><Status>1</Status></Measurement>
      </ResultItem>
    </TestElement>
    <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestGroup" TestID="900" ID="4">
      <ResultItem><Status>1</Status>
        <Measurement Key="::1::BF"><Description>Test Group</Description><Value Type="1" VarType="4">12.5</Value><Unit>uA</Unit><Status>1</Status></Measurement>
      </ResultItem>
      <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestMulti" TestID="910" ID="5">
        <ResultItem><Status>1</Status>
          <Measurement Key="::1::BF"><Description>ECG</Description><Value Type="1" VarType="4">-600</Value><Unit>uA</Unit><Status>1</Status></Measurement>
        </ResultItem>
      </TestElement>
      <TestElement PlugIn="ZUR880" ClassName="olvexZUR880.CTestMulti" TestID="920" ID="6">
        <ResultItem><Status>1</Status>
          <Measurement Key="::1::BF"><Description>ECG</Description><Value Type="5" VarType="8">12.5</Value><Unit>uA</Unit><Status>1</Status></Measurement>
        </ResultItem>
      </TestElement>
    </TestElement>
  </TestElement>
</Sequence>
)");

// The verdict of each element's row; a group's is its own (group 900's beside its summary).
struct StoredVerdict {
    int id;
    const char* verdict;
    const char* reason;  // a part of the reason shown with it, or ""
};
inline const std::vector<StoredVerdict> kStoredVerdictRows = {
    {1, "failed", ""},
    {2, "recorded", ""},
    {3, "failed", "Stored as passed, yet beyond the limits of IEC 60601-1 3rd edition, class I."},
    {4, "failed", ""},
    {5, "failed", "The reading -600 is negative"},
    {6, "passed", ""},
};
