// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class Clipboard;
class Clock;
class EventQueue;
class FileDialog;
class FolderBrowser;
class MessageBoxService;
class RandomSource;
class SettingsStore;
class Shell;
class Spreadsheet;
class TextPrompt;

// What the program reaches of the system. The desktop program hands the window the real
// services, the tests hand it fakes.
struct SystemServices {
    MessageBoxService& messages;
    SettingsStore& settings;
    FileDialog& fileDialog;
    Shell& shell;
    Clock& clock;
    RandomSource& random;
    EventQueue& events;
    TextPrompt& prompt;
    FolderBrowser& folderBrowser;
    Clipboard& clipboard;
    Spreadsheet& spreadsheet;
};
