#pragma once
// The user interface language: a language bundle (resources/lang/<code>/, data only) replaces the
// program's strings, dialogs and menus; English uses the program's own.

// Makes the bundle of code the resource module. Codes are compared exactly, case included: a code
// of no listed language (lower case, unknown) frees any bundle and gives English. False only when
// the bundle of a listed language cannot be loaded; the bundle in use then stays.
bool SelectLanguageResources(const char16_t* code);
// The code a language menu item sets ("" for "<Default>"), or null for another id.
const char16_t* LanguageCodeOfCommand(int id);
