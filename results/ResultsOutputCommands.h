#pragma once

#include "results/SaveTextCommand.h"
#include "support/CommandGate.h"

class Clipboard;
class ErrorReporter;
class EventQueue;
class FileDialog;
class MessageBoxService;
class RowStore;
class Spreadsheet;
class WindowPointer;

struct OutputServices {
    ErrorReporter& reporter;
    MessageBoxService& messages;
    FileDialog& dialog;
    WindowPointer& pointer;
    EventQueue& events;
    Clipboard& clipboard;
    Spreadsheet& spreadsheet;
};

// The four outputs of the results list, one method per button. They only read the rows.
class ResultsOutputCommands {
public:
    ResultsOutputCommands(const RowStore& results, const OutputServices& services);

    // "Save As Comma Delim. Text File"
    void PushButton2_Click();
    // "Save Results As Excel File"
    void PushButton5_Click();
    // "Save Results As Text File"
    void PushButton6_Click();
    // "Copy Results To Clipboard"
    void PushButton8_Click();

    // True while a save writes (and yields); another save is refused meanwhile. Each of the
    // other two outputs is likewise refused while it runs itself.
    bool isSaving() const { return m_saves.isBusy(); }

private:
    // Refuses a save while another one is being written; else runs it holding the gate.
    template <class Body> void runSave(const QString& handler, Body&& body);

    const RowStore& m_results;
    OutputServices m_services;
    // Both saves share one gate: two must never write at once.
    CommandGate m_saves{AnotherSaveRunningText};
    CommandGate m_exports;
    CommandGate m_copies;
};
